/*
 * Builds ZIP archives and scratch files for tests, and reads them back. writeZip drives libzip: it
 * opens the archive empty and adds each item as a folder or as a buffer source. It can set stored
 * compression and encryption on each file entry, and nothing reaches the disk before zip_close.
 * Any libzip failure discards the handle and returns the message. runInfoZip gets an archive from
 * the external zip program instead. The file helpers write through a QString path, or through a
 * raw byte path with POSIX calls so that non-UTF-8 names stay as given, and listTree gives a
 * sorted relative listing of a tree.
 */
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvntest {

QString writeZip(const QString &archivePath, const QList<ZipItem> &items, ZipCrypt crypt,
                 const QByteArray &password, bool store)
{
    int err = 0;
    // ZIP_TRUNCATE makes an existing archive at the path start empty rather than gain entries. On
    // failure there is no handle to ask for a message, so only the numeric code in err is
    // reported.
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return QStringLiteral("zip_open failed (%1)").arg(err);
    // The message is read before zip_discard because zip_strerror needs the open handle.
    // Discarding closes the archive without writing any of the queued changes.
    auto fail = [za](const char *what) {
        const QString message = QString::fromLatin1(what) + QStringLiteral(": ")
            + QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        return message;
    };
    for (const ZipItem &item : items) {
        const QByteArray name = item.name.toUtf8();
        zip_int64_t index = -1;
        if (item.folder) {
            // A folder entry carries no data, so item.data is never read for it.
            index = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                return fail("zip_dir_add");
            continue;
        }
        // libzip reads the buffer at zip_close: give it its own copy (an empty entry needs none:
        // libzip would not free a zero-length buffer).
        void *copy = item.data.isEmpty() ? nullptr : malloc(static_cast<size_t>(item.data.size()));
        if (copy)
            memcpy(copy, item.data.constData(), static_cast<size_t>(item.data.size()));
        zip_source_t *src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(item.data.size()), copy ? 1 : 0);
        // The source was not made, so the copy never passed to libzip and is still ours to free.
        if (!src) {
            free(copy);
            return fail("zip_source_buffer");
        }
        index = zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A source that zip_file_add refused still belongs to the caller. Only an added source
            // is owned and freed by the archive.
            zip_source_free(src);
            return fail("zip_file_add");
        }
        if (store && zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0)
            return fail("zip_set_file_compression");
        if (crypt != ZipCrypt::None) {
            // Any crypt other than Aes256 that reaches this point is TradPkware.
            const zip_uint16_t method = crypt == ZipCrypt::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
            // Every file entry gets the same password; folder entries are never encrypted.
            if (zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), method, password.constData()) != 0)
                return fail("zip_file_set_encryption");
        }
    }
    // Data is copied, compressed and encrypted only here, so failures from the buffers or the
    // encryption surface at this point. A failed close leaves the handle open, which is why fail
    // can still discard it.
    if (zip_close(za) != 0)
        return fail("zip_close");
    return {};
}

QString runInfoZip(const QString &workDir, const QString &archivePath, const QByteArray &password,
                   const QStringList &paths)
{
    QProcess zip;
    zip.setWorkingDirectory(workDir);
    zip.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-r")};
    if (!password.isEmpty())
        args << QStringLiteral("-P") << QString::fromLatin1(password);
    args << archivePath << paths;
    zip.start(QStringLiteral("zip"), args);
    // The wait is capped at 60 seconds; a timeout is reported with QProcess's error text.
    if (!zip.waitForFinished(60000))
        return QStringLiteral("zip did not finish: ") + zip.errorString();
    // The channels are merged, so readAll returns stdout and stderr together.
    if (zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0)
        return QStringLiteral("zip failed: ") + QString::fromLocal8Bit(zip.readAll());
    return {};
}

bool writeTestFile(const QString &path, const QByteArray &data)
{
    // The result of mkpath is ignored; a folder that could not be made shows up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when every byte was written, and so always true for empty data.
    return f.write(data) == data.size();
}

bool writeTestFileNamedInBytes(const QString &folder, const QByteArray &relative, const QByteArray &data)
{
    if (!QDir().mkpath(folder))
        return false;
    // From here on the path stays bytes, so the parts of relative are appended unchanged and never
    // decoded.
    QByteArray path = QFile::encodeName(folder);
    const QList<QByteArray> parts = relative.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // For folder "/t" and relative "a/b.txt" this builds "/t/a" and then "/t/a/b.txt". Only
        // the parts before the last are made as folders.
        path += '/' + parts.at(i);
        if (i + 1 < parts.size()) {
            // A folder that already exists is accepted; any other mkdir error stops the write.
            if (::mkdir(path.constData(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A single write call is made; a short write counts as failure.
    const bool written = ::write(fd, data.constData(), size_t(data.size())) == data.size();
    // close runs before written is tested, so the descriptor is released even after a short write.
    return ::close(fd) == 0 && written;
}

QByteArray readTestFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    // An empty file can read back as a null array. It becomes an empty non-null one, so that null
    // keeps meaning "could not be read".
    if (data.isNull())
        data = QByteArray("");
    return data;
}

QStringList listTree(const QString &root)
{
    QStringList names;
    const QDir base(root);
    // Hidden and System bring in dot files and entries such as symbolic links that the default
    // filter would skip.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // For root "/t" and the entry "/t/a/b" this gives "a/b"; a folder "/t/a" becomes "a/".
        QString rel = base.relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            rel += QLatin1Char('/');
        names.append(rel);
    }
    // Sorting makes the list independent of the iterator's order.
    names.sort();
    return names;
}

}  // namespace zvntest
