// Removing the running program's file on Linux: unlinking it is allowed while it runs.
#include "platform/SelfRemoval.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

namespace platform {

bool removeOwnProgram(const QString &programFile)
{
    if (programFile.isEmpty())
        return false;
    // The path is the program's own, exactly as the system reports it: no search without regard
    // to case, which could reach another file.
    const QByteArray path = QFile::encodeName(programFile);
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

}  // namespace platform
