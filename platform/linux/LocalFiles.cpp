// Local files on Linux: one file system root, opened with O_NONBLOCK so that a FIFO or a device
// never holds the caller (the window thread), then checked with fstat before any read.
#include "platform/LocalFiles.h"

#include "platform/Files.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString driveRoot(QChar letter)
{
    return letter.toLower() == QLatin1Char('c') ? QStringLiteral("/") : QString();
}

OpenedEntry openEntry(const QString &path)
{
    OpenedEntry entry;
    const QByteArray native = QFile::encodeName(resolvePath(path));
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        entry.reason = systemReason(error);
        entry.kind = (error == EACCES || error == EPERM) ? OpenedEntry::Kind::Denied : OpenedEntry::Kind::Missing;
        return entry;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        entry.reason = systemReason(errno);
        ::close(fd);
        return entry;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        entry.kind = OpenedEntry::Kind::Folder;
        entry.reason = systemReason(EISDIR);
        return entry;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        entry.kind = OpenedEntry::Kind::Other;
        entry.reason = QStringLiteral("Not a regular file");
        return entry;
    }
    // A regular file: reads block as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        entry.reason = file->errorString();
        ::close(fd);
        return entry;
    }
    entry.kind = OpenedEntry::Kind::File;
    entry.file = std::move(file);
    return entry;
}

std::optional<QByteArray> readRegularFile(const QString &path, QString &reason)
{
    OpenedEntry entry = openEntry(path);
    if (entry.kind != OpenedEntry::Kind::File) {
        reason = entry.reason;
        return std::nullopt;
    }
    QByteArray bytes = entry.file->readAll();
    if (entry.file->error() != QFileDevice::NoError) {
        reason = entry.file->errorString();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
