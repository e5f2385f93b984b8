// Removing the running program's own file, as an uninstaller does with itself as its last act.
#pragma once

#include <QString>

namespace platform {

// Removes programFile, the running program's own executable, so that nothing of the program is
// left once it has ended. Here the file of a running program can be removed at once (the
// process keeps running from its image): nothing is left behind to finish the work later, no
// helper process and no script. True when the file is gone.
bool removeOwnProgram(const QString &programFile);

}  // namespace platform
