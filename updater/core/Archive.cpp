#include "updater/core/Archive.h"

#include "common/Paths.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zvn::upd {

namespace {

// Bytes read from an entry and written to disk per step: the memory used does not grow with
// the size of the archive or of its entries.
constexpr qint64 kChunkSize = 256 * 1024;
// At most this many entries are unpacked at once, each by a worker with its own archive handle.
constexpr int kMaxWorkers = 4;
// While the workers run, the window is kept alive this often.
constexpr std::chrono::milliseconds kPumpInterval(40);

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

// Opens the archive read-only with the password set; null when it cannot be opened.
ZipHandle openArchive(const QByteArray &fileName, const QByteArray &password)
{
    int openError = 0;
    ZipHandle za(zip_open(fileName.constData(), ZIP_RDONLY, &openError));
    if (za && !password.isEmpty() && zip_set_default_password(za.get(), password.constData()) != 0)
        za.reset();
    return za;
}

// The entry's name. Stored in UTF-8 when the archive says so (the UTF-8 flag, or an Info-ZIP
// Unicode path field, which libzip reads in its place) or when its bytes are valid UTF-8;
// otherwise in the ANSI code page of the Windows system that made the patch, code page 936.
// Code page 437, which the ZIP format names for unflagged names, is never assumed: no patch
// maker's system uses it.
std::optional<QString> entryName(zip_t *za, zip_uint64_t index)
{
    const char *raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    // Equal to the raw name exactly when the name is flagged UTF-8 or plain ASCII; libzip
    // converts every other name from code page 437.
    const char *strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
    if (!raw || !strict)
        return std::nullopt;
    if (qstrcmp(raw, strict) == 0)
        return QString::fromUtf8(raw);
    return platform::fromAnsi(QByteArray(raw));
}

// Streams one entry into entry.staged. False on a wrong password, corrupt data (libzip checks
// the CRC once the last byte has been read), a short entry, a disk error, or when stop is set.
bool stageEntry(zip_t *za, const Entry &entry, std::vector<char> &buffer, const std::atomic<bool> &stop)
{
    ZipFileHandle zf(zip_fopen_index(za, entry.index, 0));
    if (!zf)
        return false;

    QFile out(entry.staged);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    qint64 total = 0;
    for (;;) {
        if (stop.load(std::memory_order_relaxed))
            return false;
        const zip_int64_t n = zip_fread(zf.get(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer.data(), n) != n)
            return false;
        total += n;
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

// Unpacks the files into their staged names with several workers, each with an archive handle
// of its own, taking the next entry in archive order when it is free. The calling (window)
// thread only keeps the window alive until the last worker is done. False when any entry
// failed; the others then stop at their next chunk.
bool stageFiles(const QByteArray &archiveName, const QByteArray &password, const std::vector<Entry *> &files,
                const Pump &pump)
{
    if (files.empty())
        return true;
    const int workers = std::clamp(QThread::idealThreadCount(), 1, std::min<int>(kMaxWorkers, int(files.size())));

    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    int running = workers;

    const auto work = [&] {
        try {
            ZipHandle za = openArchive(archiveName, password);
            std::vector<char> buffer(static_cast<size_t>(kChunkSize));
            while (za && !failed.load()) {
                const size_t i = next.fetch_add(1);
                if (i >= files.size())
                    break;
                if (!stageEntry(za.get(), *files[i], buffer, failed))
                    failed.store(true);
            }
            if (!za)
                failed.store(true);
        } catch (...) {
            failed.store(true);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
    };

    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work);

    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
        if (finished.wait_for(lock, kPumpInterval, [&] { return running == 0; }))
            break;
        lock.unlock();
        pumpEvents(pump);
        lock.lock();
    }
    lock.unlock();
    for (std::thread &t : threads)
        t.join();
    return !failed.load();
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

    const QByteArray archiveName = QFile::encodeName(platform::resolvePath(archivePath));
    const QByteArray pw = platform::toAnsi(password);
    ZipHandle za = openArchive(archiveName, pw);
    if (!za)
        return false;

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
        if (zip_stat_index(za.get(), i, 0, &st) != 0)
            return false;
        const std::optional<QString> name = entryName(za.get(), i);
        if (!name)
            return false;
        // Both "\" and "/" separate folders; a name that is unsafe (absolute, drive-qualified or
        // climbing out) refuses the archive.
        const std::optional<QString> relative = relativeInside(*name);
        if (!relative)
            return false;
        Entry entry;
        entry.index = i;
        entry.relative = *relative;
        entry.isFolder = name->endsWith(QLatin1Char('/')) || name->endsWith(QLatin1Char('\\'));
        entry.target = dest + entry.relative;
        if (st.valid & ZIP_STAT_SIZE)
            entry.size = static_cast<qint64>(st.size);
        if (st.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime));
        entries.push_back(entry);
    }
    za.reset();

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
    std::vector<Entry *> files;
    for (Entry &entry : entries) {
        if (entry.isFolder)
            continue;
        const QString folder = platform::resolvePath(folderPart(entry.target));
        entry.staged = folder + QLatin1Char('.') + fileNamePart(entry.target)
            + QStringLiteral(".%1.zvnpart").arg(entry.index);
        files.push_back(&entry);
    }
    if (!stageFiles(archiveName, pw, files, pump)) {
        removeStaged(entries);
        return false;
    }
    pumpEvents(pump);

    // The staged files take their names in archive order (a later entry of the same name wins).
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
