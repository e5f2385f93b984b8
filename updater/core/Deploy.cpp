#include "updater/core/Deploy.h"

#include "common/ClientFolder.h"
#include "common/Paths.h"
#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/ExecutableVersion.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/WindowLookup.h"
#include "updater/core/Archive.h"
#include "updater/core/DeployJournal.h"
#include "updater/core/Instructions.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/PatchRecord.h"
#include "updater/core/PatchSignature.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

namespace zvn::upd {

namespace {

// For the lines written by a step's error handler: a log that cannot be written must not turn
// the handled failure into another one.
void logQuietly(const QString &text)
{
    try {
        pWriteLog(text);
    } catch (...) {
    }
}

// Patch name: the archive's file name up to its first ".", split like an entry value.
QString patchNameOf(const QString &archivePath)
{
    return fSplitDelimited(fileNamePart(archivePath), QLatin1Char('.')).value(0);
}

// True when the archive path names a file inside the update folder.
bool isInUpdateFolder(const QString &archive)
{
    const QString folder = updateFolder();
    return archive.startsWith(folder) && relativeInside(archive.mid(folder.size())).has_value();
}

// Removes the patch folder: up to five tries.
void removePatchFolder(const QString &patchFolder)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (fDeleteDirectory(patchFolder))
            return;
    }
    pWriteLog(QStringLiteral("I013"));
}

// The steps after the record of a complete deployment: Runned = "2", and the journal goes.
void finishDeployment(DeployJournal &journal)
{
    pWriteCfgString(QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("2"));
    journal.remove();
}

// Records the patch as applied and clears a forced offline update, so that it runs once. A
// record that cannot be written does not stop the deployment; the journal then stays, so that
// the next start records the patch without repeating its entries. True when the patch is
// recorded.
bool recordPatch(const QString &patchName, DeployJournal &journal)
{
    bool recorded = false;
    int number = 0;
    try {
        // An interrupted try may have appended the record already: it is not appended twice.
        const int interrupted = journal.interruptedRecord();
        if (interrupted > 0 && fPatchRecordHolds(interrupted, patchName)) {
            recorded = true;
        } else {
            number = fPatchRecordCount() + 1;
            journal.begin(DeployStep::Record, number, true);
            pAppendPatchRecord(patchName);
            recorded = true;
        }
        if (!gInternetCheck().FStatusList[0] && gCfg().ForceUpd == 1)
            pWriteCfgInteger(QStringLiteral("offline"), QStringLiteral("ForceUpd"), 0);
    } catch (...) {
        pWriteLog(QStringLiteral("E008"));
    }
    if (!recorded && number > 0)
        journal.fail(DeployStep::Record, number);
    pWriteLog(QStringLiteral("I014"));
    return recorded;
}

}  // namespace

bool fGetUpdate(const StepReport &report, int connectTimeoutMs, int stallTimeoutMs)
{
    try {
        const QString archive = platform::toInternalPath(gPatchFile);
        // The archive name comes from the service: it must name a file inside the update folder.
        if (!isInUpdateFolder(archive)) {
            logQuietly(QStringLiteral("E010-更新包发生异常"));
            return false;
        }

        bool downloaded = false;
        if (!platform::fileExists(archive)) {
            report.setTitle(QStringLiteral("正在下载更新包..."));
            report.pumpEvents();
            const QUrl url(fGetServerPath() + gLatestPatch.downuri);
            report.pumpEvents();
            switch (fDownloadArchive(url, archive, gLatestPatch.size, report.pump, connectTimeoutMs, stallTimeoutMs)) {
            case DownloadOutcome::Complete:
                report.setStatus(QStringLiteral("下载完成！"));
                downloaded = true;
                break;
            case DownloadOutcome::Empty:
                pWriteLog(QStringLiteral("E006-下载更新包发生异常"));
                return false;
            case DownloadOutcome::Failed:
                report.setStatus(QStringLiteral("离线更新失败，无法更新！"));
                pWriteLog(QStringLiteral("E006A-下载更新包发生异常"));
                return false;
            }
        }

        if (!platform::fileExists(archive)) {
            pWriteLog(QStringLiteral("E009-更新包不存在"));
            return false;
        }
        // A build with a patch key deploys only a signed archive, checked again on every run.
        if (!fCheckPatchSignature(archive, downloaded, report, connectTimeoutMs))
            return false;
        report.pumpEvents();
        return fDeployPatch(archive, report);
    } catch (...) {
        logQuietly(QStringLiteral("E010-更新包发生异常"));
        return false;
    }
}

bool fDeployPatch(const QString &fileStr, const StepReport &report)
{
    try {
        const QString archive = platform::toInternalPath(fileStr);
        PatchFolders folders;
        folders.client = clientFolder();
        folders.patchName = patchNameOf(archive);
        folders.patch = folderPart(archive) + folders.patchName + QLatin1Char('/');

        // Close the main application if the user agrees; the deployment goes on either way. Only
        // the main application of this client folder shares its files: one of another client
        // folder is neither asked about nor ended.
        if (platform::programRunning(folders.client + QStringLiteral("KW.exe"))
            && report.ask(QStringLiteral("是否关闭目前打开的[星衡E澜语]以完成更新？")))
            pCloseApp(QStringLiteral("KW"));
        pWriteLog(QStringLiteral("I008-关闭已经打开的进程"));
        report.pumpEvents();

        // Unpack beside the archive. A patch name that is empty, "." or ".." would make the
        // patch folder the update folder or one of its parents, which is removed afterwards.
        bool unpacked = false;
        if (relativeInside(folders.patchName) == folders.patchName) {
            try {
                unpacked = fUnZipFile(archive, QString::fromLatin1(zvn::build::kArchivePassword), folderPart(archive),
                                      report.pump);
            } catch (...) {
                unpacked = false;
            }
        }
        if (!unpacked) {
            pWriteLog(QStringLiteral("E007-解压") + fileStr + QStringLiteral("失败"));
            report.pumpEvents();
            return false;
        }

        // From here on the patch folder is removed on every way out. The journal beside it lets
        // a later try of the same archive go on where this one stops.
        DeployJournal journal(DeployJournal::pathFor(archive), archive);
        InstructionResult result = InstructionResult::Failed;
        try {
            result = fRunInstructions(folders, report, journal);
        } catch (...) {
            removePatchFolder(folders.patch);
            throw;
        }
        removePatchFolder(folders.patch);
        if (result != InstructionResult::Done)
            return false;

        if (recordPatch(folders.patchName, journal))
            finishDeployment(journal);
        else
            pWriteCfgString(QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("2"));
        return true;
    } catch (...) {
        // The patch was not applied: reported as a failed update (its countdown, then the main
        // application), not as a completed one. The next start finds the patch unrecorded and
        // deploys it again.
        logQuietly(QStringLiteral("E011-发布失败"));
        return false;
    }
}

void pFinishRecordedDeployment(const QString &archivePath)
{
    const QString archive = platform::toInternalPath(archivePath);
    const QString journalPath = DeployJournal::pathFor(archive);
    if (!platform::fileExists(journalPath))
        return;
    DeployJournal journal(journalPath, archive);
    try {
        finishDeployment(journal);
    } catch (...) {
        // The settings file cannot be written now: the journal stays for the next start.
    }
}

// ---- supporting functions ---------------------------------------------------------------------

bool fIsProcessRunning(const QString &exeName)
{
    QStringList list;
    pGetProcessList(list);
    return list.contains(exeName, Qt::CaseSensitive);
}

void pGetProcessList(QStringList &list)
{
    list = platform::processNames();
}

void pCloseApp(const QString &windowTitle)
{
    // Named by its whole path: the main application of this client folder only.
    if (platform::windowWithTitleExists(windowTitle))
        fKillTask(clientFolder() + platform::toInternalPath(fGetMainAppName()));
}

bool fKillTask(const QString &exeName)
{
    return platform::killProcesses(exeName);
}

QString fGetFileVersion(const QString &path)
{
    return platform::fileVersion(path);
}

}  // namespace zvn::upd
