// Paths, files and folders on Linux: names are resolved without regard to case, and every
// replacement of a file's content goes through a temporary file and a rename.
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Adds a "/" only when it is missing, so "/opt" becomes "/opt/", "/opt/" stays as it is, and an
// empty path becomes "/".
QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Finds the entry of folder whose name equals name ignoring case; the exact name wins.
QString matchEntry(const QString &folder, const QString &name)
{
    // An empty folder is taken as the root.
    const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The first case-insensitive match in the listing is returned; resolvePath asks only when the
    // exact name is missing.
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    // Empty when nothing matches, which makes resolvePath take the rest of the path as written.
    return QString();
}

std::filesystem::path fsPath(const QString &path)
{
    // Uses Qt's file-name encoding, so std::filesystem gets the same bytes Qt would pass to the
    // system.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// True when both paths name one file (the same device and inode).
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa{};
    struct stat sb{};
    // stat follows links, so a link and its target count as one file; a failed stat on either side
    // gives false.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Adds owner write permission and leaves the other bits alone. True when the bit was already set,
// was added, or the path is a link. False when the status cannot be read.
bool addOwnerWrite(const std::filesystem::path &path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (ec)
        return false;
    if (std::filesystem::is_symlink(status))
        return true;  // a link has no permissions of its own; its target is not ours to change
    if ((status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none)
        return true;
    // perm_options::add ORs the bit into the present permissions; for example 0444 becomes 0644.
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                 ec);
    return !ec;
}

// The temporary file of a copy is the target's name with this and a random tail.
const QLatin1String kCopySuffix(".zvn-copy-");

// Copies source into a temporary file beside target and renames it over target, so that a
// failed copy never leaves a half-written file under the target's name. The kernel copies the
// bytes (copy_file_range or sendfile); the permissions come along, with the owner's write
// permission added when ownerWritable is set.
bool copyThroughTemporary(const QString &source, const QString &target, bool ownerWritable)
{
    // The random 64-bit number in base 36 (up to 13 digits) keeps two copies to one target apart.
    // For example "a.dll" gets "a.dll.zvn-copy-k3x9q…", which removeCopyLeftovers later finds by
    // its prefix.
    const QString temporary = target + kCopySuffix + QString::number(QRandomGenerator::global()->generate64(), 36);
    const std::filesystem::path tmpPath = fsPath(temporary);
    std::error_code ec;
    // copy_options::none fails when the temporary already exists, so a colliding name is never
    // overwritten. A failure here or in adding write permission removes the temporary and leaves
    // the target untouched.
    if (!std::filesystem::copy_file(fsPath(source), tmpPath, std::filesystem::copy_options::none, ec)
        || (ownerWritable && !addOwnerWrite(tmpPath))) {
        std::filesystem::remove(tmpPath, ec);
        return false;
    }
    // rename replaces the target in one step, so a reader sees the old file or the new one, never
    // part of one. Keeping the temporary in the target's folder keeps both on one volume.
    if (std::rename(tmpPath.c_str(), QFile::encodeName(target).constData()) != 0) {
        std::filesystem::remove(tmpPath, ec);
        return false;
    }
    return true;
}

}  // namespace

// ---- paths ---------------------------------------------------------------------------------

QString System::programFolder()
{
    // When Qt names no folder, the current folder is used instead.
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return withTrailingSlash(QDir::fromNativeSeparators(dir));
}

QString System::programFile()
{
    // Built on programFolder(), so that a system that names another program folder names the
    // program file there too.
    const QString file = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // An empty file name gives an empty path rather than the bare folder.
    return file.isEmpty() ? QString() : programFolder() + file;
}

// Only turns "\" into "/", with no other cleaning; "a\..\b" becomes "a/../b".
QString toInternalPath(const QString &path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

// Rebuilds a missing path one component at a time and replaces each missing component with the
// folder entry that matches it ignoring case. With /opt/Zorvan/Bin on disk,
// "/opt/zorvan/bin/new.txt" gives "/opt/Zorvan/Bin/new.txt": two parts are matched and "new.txt"
// keeps its case.
QString resolvePath(const QString &input)
{
    const QString path = toInternalPath(input);
    // An existing or empty path is returned without listing any folder, which is the common case.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool matching = true;  // once a component is missing, the rest keeps its case
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // Empty parts come from a leading, doubled or trailing "/". They are dropped, but a
        // trailing one is put back, so "/opt/x/" keeps its slash.
        if (part.isEmpty()) {
            if (i == parts.size() - 1 && i > 0)
                resolved = withTrailingSlash(resolved);
            continue;
        }
        QString name = part;
        // "." and ".." are kept as written and never looked up.
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            // A relative path is looked up from the current folder, but "." is not written into
            // the result.
            const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
            if (!QFileInfo::exists(folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part)) {
                const QString found = matchEntry(folder, part);
                // A component with no match cannot hold later ones, so no further folders are
                // listed.
                if (found.isEmpty())
                    matching = false;
                else
                    name = found;
            }
        }
        // Puts "/" between components but never doubles the leading "/" of an absolute path.
        if (!resolved.isEmpty() && !resolved.endsWith(QLatin1Char('/')))
            resolved += QLatin1Char('/');
        resolved += name;
    }
    return resolved;
}

// ---- files and folders ----------------------------------------------------------------------

bool fileExists(const QString &path)
{
    // Every check here resolves case first, so asking for "README.TXT" finds "readme.txt".
    const QFileInfo info(resolvePath(path));
    return info.exists() && info.isFile();
}

bool folderExists(const QString &path)
{
    const QFileInfo info(resolvePath(path));
    return info.exists() && info.isDir();
}

bool pathExists(const QString &path)
{
    // An empty path is false at once, without being resolved.
    return !path.isEmpty() && QFileInfo::exists(resolvePath(path));
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(resolvePath(path));
    // -1 for a missing path or a folder, so 0 always means an empty file.
    if (!info.exists() || !info.isFile())
        return -1;
    return info.size();
}

bool copyFile(const QString &from, const QString &to, bool overwrite)
{
    const QString source = resolvePath(from);
    const QString target = resolvePath(to);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists() || !sourceInfo.isFile())
        return false;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        // The same file under another name or through a hard link counts as already copied and is
        // left untouched. Otherwise a folder target, or any existing target without overwrite, is
        // refused.
        if (sameFile(source, target))
            return true;
        if (!overwrite || targetInfo.isDir())
            return false;
    }
    // The copy keeps the source's permissions and gets no extra write bit.
    return copyThroughTemporary(source, target, false);
}

// Works on the paths as given, without case resolution. The copy gains owner write permission so
// that it can later be replaced or removed.
bool copyFileExactly(const QString &from, const QString &to)
{
    std::error_code ec;
    // symlink_status makes a link source fail instead of copying what it points to.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(fsPath(from), ec)))
        return false;
    const std::filesystem::file_status target = std::filesystem::symlink_status(fsPath(to), ec);
    if (std::filesystem::exists(target)) {
        if (std::filesystem::is_directory(target))
            return false;
        // When source and target are one file, nothing is copied, but the write bit is still added
        // as a real copy would get it.
        if (sameFile(from, to))
            return addOwnerWrite(fsPath(to));
    }
    return copyThroughTemporary(from, to, true);
}

bool moveFile(const QString &from, const QString &to)
{
    const QString source = resolvePath(from);
    const QString target = resolvePath(to);
    const QFileInfo sourceInfo(source);
    // QFileInfo::isDir follows links, so a link to a folder is refused as well.
    if (!sourceInfo.exists() || sourceInfo.isDir())
        return false;
    // A folder target is refused rather than receiving the file inside it.
    if (QFileInfo(target).isDir())
        return false;
    // rename(2) replaces an existing target in one step on the same volume.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // rename fails across volumes and on other errors. The fallback copies with overwrite and then
    // removes the source; if that removal fails, both files remain and the result is false.
    if (!copyFile(source, target, true))
        return false;
    return QFile::remove(source);
}

bool deleteFile(const QString &path)
{
    const QString resolved = resolvePath(path);
    const QFileInfo info(resolved);
    // A dangling link does not exist for QFileInfo, yet isSymLink still sees it, so it is removed.
    if (!info.exists() && !info.isSymLink())
        return false;
    // A link to a folder is removed as a link; a real folder is refused.
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(resolved);
}

bool createFolders(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString resolved = resolvePath(path);
    // An existing folder is success; mkpath creates every missing parent.
    if (QFileInfo(resolved).isDir())
        return true;
    return QDir().mkpath(resolved);
}

bool removeFolder(const QString &path)
{
    const QString resolved = resolvePath(path);
    if (!QFileInfo(resolved).isDir())
        return false;
    // rmdir removes only an empty folder.
    return QDir().rmdir(resolved);
}

QStringList folderEntries(const QString &path)
{
    // Sorted by name, hidden entries included, without "." and "..".
    return QDir(resolvePath(path))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(resolvePath(path));
    // nullopt only when the file cannot be opened; an empty file gives an empty array.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool ok = file.write(bytes) == bytes.size();
    // Closing flushes Qt's buffer, so an error in that last write shows in error() only after
    // close.
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(resolvePath(path));
    // Without the direct-write fallback, the target is never written in place; where no temporary
    // can be made beside it, open fails instead.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // A short write cancels the save, so the temporary is discarded and the old content stays.
        file.cancelWriting();
        return false;
    }
    // commit puts the temporary over the target only when every write succeeded.
    return file.commit();
}

// Removes temporaries that copyThroughTemporary left for this target, as after an exit between
// copy and rename. It matches by prefix, so "a.dll.zvn-copy-k3x9" goes and "a.dll" stays.
void removeCopyLeftovers(const QString &target)
{
    const QFileInfo info(resolvePath(target));
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + kCopySuffix;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(prefix))
            QFile::remove(folder.filePath(name));
    }
}

// ---- append-only files ----------------------------------------------------------------------

AppendOnlyFile::~AppendOnlyFile()
{
    // Closing here keeps the descriptor from outliving the object.
    close();
}

bool AppendOnlyFile::open(const QString &path)
{
    // Reopening first closes any earlier descriptor.
    close();
    const QString resolved = resolvePath(path);
    const QByteArray name = QFile::encodeName(resolved);
    const bool existed = QFileInfo::exists(resolved);
    // O_APPEND puts each write at the current end, even with other writers. O_CLOEXEC keeps the
    // descriptor out of started programs. A new file gets mode 0644 less the umask.
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return false;
    if (!existed) {
        // The new name is durable once its folder is.
        const int folder = ::open(QFile::encodeName(QFileInfo(resolved).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Only a newly created file needs its folder synced; a folder that cannot be opened does
        // not fail open.
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return true;
}

bool AppendOnlyFile::append(const QByteArray &bytes)
{
    if (m_fd < 0)
        return false;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        // A write interrupted by a signal is retried; a partial write continues from where it
        // stopped.
        if (n < 0 && errno == EINTR)
            continue;
        // Any other error, or a write of zero bytes, gives false, possibly after part of the bytes
        // were written.
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool AppendOnlyFile::sync()
{
    // fdatasync flushes the data and the size needed to read it back, but not times; false when
    // nothing is open.
    return m_fd >= 0 && ::fdatasync(m_fd) == 0;
}

void AppendOnlyFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // -1 marks the file as closed for append and sync.
    m_fd = -1;
}

}  // namespace platform

// ---- trees (installation) ---------------------------------------------------------------------

namespace platform {

namespace {



// Recreates a link with the same target text rather than copying what it points to, so a relative
// target stays relative to the new place.
bool copyLink(const std::filesystem::path &from, const std::filesystem::path &to)
{
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(from, ec);
    if (ec)
        return false;
    const std::filesystem::file_status existing = std::filesystem::symlink_status(to, ec);
    // An existing file or link at the target, including a dangling one, is replaced; a real folder
    // is refused.
    if (std::filesystem::exists(existing) || std::filesystem::is_symlink(existing)) {
        if (std::filesystem::is_directory(existing) && !std::filesystem::is_symlink(existing))
            return false;
        std::filesystem::remove(to, ec);
        if (ec)
            return false;
    }
    std::filesystem::create_symlink(target, to, ec);
    return !ec;
}

bool copyTreeEntry(const QString &from, const QString &to)
{
    switch (entryKind(from)) {
    case EntryKind::File:
        // A file is copied with overwrite, but a folder at the target fails before any copy.
        return (QFileInfo(to).isDir() ? false : copyFile(from, to, true));
    case EntryKind::Link:
        return copyLink(fsPath(from), fsPath(to));
    case EntryKind::Folder: {
        // An existing folder is merged into: entries already there that the source lacks are kept.
        if (entryKind(to) != EntryKind::Folder && !QDir().mkpath(to))
            return false;
        bool ok = true;
        const QStringList entries = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : entries)
            ok = copyTreeEntry(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name) && ok;
        return ok;
    }
    // A missing source, or a socket, device or pipe, fails.
    case EntryKind::None:
    case EntryKind::Other:
        break;
    }
    return false;
}

// symlink_status sees a link to a folder as a link, so the walk never follows it out of the tree.
bool makeTreeWritable(const std::filesystem::path &path)
{
    bool ok = addOwnerWrite(path);
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec)))
        return ok;
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        ok = makeTreeWritable(it->path()) && ok;
    // An error while listing a folder also makes the result false.
    return ok && !ec;
}

}  // namespace

EntryKind entryKind(const QString &path)
{
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link reports Link whatever its target, even a
    // missing one.
    const std::filesystem::file_status status = std::filesystem::symlink_status(fsPath(resolvePath(path)), ec);
    if (ec || !std::filesystem::exists(status)) {
        return std::filesystem::is_symlink(status) ? EntryKind::Link : EntryKind::None;
    }
    if (std::filesystem::is_symlink(status))
        return EntryKind::Link;
    if (std::filesystem::is_regular_file(status))
        return EntryKind::File;
    if (std::filesystem::is_directory(status))
        return EntryKind::Folder;
    return EntryKind::Other;
}

QList<FolderEntry> folderEntriesWithKinds(const QString &folder)
{
    QList<FolderEntry> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(fsPath(resolvePath(folder)), ec), end; !ec && it != end;
         it.increment(ec)) {
        FolderEntry entry;
        // Decoded with Qt's file-name encoding, the reverse of fsPath.
        entry.name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
        std::error_code kindError;
        const std::filesystem::file_status status = it->symlink_status(kindError);
        // An entry whose kind cannot be read is still listed, with None.
        if (kindError)
            entry.kind = EntryKind::None;
        else if (std::filesystem::is_symlink(status))
            entry.kind = EntryKind::Link;
        else if (std::filesystem::is_regular_file(status))
            entry.kind = EntryKind::File;
        else if (std::filesystem::is_directory(status))
            entry.kind = EntryKind::Folder;
        else
            entry.kind = EntryKind::Other;
        entries.append(entry);
    }
    // QString's < compares UTF-16 code units, so "Zeta" sorts before "alpha".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
    return entries;
}

qint64 sizeOfFilesIn(const QString &folder)
{
    qint64 total = 0;
    const QString base = withTrailingSlash(resolvePath(folder));
    std::error_code ec;
    // Counts only the regular files directly in the folder; subfolders are not entered.
    for (std::filesystem::directory_iterator it(fsPath(base), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        // is_regular_file follows links, so the is_symlink test is what keeps links to files out
        // of the total.
        if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError)) {
            const std::uintmax_t size = it->file_size(sizeError);
            // A size that cannot be read is skipped instead of failing the whole total.
            if (!sizeError)
                total += static_cast<qint64>(size);
        }
    }
    return total;
}

bool copyEntry(const QString &from, const QString &to)
{
    const QString source = resolvePath(from);
    const QString target = resolvePath(to);
    if (source.isEmpty() || target.isEmpty())
        return false;
    const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
    // Creates the target's parent folders first. slash > 0 skips a target directly in the root, as
    // "/x" has its slash at 0.
    if (slash > 0 && !QFileInfo(target.left(slash)).isDir() && !QDir().mkpath(target.left(slash)))
        return false;
    // A folder copied into itself would never end.
    if (entryKind(source) == EntryKind::Folder && isSameOrInside(target, source))
        return false;
    return copyTreeEntry(source, target);
}

bool makeWritable(const QString &path, bool wholeTree)
{
    // Only the owner write bit is added; with wholeTree, every entry below gets it too, without
    // following links.
    const std::filesystem::path p = fsPath(resolvePath(path));
    return wholeTree ? makeTreeWritable(p) : addOwnerWrite(p);
}

QString canonicalPath(const QString &path)
{
    // Empty when the path does not exist, as canonicalFilePath requires an existing path.
    return QFileInfo(resolvePath(path)).canonicalFilePath();
}

bool isSameOrInside(const QString &path, const QString &folder)
{
    // The existing head of each path is resolved through its links; the rest is kept as written.
    const auto normalised = [](const QString &input) {
        QString rest;
        QString head = QDir::cleanPath(QDir::fromNativeSeparators(resolvePath(input)));
        // Walks up to the nearest existing folder and gathers the stripped tail.
        // "/opt/link/new/a", with only "/opt/link" on disk, gives head "/opt/link" and rest
        // "/new/a".
        while (!head.isEmpty() && !QFileInfo::exists(head)) {
            const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
            if (slash < 0)
                break;
            rest = head.mid(slash) + rest;
            head = head.left(slash);
        }
        // An empty head stands for the root; when the canonical path is empty, the head is kept as
        // written.
        const QString canonical = QFileInfo(head.isEmpty() ? QStringLiteral("/") : head).canonicalFilePath();
        return QDir::cleanPath((canonical.isEmpty() ? head : canonical) + rest);
    };
    const QString p = normalised(path);
    const QString f = normalised(folder);
    if (p == f)
        return true;
    // The added "/" keeps "/opt/zorvan2" from counting as inside "/opt/zorvan"; the root already
    // ends in "/".
    return p.startsWith(f == QLatin1String("/") ? f : f + QLatin1Char('/'));
}

}  // namespace platform

// ---- removal (uninstallation) -----------------------------------------------------------------

namespace platform {

namespace {

// The path without trailing separators, so that a link named with one is not taken for the
// folder it points to.
QString withoutTrailingSlashes(QString path)
{
    // A lone "/" is kept, so the root never becomes an empty path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool nothingAt(const std::filesystem::path &path)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    // True only when neither an entry nor a dangling link is at the path.
    return !std::filesystem::exists(status) && !std::filesystem::is_symlink(status);
}

}  // namespace

bool removeTree(const QString &path)
{
    if (path.isEmpty())
        return false;
    const std::filesystem::path p = fsPath(withoutTrailingSlashes(resolvePath(path)));
    // Nothing to remove counts as failure, not success.
    if (nothingAt(p))
        return false;
    // remove_all looks at each entry without following links: a link goes, its target stays.
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
    // The result is whether the path is gone, not remove_all's error code.
    return nothingAt(p);
}

bool renameNoReplace(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(withoutTrailingSlashes(resolvePath(from)));
    const QByteArray target = QFile::encodeName(withoutTrailingSlashes(resolvePath(to)));
    if (source.isEmpty() || target.isEmpty())
        return false;
    // With RENAME_NOREPLACE, an existing target makes the call fail with EEXIST instead of being
    // replaced.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system without the no-replace flag: the target is checked just before.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A dangling link at the target counts as present.
    if (!nothingAt(std::filesystem::path(target.toStdString())))
        return false;
    return std::rename(source.constData(), target.constData()) == 0;
}

QString createPrivateFolder(const QString &parent, const QString &prefix)
{
    QString base = resolvePath(parent);
    if (base.isEmpty())
        return QString();
    base = withTrailingSlash(base);
    // mkdtemp replaces the six trailing X's with random characters; parent "/tmp" and prefix
    // "zvn-" give a name like "/tmp/zvn-a1B2c3".
    QByteArray pattern = QFile::encodeName(base + prefix + QStringLiteral("XXXXXX"));
    // mkdtemp makes the folder with the owner's rights only.
    if (!::mkdtemp(pattern.data()))
        return QString();
    // mkdtemp writes the final name into pattern in place, so it is decoded from there.
    return QFile::decodeName(pattern);
}

}  // namespace platform
