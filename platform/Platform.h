// The one place that talks to the operating system.
//
// Program logic calls only these functions; it never calls the OS itself and never asks which
// OS it runs on. Paths are passed with "/" separators (a "\" read from a data file is turned
// into "/" by toInternalPath). A path that does not exist as written is resolved component by
// component without regard to case before it is opened, tested, copied, moved or deleted, so
// that "Data/System.ini" and "data/System.ini" name one file; new files keep the case given.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace platform {

// ---- paths ---------------------------------------------------------------------------------

// Folder of the running executable, with "/" separators and a trailing "/".
QString executableFolder();

// Turns every "\" into "/". Paths from settings, instruction and package files go through it.
QString toInternalPath(const QString &path);

// The path as it exists on disk: components that do not exist as written are matched without
// regard to case; where nothing matches, the rest is kept as given. Never fails.
QString resolvePath(const QString &path);

// ---- files and folders (all resolve their arguments first) ------------------------------------

bool fileExists(const QString &path);    // an existing regular file
bool folderExists(const QString &path);  // an existing folder
bool pathExists(const QString &path);    // either
// Size in bytes of the file, or -1 when there is none.
qint64 fileSize(const QString &path);
// Copies a regular file. With overwrite false an existing target is an error.
bool copyFile(const QString &from, const QString &to, bool overwrite);
// Moves (renames, or copies and deletes across volumes) a file, replacing an existing target.
bool moveFile(const QString &from, const QString &to);
bool deleteFile(const QString &path);
// Creates the folder with all missing parents; true when it exists afterwards.
bool createFolders(const QString &path);
// Removes an empty folder.
bool removeFolder(const QString &path);
// Names (not paths) of the entries of a folder, "." and ".." excluded.
QStringList folderEntries(const QString &path);
// Reads a whole file; nullopt when it cannot be opened.
std::optional<QByteArray> readFile(const QString &path);
// Appends bytes to a file, creating it when missing. Opens and closes the file.
bool appendToFile(const QString &path, const QByteArray &bytes);
// Replaces the file's content: written to a temporary file beside it, then renamed over it.
bool writeFileAtomically(const QString &path, const QByteArray &bytes);

// ---- text ---------------------------------------------------------------------------------

// The system's ANSI code page (UTF-8 here).
QByteArray toAnsi(const QString &text);
QString fromAnsi(const QByteArray &bytes);

// ---- time ---------------------------------------------------------------------------------

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
quint32 tickCount();
// Blocks the calling thread.
void sleepMs(int ms);

// ---- processes and windows ------------------------------------------------------------------

// The shell's "open": a program file (an ELF executable or a script with "#!") is started
// detached with no arguments and its folder as working folder, after its execute permission has
// been set if it lacked it (programs arrive through archives and copies that do not carry it);
// any other file, folder or URL goes to the desktop's default handler. True when the start was
// handed over.
bool shellOpen(const QString &target);

// File-name part of each running process's executable, in process-table order.
QStringList processNames();
// Terminates (forced) every process whose executable file name, or whole executable path,
// equals name ignoring case. True when the last termination succeeded.
bool killProcesses(const QString &name);
// True when a top-level window with exactly this title exists.
bool windowWithTitleExists(const QString &title);

// Four-part file version ("%d.%d.%d.%d") of an executable: a PE file's fixed version record,
// or the version note of the suite's own ELF programs. Empty when the file is missing or has
// no version record.
QString fileVersion(const QString &path);

// ---- network ------------------------------------------------------------------------------

// Can a TCP connection to the URL's host and port (80 for http without one, 443 for https) be
// opened now? Bounded to timeoutMs (about 21 s by default, like the system's own attempt).
bool checkConnection(const QString &url, int timeoutMs = 21000);

// ---- test seams ---------------------------------------------------------------------------

// Replaces shellOpen for the rest of the process (tests record what would have been opened).
// An empty function restores the real one.
void setShellOpenHandler(std::function<bool(const QString &)> handler);
// Replaces the folder that executableFolder() reports (tests lay out client folders).
// An empty string restores the real one.
void setExecutableFolderOverride(const QString &folder);
// Replaces the process list and the kill function (tests of closing the main application).
void setProcessHandlers(std::function<QStringList()> list, std::function<bool(const QString &)> kill);
// Replaces the window lookup.
void setWindowLookup(std::function<bool(const QString &)> lookup);

}  // namespace platform
