/*
 * Defines the run-state globals and resets them to the same start values, so gCountdown restarts
 * at 10.
 */
#include "updater/core/UpdaterGlobals.h"

namespace zvn::upd {

quint32 gStartTick = 0;
quint8 gUpdState = UpdNothing;
bool gNeedUpdate = false;
qint32 gCountdown = 10;
QString gPatchFile;

void resetUpdaterGlobals()
{
    gStartTick = 0;
    gUpdState = UpdNothing;
    gNeedUpdate = false;
    gCountdown = 10;
    gPatchFile.clear();
}

}  // namespace zvn::upd
