// The updater's run state: plain globals of the one window thread.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zvn::upd {

enum UpdState : quint8 {
    UpdNothing = 0,      // nothing due
    UpdConnFail = 2,     // a network stage failed
    UpdServiceFail = 3,  // the patch list could not be fetched
    UpdNewMain = 4,      // a newer main version is published
    UpdPatchDue = 5,     // a component patch is due
    UpdFailed = 6,       // the patch could not be applied
};

extern quint32 gStartTick;
extern quint8 gUpdState;
extern bool gNeedUpdate;
extern qint32 gCountdown;
// Archive path of the due component patch (update folder + khdsjb_mc).
extern QString gPatchFile;

// Resets every global above to its start value. Tests call it between runs.
void resetUpdaterGlobals();

}  // namespace zvn::upd
