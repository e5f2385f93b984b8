// The component patch: download unless it is already in the update folder, then deployment
// (closing the main application, extraction, the instruction file, the record of the patch).
#pragma once

#include "updater/core/Download.h"
#include "updater/core/StepReport.h"

#include <QString>
#include <QStringList>

namespace zvn::upd {

// Fetches the archive of gLatestPatch unless gPatchFile already exists, then deploys it.
bool fGetUpdate(const StepReport &report, int connectTimeoutMs = kDownloadConnectTimeoutMs,
                int stallTimeoutMs = kDownloadStallTimeoutMs);
// Unpacks the archive and carries out its UpdateList.lst. True only after a complete
// deployment; false after a failed step, an unexpected error ("E011") and the hand-over.
bool fDeployPatch(const QString &fileStr, const StepReport &report);

// For a patch found recorded: when its journal is still there, the try that recorded it ended
// before the steps after the record; they are done now (Runned = "2", the journal removed).
// A settings file that cannot be written leaves the journal for the next start.
void pFinishRecordedDeployment(const QString &archivePath);

// True when pGetProcessList holds exactly this name (case-sensitive).
bool fIsProcessRunning(const QString &exeName);
// The file-name part of each running process's executable, in process-table order. The whole
// table is walked: stopping at the desktop shell's process would hide every process after it.
void pGetProcessList(QStringList &list);
// Ends the main application of this client folder (its whole path) when a window with exactly
// this title exists.
void pCloseApp(const QString &windowTitle);
bool fKillTask(const QString &exeName);
QString fGetFileVersion(const QString &path);

}  // namespace zvn::upd
