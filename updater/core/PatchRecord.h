// The record of applied patches, update/updateNotes.cfg: section [patch] with updatecnt, the
// number of deployments recorded, and patch1 .. patch<updatecnt>, the patch names in the order
// they were applied. The decision reads it to skip a patch already applied; a complete
// deployment appends to it. Nothing else reads or writes this file.
#pragma once

#include <QString>

namespace zvn::upd {

// Update folder + "updateNotes.cfg".
QString fPatchRecordPath();

// True when one of the recorded names equals patchName exactly.
bool fIsPatchRecorded(const QString &patchName);
// The number of deployments recorded (updatecnt).
int fPatchRecordCount();
// True when deployment number holds patchName.
bool fPatchRecordHolds(int number, const QString &patchName);

// Appends patchName as one more deployment (a name already recorded is appended again).
// Raises zvn::Error when the file cannot be written.
void pAppendPatchRecord(const QString &patchName);

}  // namespace zvn::upd
