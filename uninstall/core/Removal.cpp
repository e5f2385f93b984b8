#include "uninstall/core/Removal.h"

#include "platform/Files.h"
#include "platform/SelfRemoval.h"
#include "uninstall/core/RemovalHelpers.h"

#include <QDir>

namespace zvn::uninstall {

namespace {

const QString kHoldPrefix = QStringLiteral(".zvn-kept-");

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// True when a and b are one path or one lies inside the other.
bool overlaps(const QString &a, const QString &b)
{
    return platform::isSameOrInside(a, b) || platform::isSameOrInside(b, a);
}

}  // namespace

TRemoval::TRemoval(const QString &clientFolder, const PackageSettings &settings, RemovalReport report)
    : m_clientFolder(clientFolder.endsWith(QLatin1Char('/')) ? clientFolder : clientFolder + QLatin1Char('/')),
      m_settings(settings),
      m_report(std::move(report))
{
}

QString TRemoval::doneText(const QString &title)
{
    return QStringLiteral("已成功卸载[") + title + QStringLiteral("]");
}

void TRemoval::setStatus(const QString &text)
{
    if (m_report.status)
        m_report.status(text);
}

void TRemoval::pump()
{
    if (m_report.pump)
        m_report.pump();
}

void TRemoval::step(int percent, const QString &text)
{
    if (m_report.progress)
        m_report.progress(percent);
    if (!text.isEmpty())
        setStatus(text);
    pump();
}

void TRemoval::Uninstall(const QString &gStartMenu)
{
    step(20, QStringLiteral("正在卸载，请稍候..."));
    step(40, QStringLiteral("正在删除程序文件..."));
    DelDirectoryFile(m_clientFolder);
    step(60, QStringLiteral("正在删除快捷方式..."));
    step(80, QString());
    for (const QString &entry : m_settings.deskShortcuts()) {
        const QString name = parseShortcutEntry(entry).name;
        DelDesktopLink(name + QStringLiteral(".lnk"));
        DelDesktopLink(name);
    }
    for (const QString &entry : m_settings.quickStarts()) {
        const QString name = parseShortcutEntry(entry).name;
        DelShortcut(name + QStringLiteral(".lnk"), gStartMenu, m_clientFolder);
        DelShortcut(name, gStartMenu, m_clientFolder);
    }
    step(100, QStringLiteral("程序文件和快捷方式已删除"));
}

QString TRemoval::holdDatabase(const QString &database)
{
    // A private folder beside the client folder, else one inside it: either lies on the same
    // volume as the database (a rename, never a copy, so the data cannot be half-written) and
    // outside every listed folder.
    const QString client = withoutTrailingSlash(platform::resolvePath(m_clientFolder));
    const QString parent = client.left(client.lastIndexOf(QLatin1Char('/')));
    for (const QString &place : {parent.isEmpty() ? QStringLiteral("/") : parent, client}) {
        const QString folder = platform::createPrivateFolder(place, kHoldPrefix);
        if (folder.isEmpty())
            continue;
        const QString held = folder + QStringLiteral("/KQD.db");
        if (platform::renameNoReplace(database, held)) {
            m_holdFolder = folder;
            return held;
        }
        platform::removeFolder(folder);
    }
    return QString();
}

CloseOutcome TRemoval::closeTimeSteps(bool keepUserData, const QString &programFile)
{
    CloseOutcome outcome;
    // The list first: the settings file lies in "Resource", which may be one of the folders.
    const QStringList entries = PackageSettings(m_settings.path()).delDirs();

    const QString database = platform::resolvePath(m_clientFolder + QStringLiteral("data/KQD.db"));
    const QString response = platform::resolvePath(m_clientFolder + QStringLiteral("response"));
    QString held;
    bool holdFailed = false;
    if (keepUserData && platform::entryKind(database) != platform::EntryKind::None) {
        setStatus(QStringLiteral("正在保留用户本地数据..."));
        held = holdDatabase(database);
        holdFailed = held.isEmpty();
    }

    for (const QString &entry : entries) {
        const std::optional<QString> target = delDirTarget(m_clientFolder, entry);
        bool skip = !target;
        if (target && keepUserData) {
            // "response" stays whatever letter case the entry is written in; the database's
            // folder stays when the database could not be held.
            skip = overlaps(*target, response) || (holdFailed && platform::isSameOrInside(database, *target));
        }
        if (target && !m_holdFolder.isEmpty() && platform::isSameOrInside(m_holdFolder, *target))
            skip = true;
        if (skip) {
            outcome.skippedEntries << entry;
            continue;
        }
        setStatus(QStringLiteral("正在删除目录 ") + entry);
        if (DelDirectory(*target))
            outcome.removedFolders << entry;
        pump();
    }

    if (!held.isEmpty()) {
        const QString data = m_clientFolder + QStringLiteral("data");
        platform::createFolders(data);
        if (platform::renameNoReplace(held, data + QStringLiteral("/KQD.db"))) {
            platform::removeFolder(m_holdFolder);
            outcome.dataKept = true;
        } else {
            // A database of that name is there already: it stays, and so does the held copy.
            outcome.heldCopy = held;
        }
    } else if (keepUserData) {
        // There was no database to hold, or it never moved and its folder was left alone.
        outcome.dataKept = true;
    }
    m_holdFolder.clear();

    // Last, the uninstaller itself, and the client folder when nothing else is left in it.
    outcome.programRemoved = platform::removeOwnProgram(programFile);
    outcome.folderRemoved = platform::removeFolder(m_clientFolder);
    return outcome;
}

}  // namespace zvn::uninstall
