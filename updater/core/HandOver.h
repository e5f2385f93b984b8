// The hand-over of an update of the updater itself: the new updater is placed beside the
// running one and the update finisher is started to put it in place; the updater then quits.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>

namespace zvn::upd {

// True when candidate is a greater file version than reference, both "a.b.c.d", compared as
// four numbers in order (1.0.0.10 is greater than 1.0.0.9). An empty or unreadable candidate is
// never greater; an unreadable reference is lower than any readable candidate.
bool fIsNewerVersion(const QString &candidate, const QString &reference);

// True when the new updater in the patch folder is newer than the running one. Logs the new
// version ("V002").
bool fPatchCarriesNewerUpdater(const QString &clientFolder, const QString &patchFolder);

// Copies the finisher (unless the client folder has one) and the new updater into the client
// folder, starts the finisher and asks the program to quit. False, with no log line, when a
// file cannot be copied or the finisher cannot be started.
bool fHandOverToFinisher(const QString &clientFolder, const QString &patchFolder, const StepReport &report);

}  // namespace zvn::upd
