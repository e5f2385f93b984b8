#include "updater/core/HandOver.h"

#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "updater/core/Deploy.h"

namespace zvn::upd {

bool fPatchCarriesNewerUpdater(const QString &clientFolder, const QString &patchFolder)
{
    const QString current = fGetFileVersion(clientFolder + platform::toInternalPath(gCfg().ZvnUpdExe));
    const QString next = fGetFileVersion(patchFolder + platform::toInternalPath(gCfg().ZvnUpdNewExe));
    pWriteLog(QStringLiteral("V002:将更新版本的版本号:") + next);
    // Versions compare as plain text, code unit by code unit: an empty new version is never
    // greater, so a patch without a readable updater never hands over.
    return fIsNewerText(next, current);
}

bool fHandOverToFinisher(const QString &clientFolder, const QString &patchFolder, const StepReport &report)
{
    const UpdaterConfig &cfg = gCfg();
    const QString finisherName = platform::toInternalPath(cfg.ZvnUpdExExe);
    const QString newExeName = platform::toInternalPath(cfg.ZvnUpdNewExe);
    const QString finisher = clientFolder + finisherName;

    if (!platform::fileExists(finisher) && !platform::copyFile(patchFolder + finisherName, finisher, true))
        return false;
    if (!platform::copyFile(patchFolder + newExeName, clientFolder + newExeName, true))
        return false;
    // Without a running finisher the new updater would never be put in place: quitting now
    // would leave the client without its main application. Report the update as failed.
    if (!platform::shellOpen(finisher))
        return false;
    pWriteLog(QStringLiteral("ZvnUpdExExe= ") + finisher);
    pWriteLog(QStringLiteral("U001:启动ZvnCntUpdEx.exe"));
    report.requestQuit();
    pWriteLog(QStringLiteral("U002:退出ZvnCntUpd.exe"));
    return true;
}

}  // namespace zvn::upd
