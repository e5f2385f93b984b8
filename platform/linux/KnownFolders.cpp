// The well-known folders on a freedesktop system (XDG base directories and user-dirs).
#include "platform/KnownFolders.h"

#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

namespace platform {

namespace {

// Reads an environment variable as a folder path. An unset, empty or relative value gives an empty
// string, which each caller treats as "use the default".
QString environmentFolder(const char *name)
{
    const QString value = QDir::fromNativeSeparators(qEnvironmentVariable(name));
    // The base-directory rules accept absolute paths only.
    return value.startsWith(QLatin1Char('/')) ? QDir::cleanPath(value) : QString();
}

QString homeFolder()
{
    const QString home = environmentFolder("HOME");
    // Falls back to QDir::homePath when HOME is unset, empty or not absolute. Both branches return
    // a cleaned path, so "/home/u/" becomes "/home/u".
    return home.isEmpty() ? QDir::cleanPath(QDir::homePath()) : home;
}

QString configHome()
{
    const QString value = environmentFolder("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME wins only when it is absolute. Otherwise, for example, home "/home/u" gives
    // "/home/u/.config".
    return value.isEmpty() ? homeFolder() + QStringLiteral("/.config") : value;
}

QString dataHome()
{
    const QString value = environmentFolder("XDG_DATA_HOME");
    // Follows the same rule as configHome with the ".local/share" default, so home "/home/u" gives
    // "/home/u/.local/share".
    return value.isEmpty() ? homeFolder() + QStringLiteral("/.local/share") : value;
}

// The first entry of XDG_CONFIG_DIRS, the machine's own configuration folder.
QString machineConfig()
{
    // SkipEmptyParts drops the empty pieces from "::" or a trailing ':'. The loop then skips
    // relative entries, so "rel:/etc/custom" yields "/etc/custom".
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &dir : dirs) {
        if (dir.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(dir);
    }
    // Reached when the variable is unset or holds no absolute entry.
    return QStringLiteral("/etc/xdg");
}

QString cacheHome()
{
    const QString value = environmentFolder("XDG_CACHE_HOME");
    // Follows the same rule as configHome with the ".cache" default.
    return value.isEmpty() ? homeFolder() + QStringLiteral("/.cache") : value;
}

QString desktopFolder()
{
    const QString home = homeFolder();
    // The user-dirs file is looked up in the resolved config home, so setting XDG_CONFIG_HOME
    // moves it too.
    QFile file(configHome() + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly))
        return home + QStringLiteral("/Desktop");
    return desktopFolderFromUserDirs(QString::fromUtf8(file.readAll()), home);
}

}  // namespace

// Returns the first XDG_DESKTOP_DIR line whose double-quoted value is "$HOME", starts with
// "$HOME/", or is absolute. Malformed lines are skipped rather than failing the parse, and home +
// "/Desktop" is returned when no line qualifies.
QString desktopFolderFromUserDirs(const QString &userDirsText, const QString &home)
{
    const QString fallback = home + QStringLiteral("/Desktop");
    const QStringList lines = userDirsText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (!line.startsWith(QLatin1String("XDG_DESKTOP_DIR")))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The prefix test alone would also accept longer keys such as "XDG_DESKTOP_DIRX=...";
        // comparing the whole key before '=' rejects them.
        if (eq < 0 || line.left(eq).trimmed() != QLatin1String("XDG_DESKTOP_DIR"))
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // The value must be wrapped in double quotes. A lone '"' has size 1 and is rejected by the
        // size check.
        if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
            continue;
        value = value.mid(1, value.size() - 2);
        // The file's own escapes: a backslash keeps the character after it.
        QString unescaped;
        // A trailing lone backslash is kept as is. For example, a\"b becomes a"b.
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value.at(i) == QLatin1Char('\\') && i + 1 < value.size())
                ++i;
            unescaped += value.at(i);
        }
        QString path;
        // mid(5) keeps the slash after "$HOME", so "$HOME/Desk" with home "/home/u" gives
        // "/home/u/Desk".
        if (unescaped.startsWith(QLatin1String("$HOME/")))
            path = home + unescaped.mid(5);
        else if (unescaped == QLatin1String("$HOME"))
            path = home;
        else if (unescaped.startsWith(QLatin1Char('/')))
            path = unescaped;
        else
            continue;
        // cleanPath resolves ".." and drops trailing slashes: "/home/u/x/../Desk/" becomes
        // "/home/u/Desk".
        path = QDir::cleanPath(path);
        // "$HOME" alone means the user has no desktop folder of its own: the home is used as is.
        return path;
    }
    return fallback;
}

// An empty profile, or one equal to the current home after cleaning, defers to knownFolder.
// Otherwise only Desktop and Applications are derived from the profile folder; every other kind
// still comes from this process's environment.
QString knownFolderOfProfile(KnownFolder which, const QString &profile)
{
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(profile));
    if (profile.isEmpty() || folder == QDir::cleanPath(knownFolder(KnownFolder::Home)))
        return knownFolder(which);
    switch (which) {
    case KnownFolder::Desktop: {
        // This process's XDG variables say nothing about another profile, so the fixed ".config"
        // location under that profile is read.
        QFile file(folder + QStringLiteral("/.config/user-dirs.dirs"));
        if (!file.open(QIODevice::ReadOnly))
            return folder + QStringLiteral("/Desktop");
        return desktopFolderFromUserDirs(QString::fromUtf8(file.readAll()), folder);
    }
    case KnownFolder::Applications:
        return folder + QStringLiteral("/.local/share/applications");
    default:
        return knownFolder(which);
    }
}

bool runsAsAdministrator()
{
    // Tests the effective uid, so a program started through sudo counts as administrator.
    return ::geteuid() == 0;
}

QString System::knownFolder(KnownFolder which)
{
    switch (which) {
    case KnownFolder::Home:
        return homeFolder();
    case KnownFolder::Desktop:
        return desktopFolder();
    case KnownFolder::Applications:
        return dataHome() + QStringLiteral("/applications");
    case KnownFolder::SystemAutostart:
        return machineConfig() + QStringLiteral("/autostart");
    case KnownFolder::SystemSettings:
        return machineConfig();
    case KnownFolder::UserSettings:
        return configHome();
    case KnownFolder::Programs:
        // The administrator installs for the machine; a user installs into the own data folder.
        return runsAsAdministrator() ? QStringLiteral("/opt") : dataHome();
    case KnownFolder::Downloads: {
        // The user's "user-dirs.dirs" names it (a localized name such as "~/下载" included).
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // When Qt reports no download location, the home folder is returned.
        return folder.isEmpty() ? homeFolder() : QDir::cleanPath(folder);
    }
    case KnownFolder::UserCache:
        return cacheHome();
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

}  // namespace platform
