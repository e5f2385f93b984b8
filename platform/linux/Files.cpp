// Paths, files and folders on Linux: names are resolved without regard to case, and every
// replacement of a file's content goes through a temporary file and a rename.
#include "platform/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace platform {

namespace {

// The temporary file of a copy is the target's name with this and a random tail.
const QLatin1String kCopySuffix(".zvn-copy-");

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Finds the entry of folder whose name equals name ignoring case; the exact name wins.
QString matchEntry(const QString &folder, const QString &name)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

}  // namespace

// ---- paths ---------------------------------------------------------------------------------

QString System::programFolder()
{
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
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;

    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'));
    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool matching = true;  // once a component is missing, the rest keeps its case
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.isEmpty()) {
            if (i == parts.size() - 1 && i > 0)
                resolved = withTrailingSlash(resolved);
            continue;
        }
        QString name = part;
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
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
    const QString temporary = target + kCopySuffix + QString::number(QRandomGenerator::global()->generate64(), 36);
    const std::filesystem::path tmpPath(QFile::encodeName(temporary).toStdString());
    std::error_code ec;
    if (!std::filesystem::copy_file(std::filesystem::path(QFile::encodeName(source).toStdString()), tmpPath,
                                    std::filesystem::copy_options::none, ec)) {
        std::filesystem::remove(tmpPath, ec);
        return false;
    }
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
    if (!copyFile(source, target, true))
        return false;
    return QFile::remove(source);
}

bool deleteFile(const QString &path)
{
    const QString resolved = resolvePath(path);
    const QFileInfo info(resolved);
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(resolvePath(path));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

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
    close();
}

bool AppendOnlyFile::open(const QString &path)
{
    close();
    const QString resolved = resolvePath(path);
    const QByteArray name = QFile::encodeName(resolved);
    const bool existed = QFileInfo::exists(resolved);
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return false;
    if (!existed) {
        // The new name is durable once its folder is.
        const int folder = ::open(QFile::encodeName(QFileInfo(resolved).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

bool AppendOnlyFile::sync()
{
    return m_fd >= 0 && ::fdatasync(m_fd) == 0;
}

void AppendOnlyFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace platform
