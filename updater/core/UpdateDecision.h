// Whether anything is to be done after a successful network check, and the server path.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>

namespace zvn::upd {

// "http://" + ServeIP + ":" + ServePort + "/" + the normalised DownloadUrl, read afresh.
QString fGetServerPath();
// Fetches the patch list and decides; sets gUpdState and gPatchFile (and the status line on a
// service failure). gPatchFile is the update folder + the file-name part of khdsjb_mc, so a name
// sent by the service cannot place the archive elsewhere; a record without a type code matches
// no type code, not even an empty setting. A service failure is shown through report.
bool fIsNeedToUpdate(const StepReport &report);
// Loads the offline patch entry of the settings file into gLatestPatch.
void pGetOfflineUpdInfo();

}  // namespace zvn::upd
