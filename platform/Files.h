// Paths, files and folders.
//
// Paths are passed with "/" separators (a "\" read from a data file is turned into "/" by
// toInternalPath). A path that does not exist as written is resolved component by component
// without regard to case before it is opened, tested, copied, moved or deleted, so that
// "Data/System.ini" and "data/System.ini" name one file; new files keep the case given.
#pragma once

#include "platform/System.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace platform {

// ---- paths ---------------------------------------------------------------------------------

// Folder of the running executable, with "/" separators and a trailing "/".
inline QString executableFolder()
{
    return system().programFolder();
}

// Full path of the running executable, with "/" separators.
inline QString executableFile()
{
    return system().programFile();
}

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
// Removes the temporary file that an interrupted copyFile onto target left beside it.
void removeCopyLeftovers(const QString &target);

// A file that records are appended to one at a time, as a journal keeps them. Each appended
// record reaches the system at once, so that it outlives the program however the program ends;
// sync() makes everything appended so far durable, so that it also outlives a power cut.
class AppendOnlyFile {
public:
    AppendOnlyFile() = default;
    ~AppendOnlyFile();
    AppendOnlyFile(const AppendOnlyFile &) = delete;
    AppendOnlyFile &operator=(const AppendOnlyFile &) = delete;

    // Opens the file for appending, creating it (and making its name durable) when missing.
    bool open(const QString &path);
    bool isOpen() const { return m_fd >= 0; }
    bool append(const QByteArray &bytes);
    bool sync();
    void close();

private:
    int m_fd = -1;
};

// ---- trees (installation) ---------------------------------------------------------------------

// What a path names, without following a symbolic link.
enum class EntryKind { None, File, Folder, Link, Other };
EntryKind entryKind(const QString &path);

struct FolderEntry {
    QString name;
    EntryKind kind = EntryKind::None;
};
// The entries of a folder with their kinds (links not followed), "." and ".." excluded, in name
// order; read in one pass over the folder.
QList<FolderEntry> folderEntriesWithKinds(const QString &folder);

// Copies the regular file from onto to, both taken exactly as written: no search without regard
// to case, for tree copies that have listed their folders themselves. An existing file at to is
// replaced through a temporary file and a rename; the copy keeps the source's permissions with
// the owner's write permission added (it arrives writable). False for anything but a regular
// file, or a folder at to.
bool copyFileExactly(const QString &from, const QString &to);

// Sum of the sizes of the regular files directly in the folder (sub-folders and links add
// nothing).
qint64 sizeOfFilesIn(const QString &folder);

// Copies a file, a symbolic link (as a link, never followed) or a folder with everything in it,
// replacing what is there and creating missing parent folders. Other kinds of entries (devices,
// pipes) are refused. False when anything could not be copied.
bool copyEntry(const QString &from, const QString &to);

// Clears "read-only": gives the owner write permission, keeping every other bit (execute bits
// included). On a folder tree (wholeTree true) every entry below is treated too; links are never
// followed. False when a permission could not be changed.
bool makeWritable(const QString &path, bool wholeTree = false);

// The path with links and "." / ".." resolved, when it exists; empty otherwise.
QString canonicalPath(const QString &path);
// True when path is folder itself or lies inside it (both resolved through canonicalPath, or as
// written for the parts that do not exist yet).
bool isSameOrInside(const QString &path, const QString &folder);

// ---- removal (uninstallation) -----------------------------------------------------------------

// Removes what path names: a file, a link (as a link, its target untouched) or a folder with
// everything in it, links inside removed as links and never followed. True when something was
// there and nothing is left.
bool removeTree(const QString &path);

// Renames from to to on one volume, never replacing an entry at to and never copying. False
// when to exists, the two lie on different volumes, or the rename fails.
bool renameNoReplace(const QString &from, const QString &to);

// Creates a new folder with a name no one can foresee (prefix + random characters) inside
// parent, readable and writable by the owner only. Its path, or empty when it cannot be made.
QString createPrivateFolder(const QString &parent, const QString &prefix);

}  // namespace platform
