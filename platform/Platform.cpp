// Linux implementation of the platform layer: files, paths, text, time, shell and network.
#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <ctime>

namespace platform {

namespace {

// Implements the platform layer on Linux with Qt and the C++ standard library: path resolution,
// file operations, UTF-8 text conversion, a wrapping millisecond tick, the shell's open and a TCP
// reachability check. Each file operation first passes its paths through resolvePath, which walks
// the path and uses matchEntry to replace a component missing as written with an entry matching it
// ignoring case. shellOpen and executableFolder read function-local statics that the test seams at
// the end set, so what a test installs holds for the rest of the process. copyFile and
// writeFileAtomically write a temporary file beside the target and rename it over, and moveFile
// falls back on copyFile when a rename fails.
std::function<bool(const QString &)> &shellOpenHandler()
{
    static std::function<bool(const QString &)> handler;
    return handler;
}

// Empty means no override; a stored override already has "/" separators and a trailing "/".
QString &executableFolderOverride()
{
    static QString folder;
    return folder;
}

// An empty path becomes "/", since it does not end with a slash.
QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Finds the entry of folder whose name equals name ignoring case; the exact name wins.
QString matchEntry(const QString &folder, const QString &name)
{
    // An empty folder means the root; the result is empty when nothing matches or the folder
    // cannot be listed. Hidden and system entries are listed so that dot-files can match too.
    const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// A program of this system: an ELF executable or a script with an interpreter line.
bool isProgramFile(const QString &path)
{
    // A file that cannot be opened is no program. Only the first four bytes are checked:
    // "#!/bin/sh" passes, and a file shorter than two bytes fails.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

}  // namespace

// ---- paths ---------------------------------------------------------------------------------

QString executableFolder()
{
    if (!executableFolderOverride().isEmpty())
        return executableFolderOverride();
    // Falls back on the working folder when Qt reports no application folder.
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        dir = QDir::currentPath();
    return withTrailingSlash(QDir::fromNativeSeparators(dir));
}

QString toInternalPath(const QString &path)
{
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString resolvePath(const QString &input)
{
    const QString path = toInternalPath(input);
    // Fast path: an empty path or one that exists as written comes back unchanged, apart from the
    // slashes.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    // Example: "/data/System.ini" with "/Data/system.ini" on disk splits into "", "data",
    // "System.ini"; "data" is missing, matchEntry gives "Data", then "system.ini", so the result
    // is "/Data/system.ini". Had "data" matched nothing, "System.ini" would be kept as given.
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool matching = true;  // once a component is missing, the rest keeps its case
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // Empty parts from leading or doubled slashes are dropped; a trailing slash is kept on the
        // result.
        if (part.isEmpty()) {
            if (i == parts.size() - 1 && i > 0)
                resolved = withTrailingSlash(resolved);
            continue;
        }
        QString name = part;
        // "." and ".." are copied literally and never matched.
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            // A relative path is looked up against ".", but "." is not added to the result.
            const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
            if (!QFileInfo::exists(folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + part)) {
                const QString found = matchEntry(folder, part);
                if (found.isEmpty())
                    matching = false;
                else
                    name = found;
            }
        }
        if (!resolved.isEmpty() && !resolved.endsWith(QLatin1Char('/')))
            resolved += QLatin1Char('/');
        resolved += name;
    }
    return resolved;
}

// ---- files and folders ----------------------------------------------------------------------

bool fileExists(const QString &path)
{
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
    return !path.isEmpty() && QFileInfo::exists(resolvePath(path));
}

qint64 fileSize(const QString &path)
{
    const QFileInfo info(resolvePath(path));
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
    // Copying a file onto itself, also through another name for it, succeeds without touching it.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return true;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        if (!overwrite || targetInfo.isDir())
            return false;
    }
    // Copy into a temporary file beside the target and rename it over the target, so that a
    // failed copy never leaves a half-written file under the target's name. The kernel copies
    // the bytes (copy_file_range or sendfile); the permissions come along.
    const QString temporary = target + QStringLiteral(".zvn-copy-") +
                              QString::number(QRandomGenerator::global()->generate64(), 36);
    const std::filesystem::path tmpPath(QFile::encodeName(temporary).toStdString());
    std::error_code ec;
    // With copy_options::none the copy fails if the temporary name already exists.
    if (!std::filesystem::copy_file(std::filesystem::path(QFile::encodeName(source).toStdString()), tmpPath,
                                    std::filesystem::copy_options::none, ec)) {
        std::filesystem::remove(tmpPath, ec);
        return false;
    }
    // rename replaces an existing target in one step, so the target is either the old file or the
    // complete copy.
    if (std::rename(tmpPath.c_str(), QFile::encodeName(target).constData()) != 0) {
        std::filesystem::remove(tmpPath, ec);
        return false;
    }
    return true;
}

bool moveFile(const QString &from, const QString &to)
{
    const QString source = resolvePath(from);
    const QString target = resolvePath(to);
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists() || sourceInfo.isDir())
        return false;
    if (QFileInfo(target).isDir())
        return false;
    // rename(2) replaces an existing target in one step on the same volume.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // Reached when the rename fails, as across volumes; if removing the source then fails, the
    // result is false although the target already holds the copy.
    if (!copyFile(source, target, true))
        return false;
    return QFile::remove(source);
}

bool deleteFile(const QString &path)
{
    const QString resolved = resolvePath(path);
    const QFileInfo info(resolved);
    // A dangling link does not "exist" but is still removed; a link to a folder is removed as a
    // link, while a real folder is refused.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(resolved);
}

bool createFolders(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString resolved = resolvePath(path);
    if (QFileInfo(resolved).isDir())
        return true;
    // mkpath creates every missing parent.
    return QDir().mkpath(resolved);
}

bool removeFolder(const QString &path)
{
    const QString resolved = resolvePath(path);
    if (!QFileInfo(resolved).isDir())
        return false;
    return QDir().rmdir(resolved);
}

QStringList folderEntries(const QString &path)
{
    return QDir(resolvePath(path))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(resolvePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile file(resolvePath(path));
    // Append mode creates a missing file and never truncates.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    // Checked after close, so a failed flush of buffered bytes also counts as failure.
    return ok && file.error() == QFileDevice::NoError;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(resolvePath(path));
    // Without the direct-write fallback, a folder where no temporary file can be made fails open
    // instead of being written in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // Discards the temporary file so that commit never runs on a short write.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---- text ---------------------------------------------------------------------------------

// The ANSI code page of this system is UTF-8 whatever the locale says.
QByteArray toAnsi(const QString &text)
{
    return text.toUtf8();
}

QString fromAnsi(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

// ---- time ---------------------------------------------------------------------------------

quint32 tickCount()
{
    // Like the system tick count: milliseconds since boot, wrapping at 2^32.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Example: 5,000,000 s since boot is 5,000,000,000 ms, which masks to 705,032,704.
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms & 0xFFFFFFFFu);
}

void sleepMs(int ms)
{
    // Zero or a negative time returns at once.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

// ---- shell --------------------------------------------------------------------------------

bool shellOpen(const QString &target)
{
    // An installed handler replaces the whole behaviour below.
    if (shellOpenHandler())
        return shellOpenHandler()(target);

    const QUrl asUrl(target);
    // A scheme of one letter, as in "c:/x", is not taken for a URL, and neither is a file: URL;
    // both go the path route.
    const bool isUrl = asUrl.isValid() && asUrl.scheme().size() > 1 && !asUrl.isLocalFile();
    // Anything that is not a program goes to the desktop's default handler.
    const auto openWithDesktop = [](const QString &what) {
        return QProcess::startDetached(QStringLiteral("xdg-open"), {what});
    };
    if (isUrl)
        return openWithDesktop(asUrl.toString());

    const QString path = resolvePath(target);
    QFileInfo info(path);
    if (!info.exists())
        return false;
    // Example: rw-r----- becomes rwxr-x---: owner execute always, group and other execute only
    // where they can read. A failed permission change is caught by the isExecutable test after the
    // refresh.
    if (info.isFile() && !info.isExecutable() && isProgramFile(path)) {
        // Programs arrive in patch archives and copies without an execute permission; like the
        // shell of the original system, run a program file whatever its attributes say.
        QFile::Permissions perms = info.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (perms & QFileDevice::ReadGroup)
            perms |= QFileDevice::ExeGroup;
        if (perms & QFileDevice::ReadOther)
            perms |= QFileDevice::ExeOther;
        QFile::setPermissions(path, perms);
        info.refresh();
    }
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
    // Folders, documents and programs still not executable go to xdg-open.
    return openWithDesktop(info.absoluteFilePath());
}

// ---- network ------------------------------------------------------------------------------

bool checkConnection(const QString &url, int timeoutMs)
{
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    // Any scheme other than https defaults to port 80.
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    // The URL's own port wins; the range check turns away anything that does not fit a quint16.
    const int port = parsed.port(defaultPort);
    if (port <= 0 || port > 65535)
        return false;

    QTcpSocket socket;
    socket.connectToHost(parsed.host(), quint16(port));
    const bool connected = socket.waitForConnected(timeoutMs);
    // Only whether the connection opened matters, so the socket is dropped at once without a
    // graceful close.
    socket.abort();
    return connected;
}

// ---- test seams ---------------------------------------------------------------------------

void setShellOpenHandler(std::function<bool(const QString &)> handler)
{
    // An empty function tests false in shellOpen, which restores the real behaviour.
    shellOpenHandler() = std::move(handler);
}

void setExecutableFolderOverride(const QString &folder)
{
    // Normalized like executableFolder's own result, so callers see one form either way.
    executableFolderOverride() = folder.isEmpty() ? QString() : withTrailingSlash(toInternalPath(folder));
}

}  // namespace platform
