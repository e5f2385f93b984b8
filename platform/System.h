// The parts of the machine that a test replaces: the program folder, the clocks, the process
// table, the top-level windows and the shell. Program logic reaches them through the free
// functions of Files.h, Clock.h, Processes.h, WindowLookup.h and Shell.h, which ask system().
//
// The methods of System itself are the real machine's; a test derives from System, overrides
// what it fakes and installs its object for as long as the test runs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

class System {
public:
    virtual ~System() = default;

    // Folder of the running executable, with "/" separators and a trailing "/".
    virtual QString programFolder();

    // Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
    virtual quint32 tickCount();
    // The local time of day.
    virtual QDateTime now();
    // Blocks the calling thread.
    virtual void sleepMs(int ms);

    // File-name part of each running process's executable, in process-table order.
    virtual QStringList processNames();
    // Whole path of each running process's executable, in process-table order (a process whose
    // executable cannot be read is left out).
    virtual QStringList processPaths();
    // Terminates (forced) every process whose executable file name, or whole executable path,
    // equals name ignoring case. True when the last termination succeeded.
    virtual bool killProcesses(const QString &name);

    // True when a top-level window with exactly this title exists.
    virtual bool windowWithTitleExists(const QString &title);

    // The shell's "open" (see Shell.h).
    virtual bool shellOpen(const QString &target);
};

// The system in use: the real one unless another has been installed.
System &system();
// Installs a replacement (tests); nullptr puts the real system back.
void setSystem(System *replacement);

}  // namespace platform
