/*
 * Implements the running updater's steps as thin forwards to the network check, the decision, the
 * offline entry and the deployment code, which read and write their globals. Long steps get a
 * StepReport built from the current window, or an empty one when no window is set; they then pump
 * the event loop directly and show nothing.
 */
#include "updater/core/UpdateSteps.h"

#include "updater/core/Deploy.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/ZorvanClient.h"

namespace zvn::upd {

StepReport UpdateSteps::report() const
{
    return m_ui ? reportTo(*m_ui) : StepReport{};
}

void TUpdateSteps::getServerInfo()
{
    pGetServerInfo();
}

QString TUpdateSteps::fileVersion(const QString &path)
{
    return fGetFileVersion(path);
}

QString TUpdateSteps::serverPath()
{
    return fGetServerPath();
}

void TUpdateSteps::checkAll(const QString &serverPath)
{
    gInternetCheck().CheckAllType(serverPath);
}

bool TUpdateSteps::stageResult(int index)
{
    // Indices outside 0..2 answer false without reading FStatusList.
    return index >= 0 && index < 3 && gInternetCheck().FStatusList[index];
}

bool TUpdateSteps::overallResult()
{
    return gInternetCheck().FConnInternet;
}

bool TUpdateSteps::isNeedToUpdate()
{
    return fIsNeedToUpdate(report());
}

void TUpdateSteps::getOfflineUpdInfo()
{
    pGetOfflineUpdInfo();
}

QString TUpdateSteps::offlineReleaseTime()
{
    return gLatestPatch.khdsjb_fbsj;
}

bool TUpdateSteps::getUpdate()
{
    return fGetUpdate(report());
}

}  // namespace zvn::upd
