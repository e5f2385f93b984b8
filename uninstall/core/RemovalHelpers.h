// The uninstaller's helpers: the profile and Startup folders, removing launchers from the desktop
// and the application menu, removing one listed folder and the files directly in the client
// folder. None reports an error to the user; each returns at most a success flag. Each reaches
// the machine through platform/.
//
// A shortcut name "name.lnk" stands for the launcher "name.desktop"; any other name is taken as
// it is. Only plain, file-like entries are ever removed by name: never a folder, and never
// through a name holding "/", "\" or "..".
#pragma once

#include <QString>

#include <optional>

namespace zvn::uninstall {

// The value of an environment variable, empty when it is not set.
QString fGetSysVar(const QString &name);
// The profile folder: "USERPROFILE" when it is set to an absolute path, the home folder
// otherwise. Read afresh at each use.
QString profileFolder();

// The all-users Startup folder (the machine's autostart folder) with a trailing "/", or empty
// when the system names none.
QString GetSpecialFolder();

// The file name of the launcher that stands for a shortcut file name: "name.lnk" (any case of
// the ending) gives "name.desktop", any other name itself. Empty when the name is unusable:
// empty, or holding "/", "\", ".." or a control character.
QString launcherFileName(const QString &linkfile);

// Removes the launcher linkfile from the profile's desktop. True when it was removed.
bool DelDesktopLink(const QString &linkfile);

// Removes the launcher linkfile from the profile's application menu and from the Startup folder
// gStartMenu, where only a launcher that starts a program inside clientFolder is removed (it is
// the machine's, shared by every program). Each place is tried whatever happened in the one
// before; a place named twice is tried once. The result of the last removal tried.
bool DelShortcut(const QString &linkfile, const QString &gStartMenu, const QString &clientFolder);

// Removes a listed folder with everything in it; a link is removed as a link and never
// followed. True when something was there and is gone; false, with nothing changed, when there
// is nothing at path.
bool DelDirectory(const QString &path);

// Deletes every entry directly in folder except the folders (links to folders included) and the
// file named exactly "UnInstall.exe" (letter case counts). Links to files are deleted as links.
// Failures are passed over.
void DelDirectoryFile(const QString &folder);

// The path a DelDir entry names inside clientFolder, or nullopt when the entry must be skipped:
// empty, ".", absolute, drive-qualified, climbing out with "..", naming the client folder
// itself (also through a link), or reaching it through a link among its parent folders that
// leads elsewhere. The entry's last component is not followed when it is a link.
std::optional<QString> delDirTarget(const QString &clientFolder, const QString &entry);

}  // namespace zvn::uninstall
