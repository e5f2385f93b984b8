/*
 * Installs without a window. SetupCommandLine adds the installer's options to the shared
 * unattended command and turns the parsed switches into SilentOptions. runSilentInstallation
 * repeats the wizard's checks, each failing one ending the run through report.finish with its own
 * exit code and the wizard's text, and then drives the same TInstallation procedure, whose steps
 * go to the report instead of window controls. runUnattended joins parsing and installation;
 * parseSetupCommand gives the parsed result alone.
 */
#include "setup/core/SilentSetup.h"

#include "common/ClientFolder.h"
#include "common/PackageSettings.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "setup/core/InstallChecks.h"
#include "setup/core/InstallHelpers.h"
#include "setup/core/Installation.h"
#include "setup/core/SetupFlow.h"

#include <QDir>

namespace zvn::setup {

namespace {

// Each option is declared and looked up by the same constant, so the help text and the reading
// agree.
const QString kDir = QStringLiteral("dir");
const QString kNoDesktop = QStringLiteral("no-desktop-shortcuts");
const QString kNoMenu = QStringLiteral("no-menu-shortcuts");
const QString kOverwrite = QStringLiteral("overwrite");
const QString kRun = QStringLiteral("run");
const QString kShowNewFeatures = QStringLiteral("show-new-features");

// Setup.exe's command line: the shared options and the installer's own.
struct SetupCommandLine : UnattendedCommand {
    SetupCommandLine()
        : UnattendedCommand(
              QStringLiteral("Setup.exe"),
              QStringLiteral("Without options the installation wizard opens. With --silent the package is installed\n"
                             "without any window: the wizard's checks and steps run as they are, the licence\n"
                             "agreement is taken as accepted, and every step is reported on standard error."),
              QStringLiteral("Install without any window (the licence agreement is taken as accepted)."))
    {
        addOption({kDir, QStringLiteral("The installation folder (default: the preset folder and the product's folder)."),
                   QStringLiteral("PATH")});
        addOption({kNoDesktop, QStringLiteral("Make no launchers on the desktop.")});
        addOption({kNoMenu, QStringLiteral("Make no launchers in the application menu.")});
        addOption({kOverwrite, QStringLiteral("Install over an existing installation (without it, one is an error).")});
        addOption({kRun, QStringLiteral("Start the installed program at the end.")});
        addOption({kShowNewFeatures, QStringLiteral("Open the new-features document at the end.")});
    }

    // Missing negative switches mean yes. With no options at all, both kinds of launcher are made,
    // and nothing is overwritten, run or opened.
    SilentOptions options() const
    {
        SilentOptions options;
        // dirGiven separates a given folder from the default one, since the value alone does not
        // say whether --dir was present.
        options.dirGiven = isSet(kDir);
        options.dir = value(kDir);
        options.desktopShortcuts = !isSet(kNoDesktop);
        options.menuShortcuts = !isSet(kNoMenu);
        options.overwrite = isSet(kOverwrite);
        options.run = isSet(kRun);
        options.showNewFeatures = isSet(kShowNewFeatures);
        return options;
    }
};

}  // namespace

SetupCommand parseSetupCommand(const QStringList &arguments)
{
    SetupCommandLine command;
    command.parse(arguments);
    // Only parses: nothing is installed, and the caller gets the kind of command, the options and
    // the text to show.
    return SetupCommand{command.kind(), command.options(), command.text()};
}

int runSilentInstallation(const SilentOptions &options, UnattendedReport &report)
{
    const QString package = clientFolder();
    const PackageSettings settings = PackageSettings::under(package);
    const QString title = settings.title();

    // The folder: as given (a relative one taken from the current folder), or the preset one.
    QString folder = options.dirGiven ? platform::toInternalPath(options.dir)
                                      : SetupFlow::presetFolder() + platform::toInternalPath(settings.installDir());
    // A relative folder is resolved against the current folder, so Games/X given in /home/u
    // becomes /home/u/Games/X. The checks, the copy and the finish actions all use this absolute
    // path.
    if (!folder.isEmpty() && !folder.startsWith(QLatin1Char('/')))
        folder = QDir::current().absoluteFilePath(folder);
    report.message(QStringLiteral("安装 ") + title + QStringLiteral(" 到 ") + folder);

    // The wizard's checks, in its order; the agreement is implied by --silent.
    if (folder.isEmpty())
        return report.finish(ExitCode::FolderUnusable, QStringLiteral("安装目录为空，请选择!"));
    const FolderCheck check = checkFolder(folder);
    if (!check.usable)
        return report.finish(ExitCode::FolderUnusable,
                             QStringLiteral("您所选择的安装目录不可用!") + QStringLiteral("（") + check.line + QStringLiteral("）"));
    const qint64 required = requiredMegabytes(package, settings);
    // As in the wizard, equal free space is too little; the message adds the space line with the
    // figures.
    if (!(freeMegabytesOf(check.totalF) > required))
        return report.finish(ExitCode::NotEnoughSpace, QStringLiteral("目标盘 ") + check.volume + QStringLiteral(":") +
                                                           QStringLiteral(" 空间不够，请安装到其他磁盘!") +
                                                           QStringLiteral("（") + spaceLine(required, check.volume, check.totalF) +
                                                           QStringLiteral("）"));
    // Without --overwrite an earlier installation is an error, because no one can answer the
    // wizard's question.
    if (isInstalledIn(folder) && !options.overwrite)
        return report.finish(ExitCode::AlreadyInstalled,
                             QStringLiteral("您在此目录安装过[") + title + QStringLiteral("]，是否覆盖?"));

    // On failure the procedure leaves its reason in the status text, so the last status is kept
    // and repeated as the exit message.
    QString lastStatus;
    InstallReport steps;
    // steps.pump stays empty, since there is no window to paint; the report receives progress and
    // status directly.
    steps.progress = [&](int percent) { report.progress(percent); };
    steps.status = [&](const QString &text) {
        lastStatus = text;
        report.status(text);
    };
    TInstallation installation(package, settings, steps);
    InstallChoices choices;
    choices.installDir = folder;
    choices.desktopShortcuts = options.desktopShortcuts;
    choices.quickStartShortcuts = options.menuShortcuts;
    report.progress(0);
    report.status(QStringLiteral("正在安装......"));
    // CopySuccess separates a failure after the copy (RecordFailed) from one during the copy
    // itself (CopyFailed).
    if (!installation.pInstall(choices)) {
        return report.finish(installation.CopySuccess() ? ExitCode::RecordFailed : ExitCode::CopyFailed, lastStatus);
    }

    // The finish actions, only when asked for.
    if (options.run)
        platform::shellOpen(folder + settings.startExe(), platform::OpenAs::DesktopUser);
    if (options.showNewFeatures)
        platform::shellOpen(folder + settings.startTxt(), platform::OpenAs::DesktopUser);
    // The last step already said it.
    return report.finish(ExitCode::Done);
}

int runUnattended(const QStringList &arguments)
{
    SetupCommandLine command;
    command.parse(arguments);
    const SilentOptions options = command.options();
    // The options are read before run, which decides from what was parsed whether the installation
    // lambda is called.
    return command.run([&](UnattendedReport &report) { return runSilentInstallation(options, report); });
}

}  // namespace zvn::setup
