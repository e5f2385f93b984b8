// Entry names of patch archives: the check that keeps a path inside its folder, then whole
// archives with those names through the updater's extraction, which must write nothing outside
// its destination folder. Each input line is one entry name (a name ending in "/" is a folder).
#include "common/Paths.h"
#include "fuzz/FuzzSupport.h"
#include "updater/core/Archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <zip.h>

namespace {

constexpr int kMaxEntries = 8;

// The properties of a checked relative path.
void checkRelative(const QString &name)
{
    const std::optional<QString> relative = zvn::relativeInside(name);
    if (!relative)
        return;
    if (relative->isEmpty() || relative->startsWith(QLatin1Char('/')) || relative->contains(QLatin1Char('\\'))
        || relative->contains(QChar(0)))
        zvnfuzz::fail("an unsafe path passed the check", *relative);
    if (relative->size() >= 2 && relative->at(1) == QLatin1Char(':') && relative->at(0).unicode() < 0x80
        && relative->at(0).isLetter())
        zvnfuzz::fail("a drive-qualified path passed the check", *relative);
    for (const QString &part : relative->split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            zvnfuzz::fail("a checked path keeps an empty, \".\" or \"..\" part", *relative);
    }
    if (zvn::relativeInside(*relative) != relative)
        zvnfuzz::fail("checking a checked path changes it", *relative);
}

// Writes an archive holding these names (duplicates and names libzip refuses are left out).
bool writeArchive(const QString &path, const QList<QByteArray> &names)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const QByteArray &name : names) {
        static const char kContent[] = "patch file";
        zip_source_t *source = zip_source_buffer(za, kContent, sizeof kContent - 1, 0);
        if (!source)
            continue;
        if (zip_file_add(za, name.constData(), source, 0) < 0)
            zip_source_free(source);
    }
    return zip_close(za) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    zvnfuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> names;
    for (const QByteArray &line : zvnfuzz::bytesOf(data, size).split('\n')) {
        checkRelative(QString::fromUtf8(line));
        if (names.size() < kMaxEntries && !line.isEmpty() && !line.contains('\0'))
            names.append(line);
    }
    if (names.isEmpty())
        return 0;

    // root/archive.zip, unpacked into root/a/b/dest/: nothing may appear anywhere else.
    const QString root = zvnfuzz::scratchFolder() + QStringLiteral("zip/");
    const QString archive = root + QStringLiteral("archive.zip");
    const QString dest = root + QStringLiteral("a/b/dest/");
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    if (!writeArchive(archive, names))
        return 0;
    zvn::upd::fUnZipFile(archive, QString(), dest);

    QDirIterator it(zvnfuzz::scratchFolder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString found = it.next();
        const QFileInfo info(found);
        if (info.isSymLink())
            zvnfuzz::fail("the extraction made a link", found);
        const QString path = info.isDir() ? found + QLatin1Char('/') : found;
        if (path == archive || dest.startsWith(path) || path.startsWith(dest))  // dest, its parents, inside
            continue;
        zvnfuzz::fail("the extraction wrote outside its folder", found);
    }
    return 0;
}
