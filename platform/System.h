// The parts of the machine that a test replaces: the program folder, the clocks, the process
// table, the top-level windows, the shell, the well-known folders and the volumes. Program logic
// reaches them through the free functions of Files.h, Clock.h, Processes.h, WindowLookup.h,
// Shell.h, KnownFolders.h and Volumes.h, which ask system().
//
// The methods of System itself are the real machine's; a test derives from System, overrides
// what it fakes and installs its object for as long as the test runs.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace platform {

// The well-known folders of the user and of the machine (see KnownFolders.h).
enum class KnownFolder {
    Home,             // the user's profile folder
    Desktop,          // the user's desktop (its name may be localized)
    Applications,     // the user's application menu (launchers)
    SystemAutostart,  // programs started for every user at log-in
    SystemSettings,   // machine-wide settings
    UserSettings,     // the user's own settings
    Programs,         // the usual place for installed programs
    Downloads,        // the user's download folder
    UserCache,        // the user's cache (data a program may lose, such as a browser's)
};

// The volume (file system) that holds a path (see Volumes.h).
struct VolumeInfo {
    QString mountPoint;      // with a trailing "/"
    QString fileSystemType;  // "ext4", "iso9660", ...
    bool readOnly = false;
    qint64 totalBytes = 0;
    qint64 freeBytes = 0;    // the whole volume's free bytes, not what one user may use
};

// Whose rights an item opened through the shell runs with (see Shell.h).
enum class OpenAs {
    Caller,       // this program's own
    DesktopUser,  // the person at the desktop: the user who started this program through sudo or
                  // pkexec when it runs as root that way, this program's own otherwise
};

class System {
public:
    virtual ~System() = default;

    // Folder of the running executable, with "/" separators and a trailing "/".
    virtual QString programFolder();
    // Full path of the running executable, with "/" separators: its file name in programFolder().
    virtual QString programFile();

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
    virtual bool shellOpen(const QString &target, OpenAs as);

    // The folder, with "/" separators and no trailing "/"; empty when the system has none.
    virtual QString knownFolder(KnownFolder which);
    // The volume that holds path, or its nearest existing parent; nullopt when none can be
    // named.
    virtual std::optional<VolumeInfo> volumeOf(const QString &path);
};

// The system in use: the real one unless another has been installed.
System &system();
// Installs a replacement (tests); nullptr puts the real system back.
void setSystem(System *replacement);

}  // namespace platform
