#include "updater/core/Archive.h"

#include "common/Paths.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <zip.h>

#include <memory>
#include <vector>

namespace zvn::upd {

namespace {

// Bytes read from an entry and written to disk per step: the memory used does not grow with
// the size of the archive or of its entries.
constexpr qint64 kChunkSize = 256 * 1024;
// Within a large entry the window is kept alive every few megabytes.
constexpr qint64 kPumpEveryBytes = 8 * 1024 * 1024;

struct ZipCloser {
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

// One entry of the archive, checked and mapped into the destination folder.
struct Entry {
    zip_uint64_t index = 0;
    bool isFolder = false;
    QString relative;   // "/"-separated, no ".", ".." or empty components
    QString target;     // destination folder + relative
    QString staged;     // temporary file the content is written to first
    qint64 size = -1;   // uncompressed size, -1 when the archive does not say
    QDateTime modified;
};

// Streams one entry into entry.staged. False on a wrong password, corrupt data (libzip checks
// the CRC once the last byte has been read), a short entry or a disk error.
bool stageEntry(zip_t *za, const Entry &entry, std::vector<char> &buffer, const Pump &pump)
{
    ZipFileHandle zf(zip_fopen_index(za, entry.index, 0));
    if (!zf)
        return false;

    QFile out(entry.staged);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    qint64 total = 0;
    qint64 sincePump = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.data(), n) != n)
            return false;
        total += n;
        sincePump += n;
        if (sincePump >= kPumpEveryBytes) {
            sincePump = 0;
            pumpEvents(pump);
        }
    }
    if (entry.size >= 0 && total != entry.size)
        return false;
    if (zip_fclose(zf.release()) != 0)
        return false;
    if (!out.flush())
        return false;
    if (entry.modified.isValid())
        out.setFileTime(entry.modified, QFileDevice::FileModificationTime);
    out.close();
    return out.error() == QFileDevice::NoError;
}

void removeStaged(const std::vector<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (!entry.isFolder && !entry.staged.isEmpty())
            QFile::remove(entry.staged);
    }
}

}  // namespace

bool fUnZipFile(const QString &archivePath, const QString &password, const QString &destFolder, const Pump &pump)
{
    if (!platform::fileExists(archivePath))
        return false;

    int openError = 0;
    const QByteArray archiveName = QFile::encodeName(platform::resolvePath(archivePath));
    ZipHandle za(zip_open(archiveName.constData(), ZIP_RDONLY, &openError));
    if (!za)
        return false;

    if (!password.isEmpty()) {
        const QByteArray pw = platform::toAnsi(password);
        if (zip_set_default_password(za.get(), pw.constData()) != 0)
            return false;
    }

    QString dest = platform::toInternalPath(destFolder);
    if (!dest.endsWith(QLatin1Char('/')))
        dest += QLatin1Char('/');

    // Every name is checked before anything is written: one unsafe entry refuses the archive.
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        return false;
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return false;
        // Both "\" and "/" separate folders; a name that is unsafe (absolute, drive-qualified or
        // climbing out) refuses the archive.
        const QString name = QString::fromUtf8(st.name);
        const std::optional<QString> relative = relativeInside(name);
        if (!relative)
            return false;
        Entry entry;
        entry.index = i;
        entry.relative = *relative;
        entry.isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'));
        entry.target = dest + entry.relative;
        if (st.valid & ZIP_STAT_SIZE)
            entry.size = static_cast<qint64>(st.size);
        if (st.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime));
        entries.push_back(entry);
    }

    // The folders of all entries, stored folders included, exist before the first file.
    if (!platform::createFolders(dest))
        return false;
    for (const Entry &entry : entries) {
        const QString folder = entry.isFolder ? entry.target : folderPart(entry.target);
        if (!platform::folderExists(folder) && !platform::createFolders(folder))
            return false;
    }

    // Contents go to temporary files beside their targets; only when every entry has been read
    // completely and verified do they take their real names, so a wrong password, corrupt data
    // or a full disk leaves no truncated file under a real name.
    std::vector<char> buffer(static_cast<size_t>(kChunkSize));
    for (Entry &entry : entries) {
        if (entry.isFolder)
            continue;
        const QString folder = platform::resolvePath(folderPart(entry.target));
        entry.staged = folder + QLatin1Char('.') + fileNamePart(entry.target)
            + QStringLiteral(".%1.zvnpart").arg(entry.index);
        if (!stageEntry(za.get(), entry, buffer, pump)) {
            removeStaged(entries);
            return false;
        }
        pumpEvents(pump);
    }

    for (size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        if (entry.isFolder)
            continue;
        if (!platform::moveFile(entry.staged, entry.target)) {
            removeStaged(std::vector<Entry>(entries.begin() + static_cast<std::ptrdiff_t>(i), entries.end()));
            return false;
        }
        entry.staged.clear();
    }
    return true;
}

}  // namespace zvn::upd
