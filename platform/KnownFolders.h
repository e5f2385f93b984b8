// The well-known folders: the user's desktop and application menu, the machine's autostart
// folder, the settings folders and the usual place for installed programs.
//
// On a freedesktop system they follow the XDG base-directory rules: HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CONFIG_DIRS (its first entry is the machine's), and the desktop named in
// the user's "user-dirs.dirs" (so that a localized desktop such as "~/桌面" is found).
#pragma once

#include "platform/System.h"

#include <QString>

namespace platform {

inline QString knownFolder(KnownFolder which)
{
    return system().knownFolder(which);
}

// The desktop folder named by the text of a "user-dirs.dirs" file (XDG_DESKTOP_DIR="$HOME/..."
// or an absolute path); "$HOME/Desktop" when the text names none.
QString desktopFolderFromUserDirs(const QString &userDirsText, const QString &home);

// The desktop or the application menu (Desktop, Applications) of the profile folder profile: the
// well-known folder itself when profile is empty or the user's own profile folder (Home), else the
// same rules applied with profile as the home: its "user-dirs.dirs" names the desktop, its
// ".local/share/applications" is the menu. Any other folder is the well-known folder itself.
QString knownFolderOfProfile(KnownFolder which, const QString &profile);

// True when the program runs with the rights of the machine's administrator.
bool runsAsAdministrator();

}  // namespace platform
