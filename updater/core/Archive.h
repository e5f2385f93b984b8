// Extraction of the password-protected patch archives.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>

namespace zvn::upd {

// Extracts every entry of the archive into destFolder, recreating stored folders and
// overwriting existing files. True when the extraction ran without an error. An entry whose
// name would land outside destFolder is refused (nothing is written for the archive then).
// Entries are unpacked by worker threads, several at once; pump runs on the calling thread
// only, keeping the window alive until they are done.
bool fUnZipFile(const QString &archivePath, const QString &password, const QString &destFolder,
                const Pump &pump = {});

}  // namespace zvn::upd
