// The running processes: their list and their forced termination.
#pragma once

#include "platform/System.h"

#include <QString>
#include <QStringList>

namespace platform {

// File-name part of each running process's executable, in process-table order. A process that
// has ended is not listed, even while the system still holds its entry.
inline QStringList processNames()
{
    return system().processNames();
}

// True when a running process's executable is the program at path (links in path resolved).
bool programRunning(const QString &path);

// Terminates (forced) every process whose executable file name, or whole executable path,
// equals name ignoring case. True when the last termination succeeded.
inline bool killProcesses(const QString &name)
{
    return system().killProcesses(name);
}

}  // namespace platform
