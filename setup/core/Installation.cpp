#include "setup/core/Installation.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "platform/Files.h"
#include "setup/core/InstallHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace zvn::setup {

namespace {

// folder + "/" + name with one separator between them.
QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

TInstallation::TInstallation(const QString &packageFolder, const PackageSettings &settings, InstallReport report)
    : m_packageFolder(packageFolder), m_settings(settings), m_report(std::move(report))
{
}

void TInstallation::setStatus(const QString &text)
{
    if (m_report.status)
        m_report.status(text);
}

void TInstallation::pump()
{
    if (m_report.pump)
        m_report.pump();
}

void TInstallation::step(int percent, const QString &text, bool pumpAfter)
{
    if (m_report.progress)
        m_report.progress(percent);
    setStatus(text);
    if (pumpAfter)
        pump();
}

bool TInstallation::pInstall(const InstallChoices &choices)
{
    m_choices = choices;
    m_installOk = true;
    m_copySuccess = false;
    m_copyTarget.clear();
    step(10, QStringLiteral("正在准备安装，请稍候..."));
    step(20, QStringLiteral("正在安装目录，请稍候..."));
    step(30, QStringLiteral("正在拷贝文件，请耐心等待..."));

    // A copy entry without a target, or whose source is empty or the package folder itself
    // (which would copy the whole package, installer included), is no installation.
    const std::optional<CopyEntry> entry = parseCopyEntry(m_settings.ins1());
    const std::optional<QString> source = entry ? relativeInside(entry->source) : std::nullopt;
    if (entry && source) {
        m_copyTarget = m_choices.installDir + entry->target;
        const QString database = joined(m_copyTarget, QStringLiteral("data/KQD.db"));
        m_keptDatabase = platform::fileExists(database) ? QDir::cleanPath(platform::resolvePath(database)) : QString();
        m_copySuccess = DoCopyDir(m_packageFolder + *source, m_copyTarget);
    }
    ContinuePart();
    return m_installOk;
}

bool TInstallation::DoCopyDir(const QString &source, const QString &target)
{
    // Each folder is listed once: its entries' kinds come with the listing, and the target's
    // existing names are matched without regard to case here, so every file is then copied under
    // an exact path.
    const QString from = platform::resolvePath(source);
    if (platform::entryKind(from) != platform::EntryKind::Folder || !QFileInfo(from).isReadable())
        return false;
    // A target inside the source would copy itself without end.
    if (platform::isSameOrInside(target, from))
        return false;
    const QList<platform::FolderEntry> entries = platform::folderEntriesWithKinds(from);
    if (!platform::folderExists(target))
        platform::createFolders(target);
    const QString to = platform::resolvePath(target);
    setStatus(QStringLiteral("创建目录 ") + target);
    QHash<QString, QString> existing;
    for (const QString &name : platform::folderEntries(to))
        existing.insert(name.toCaseFolded(), name);

    for (const platform::FolderEntry &entry : entries) {
        pump();
        const QString sourcePath = joined(from, entry.name);
        const QString targetPath = joined(to, existing.value(entry.name.toCaseFolded(), entry.name));
        if (entry.kind == platform::EntryKind::Folder) {
            if (!platform::folderExists(targetPath))
                platform::createFolders(targetPath);
            setStatus(QStringLiteral("创建目录 ") + targetPath);
            if (!DoCopyDir(sourcePath, targetPath))
                return false;
            continue;
        }
        setStatus(QStringLiteral("拷贝 ") + entry.name);
        // The user's database of an earlier installation stays as it is.
        if (!m_keptDatabase.isEmpty() && QDir::cleanPath(targetPath) == m_keptDatabase)
            continue;
        // The copy arrives writable, whatever the package's file said.
        if (entry.kind == platform::EntryKind::File && platform::copyFileExactly(sourcePath, targetPath))
            continue;
        setStatus(QStringLiteral("拷贝 ") + entry.name + QStringLiteral(" ..."));
        if (!CopyOneFile(sourcePath, targetPath))
            return false;
        platform::makeWritable(targetPath);
    }
    return true;
}

void TInstallation::createShortcuts(const QStringList &entries, bool onDesktop)
{
    for (const QString &text : entries) {
        const ShortcutEntry entry = parseShortcutEntry(text);
        const QString icon = entry.icon.isEmpty() ? QString() : m_choices.installDir + entry.icon;
        pCreateShortcut(m_choices.installDir + entry.target, entry.name, entry.name, onDesktop, icon);
    }
}

void TInstallation::ContinuePart()
{
    if (!m_copySuccess) {
        m_installOk = false;
        setStatus(copyFailedText());
        pump();
        return;
    }
    // Only the copied tree: the chosen folder may be a shared one such as /opt itself.
    SetFileNormal(m_copyTarget);
    step(40, QStringLiteral("文件拷贝完成，开始部署..."));
    step(50, QStringLiteral("正在进行部署，请稍候..."));
    try {
        const QString regkeyval = m_settings.regKeyVal();
        const QString regkey = m_settings.regKey();
        const QString regPath = m_settings.regPath();
        WriteRegistryValue(regPath, regkey, regkeyval);
        WriteRegistryValue(regPath, QStringLiteral("InstallDir"), m_choices.installDir);
        step(60, QStringLiteral("正在进行部署，请稍候..."));
        if (m_choices.desktopShortcuts) {
            step(70, QStringLiteral("创建桌面快捷方式，请稍候..."));
            createShortcuts(m_settings.deskShortcuts(), true);
        }
        if (m_choices.quickStartShortcuts) {
            step(80, QStringLiteral("创建快速启动，请稍候..."));
            createShortcuts(m_settings.quickStarts(), false);
        }
    } catch (const std::exception &e) {
        // The installation is not complete: the user sees why, and the window can be closed.
        m_installOk = false;
        setStatus(errorText(e));
        pump();
        return;
    }
    step(90, QStringLiteral("正在进行最后的设置，请稍候..."));
    step(100, QStringLiteral("已成功安装[") + m_settings.title() + QStringLiteral("]请点击完成！"));
}

}  // namespace zvn::setup
