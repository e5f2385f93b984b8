#include "setup/core/Installation.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "platform/Files.h"
#include "setup/core/InstallHelpers.h"

#include <QFileInfo>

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
        m_copySuccess = DoCopyDir(m_packageFolder + *source, m_copyTarget);
    }
    ContinuePart();
    return m_installOk;
}

bool TInstallation::isKeptUserFile(const QString &target) const
{
    const QString database = joined(m_copyTarget, QStringLiteral("data/KQD.db"));
    return platform::resolvePath(target).compare(platform::resolvePath(database), Qt::CaseInsensitive) == 0 &&
           platform::fileExists(target);
}

bool TInstallation::DoCopyDir(const QString &source, const QString &target)
{
    if (platform::entryKind(source) != platform::EntryKind::Folder || !QFileInfo(platform::resolvePath(source)).isReadable())
        return false;
    // A target inside the source would copy itself without end.
    if (platform::isSameOrInside(target, source))
        return false;
    const QStringList entries = platform::folderEntries(source);
    if (!platform::folderExists(target))
        platform::createFolders(target);
    setStatus(QStringLiteral("创建目录 ") + target);

    for (const QString &name : entries) {
        pump();
        const QString from = joined(source, name);
        if (platform::entryKind(from) == platform::EntryKind::Folder) {
            const QString subTarget = joined(target, name);
            if (!platform::folderExists(subTarget))
                platform::createFolders(subTarget);
            setStatus(QStringLiteral("创建目录 ") + subTarget);
            if (!DoCopyDir(from, subTarget))
                return false;
            continue;
        }
        const QString fileTarget = joined(target, name);
        setStatus(QStringLiteral("拷贝 ") + name);
        if (isKeptUserFile(fileTarget))
            continue;
        bool copied = platform::entryKind(from) == platform::EntryKind::File &&
                      platform::copyFile(from, fileTarget, true);
        if (!copied) {
            setStatus(QStringLiteral("拷贝 ") + name + QStringLiteral(" ..."));
            copied = CopyOneFile(from, fileTarget);
        }
        if (!copied)
            return false;
        // The copy arrives writable, whatever the package's file said.
        platform::makeWritable(fileTarget);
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
