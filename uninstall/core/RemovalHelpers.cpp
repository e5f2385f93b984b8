#include "uninstall/core/RemovalHelpers.h"

#include "common/Paths.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Launchers.h"
#include "platform/KnownFolders.h"

#include <QDir>

namespace zvn::uninstall {

namespace {

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Removes folder/name when it is a file or a link; a folder or anything else stays.
bool deleteLauncherFile(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return false;
    const QString path = joined(folder, name);
    const platform::EntryKind kind = platform::entryKind(path);
    if (kind != platform::EntryKind::File && kind != platform::EntryKind::Link)
        return false;
    return platform::deleteFile(path);
}

// True when the launcher at path starts a program inside clientFolder.
bool startsProgramInside(const QString &path, const QString &clientFolder)
{
    const std::optional<QString> program = platform::launcherProgram(platform::resolvePath(path));
    if (!program || !program->startsWith(QLatin1Char('/')))
        return false;
    return platform::isSameOrInside(*program, clientFolder);
}

}  // namespace

QString fGetSysVar(const QString &name)
{
    return platform::environmentVariable(name);
}

QString profileFolder()
{
    const QString profile = platform::toInternalPath(fGetSysVar(QStringLiteral("USERPROFILE")));
    // A profile that is no absolute path would put the places relative to wherever the program
    // runs: the home folder is used instead.
    if (profile.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(profile);
    return platform::knownFolder(platform::KnownFolder::Home);
}

QString GetSpecialFolder()
{
    const QString folder = platform::knownFolder(platform::KnownFolder::SystemAutostart);
    if (folder.isEmpty())
        return QString();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString launcherFileName(const QString &linkfile)
{
    if (!platform::isUsableLauncherName(linkfile) || linkfile.contains(QStringLiteral("..")))
        return QString();
    if (linkfile.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive)) {
        const QString name = linkfile.chopped(4);
        return name.isEmpty() ? QString() : name + QStringLiteral(".desktop");
    }
    return linkfile;
}

bool DelDesktopLink(const QString &linkfile)
{
    const QString desktop = platform::knownFolderOfProfile(platform::KnownFolder::Desktop, profileFolder());
    return deleteLauncherFile(desktop, launcherFileName(linkfile));
}

bool DelShortcut(const QString &linkfile, const QString &gStartMenu, const QString &clientFolder)
{
    const QString name = launcherFileName(linkfile);
    if (name.isEmpty())
        return false;
    // The user's Start Menu folders both stand for the profile's application menu.
    const QString menu = platform::knownFolderOfProfile(platform::KnownFolder::Applications, profileFolder());
    bool result = deleteLauncherFile(menu, name);
    if (!gStartMenu.isEmpty()) {
        const QString path = joined(gStartMenu, name);
        result = !clientFolder.isEmpty() && startsProgramInside(path, clientFolder) && deleteLauncherFile(gStartMenu, name);
    }
    return result;
}

bool DelDirectory(const QString &path)
{
    return platform::removeTree(path);
}

void DelDirectoryFile(const QString &folder)
{
    for (const platform::FolderEntry &entry : platform::folderEntriesWithKinds(folder)) {
        if (entry.kind == platform::EntryKind::Folder || entry.name == QLatin1String("UnInstall.exe"))
            continue;
        const QString path = joined(folder, entry.name);
        // A link to a folder counts as a folder: it stays, like the folder links of the original
        // system, which a deletion as a file cannot remove.
        if (entry.kind == platform::EntryKind::Link && platform::folderExists(path))
            continue;
        platform::removeTree(path);
    }
}

std::optional<QString> delDirTarget(const QString &clientFolder, const QString &entry)
{
    const std::optional<QString> relative = relativeInside(entry);
    if (!relative)
        return std::nullopt;
    QString target = platform::resolvePath(joined(clientFolder, *relative));
    while (target.size() > 1 && target.endsWith(QLatin1Char('/')))
        target.chop(1);
    const QString parent = target.left(target.lastIndexOf(QLatin1Char('/')));
    // Every folder above the entry must be the client folder or lie inside it, links resolved.
    if (!platform::isSameOrInside(parent.isEmpty() ? QStringLiteral("/") : parent, clientFolder))
        return std::nullopt;
    const QString canonical = platform::canonicalPath(target);
    if (!canonical.isEmpty() && canonical == platform::canonicalPath(clientFolder))
        return std::nullopt;
    return target;
}

}  // namespace zvn::uninstall
