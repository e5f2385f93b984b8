/*
 * Parses UnInstall.exe's command line and runs the removal without a window. UninstallCommandLine
 * adds the keep-data option to the shared UnattendedCommand; parseUninstallCommand and
 * runUnattended each build a fresh one and parse the arguments into it. runSilentRemoval reads the
 * package settings first and refuses a folder without the settings file. It then runs TRemoval's
 * removal and its close-time steps in that order, each with its own RemovalReport that feeds the
 * caller's UnattendedReport. The exit code is Done, FolderUnusable, or DataNotInPlace when the
 * close-time steps hand back a held copy path.
 */
#include "uninstall/core/SilentUninstall.h"

#include "common/ClientFolder.h"
#include "common/PackageSettings.h"
#include "platform/Files.h"
#include "uninstall/core/Removal.h"
#include "uninstall/core/RemovalHelpers.h"

namespace zvn::uninstall {

namespace {

const QString kKeepData = QStringLiteral("keep-data");

// UnInstall.exe's command line: the shared options and the uninstaller's own.
struct UninstallCommandLine : UnattendedCommand {
    UninstallCommandLine()
        : UnattendedCommand(
              QStringLiteral("UnInstall.exe"),
              QStringLiteral("Without options the uninstaller's window opens. With --silent the installation this\n"
                             "program lives in is removed without any window, as after its finish button, and\n"
                             "every step is reported on standard error."),
              QStringLiteral("Remove the installation this program lives in, without any window."))
    {
        addOption({kKeepData, QStringLiteral("Keep the pupils' data: the folder \"response\" and the database \"data/KQD.db\".")});
    }

    // Reads only what parse left behind, so it is called after parse; without --keep-data,
    // keepData stays false.
    SilentOptions options() const { return SilentOptions{isSet(kKeepData)}; }
};

}  // namespace

UninstallCommand parseUninstallCommand(const QStringList &arguments)
{
    UninstallCommandLine command;
    command.parse(arguments);
    return UninstallCommand{command.kind(), command.options(), command.text()};
}

int runSilentRemoval(const SilentOptions &options, UnattendedReport &report)
{
    const QString client = clientFolder();
    const PackageSettings settings = PackageSettings::under(client);
    // Read now: the settings file goes with its folder.
    const QString title = settings.title();
    // The opening message is written before the check below, so even a refused run names the
    // folder it looked at.
    report.message(QStringLiteral("卸载 ") + title + QStringLiteral(" 于 ") + client +
                   (options.keepData ? QStringLiteral("（保留用户本地数据）") : QString()));
    // Nothing has been removed at this point, so a refused folder is left exactly as it was.
    if (!platform::fileExists(settings.path()))
        return report.finish(ExitCode::FolderUnusable, QStringLiteral("找不到安装信息 ") + settings.path());

    RemovalReport steps;
    steps.progress = [&](int percent) { report.progress(percent); };
    steps.status = [&](const QString &text) { report.status(text); };
    // The free GetSpecialFolder, not the window's: no button pictures are loaded here.
    TRemoval(client, settings, steps).Uninstall(GetSpecialFolder());
    // The close-time steps, as after the finish button: each folder a line of its own.
    RemovalReport closing;
    // Status texts become separate messages rather than a changing status line, and no progress
    // callback is set for these steps.
    closing.status = [&](const QString &text) { report.message(text); };
    const CloseOutcome outcome =
        TRemoval(client, settings, closing).closeTimeSteps(options.keepData, platform::executableFile());
    for (const QString &entry : outcome.skippedEntries)
        report.message(QStringLiteral("未删除目录 ") + entry);
    if (!outcome.heldCopy.isEmpty())
        return report.finish(ExitCode::DataNotInPlace, QStringLiteral("已有同名文件，用户数据库保存在 ") + outcome.heldCopy);
    return report.finish(ExitCode::Done, TRemoval::doneText(title));
}

int runUnattended(const QStringList &arguments)
{
    UninstallCommandLine command;
    command.parse(arguments);
    const SilentOptions options = command.options();
    // options is taken by reference; it outlives the call because run returns only after the
    // removal.
    return command.run([&](UnattendedReport &report) { return runSilentRemoval(options, report); });
}

}  // namespace zvn::uninstall
