// Puts the state that the network check, the patch list and the update decision share back to
// its start values: patch records, network check, endpoint settings, run globals, the
// service binding. Tests call it before and after a run.
#pragma once

#include "common/SystemInfo.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/core/ZorvanClient.h"

namespace zvntest {

inline void resetUpdateCheckState()
{
    zvn::upd::gMainPatch = zvn::upd::TPatchInfo{};
    zvn::upd::gLatestPatch = zvn::upd::TPatchInfo{};
    zvn::upd::gInternetCheck() = zvn::upd::TInternetCheck{};
    zvn::upd::gServerInfo() = zvn::upd::TServerInfo{};
    zvn::upd::setServiceClientFactory({});
    zvn::upd::resetUpdaterGlobals();
}

}  // namespace zvntest
