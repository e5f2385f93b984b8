// The instruction file of a patch, UpdateList.lst in the patch folder: the hand-over check of an
// updater update, then the sections copy, delete, move and upddb, always in that order.
#pragma once

#include "updater/core/DeployJournal.h"
#include "updater/core/StepReport.h"

#include <QString>

namespace zvn::upd {

struct PatchFolders {
    QString client;     // the client folder, with a trailing "/"
    QString patch;      // the unpacked patch folder, with a trailing "/"
    QString patchName;  // the archive's name up to its first "."
};

enum class InstructionResult {
    Done,        // every entry carried out
    Failed,      // an entry failed; its line is logged and the later ones did not run
    HandedOver,  // the patch carries a newer updater: the finisher runs and the program quits
};

// Carries out the instruction file. Every path of an entry must stay inside its folder (copy
// sources and scripts in the patch folder, everything else in the client folder). Raises
// zvn::Error on a malformed entry (a copy or move value with fewer than two parts). Entries that
// an earlier try of the same archive completed are skipped, the one it was carrying out when it
// ended is carried out again (journal).
InstructionResult fRunInstructions(const PatchFolders &folders, const StepReport &report, DeployJournal &journal);

}  // namespace zvn::upd
