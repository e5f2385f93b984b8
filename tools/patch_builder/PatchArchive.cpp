/*
 * Checks a patch folder's UpdateList.lst and packs the folder into an encrypted zip archive.
 * patchNameOf derives the patch name from the archive file name, and buildPatchArchive uses that
 * name both to reject unusable archive names and as the top-level folder that every entry is
 * placed under. checkUpdateList only reads the list through the ini helpers and reports problems
 * as text; the build does not call it. The build validates its options, collects and sorts the
 * folder's entries, then adds them to a libzip archive that reaches the disk only at zip_close.
 */
#include "tools/patch_builder/PatchArchive.h"

#include "common/IniFile.h"
#include "common/TextUtil.h"
#include "platform/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace zvn::patch {

namespace {

// Strips one leading "\" or "/", so a list path such as "\bin\a.dll" is joined below the folder
// instead of being read as a root path.
QString withoutLeadingSeparator(const QString &path)
{
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/')))
        return path.mid(1);
    return path;
}

QString libzipError(zip_t *za)
{
    return QString::fromUtf8(zip_strerror(za));
}

}  // namespace

QString patchNameOf(const QString &archivePath)
{
    // Example: "out/p17.full.zip" gives "p17.full.zip" and then "p17"; a file name starting with
    // "." gives an empty patch name.
    const QString fileName = platform::toInternalPath(archivePath).section(QLatin1Char('/'), -1);
    return fileName.section(QLatin1Char('.'), 0, 0);
}

QStringList checkUpdateList(const QString &sourceFolder)
{
    QStringList problems;
    QString folder = platform::toInternalPath(sourceFolder);
    // Ensures one "/" separates the folder from each relative path joined to it below.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString list = folder + QStringLiteral("UpdateList.lst");
    if (!platform::fileExists(list))
        return {QStringLiteral("%1 is missing").arg(list)};

    auto inFolder = [&folder](const QString &relative) {
        return platform::fileExists(folder + platform::toInternalPath(withoutLeadingSeparator(relative)));
    };

    // Each section's cnt gives the number of numbered keys, copy1 up to copyN; a missing section
    // or cnt reads as 0, and nothing in it is checked.
    const int copies = ini::readInteger(list, QStringLiteral("copy"), QStringLiteral("cnt"), 0);
    for (int i = 1; i <= copies; ++i) {
        const QString key = QStringLiteral("copy%1").arg(i);
        const QString value = ini::readString(list, QStringLiteral("copy"), key, QString());
        // Empty or missing numbered entries are skipped, not reported.
        if (value.isEmpty())
            continue;
        // The part before the "-" must exist in the patch folder, and a second, non-empty part is
        // required as the target.
        const QStringList parts = fSplitDelimited(value, QLatin1Char('-'));
        if (parts.size() < 2 || parts.at(1).isEmpty())
            problems << QStringLiteral("[copy] %1=%2 has no target (a path holding \"-\" or blanks must be quoted)")
                            .arg(key, value);
        else if (!inFolder(parts.at(0)))
            problems << QStringLiteral("[copy] %1: %2 is not in the patch folder").arg(key, parts.at(0));
    }
    const int moves = ini::readInteger(list, QStringLiteral("move"), QStringLiteral("cnt"), 0);
    for (int i = 1; i <= moves; ++i) {
        const QString key = QStringLiteral("move%1").arg(i);
        const QString value = ini::readString(list, QStringLiteral("move"), key, QString());
        // Move entries are checked only for having a target; their source is not looked up in the
        // folder.
        if (!value.isEmpty() && fSplitDelimited(value, QLatin1Char('-')).size() < 2)
            problems << QStringLiteral("[move] %1=%2 has no target").arg(key, value);
    }
    const int scripts = ini::readInteger(list, QStringLiteral("upddb"), QStringLiteral("cnt"), 0);
    for (int i = 1; i <= scripts; ++i) {
        const QString key = QStringLiteral("upddb%1").arg(i);
        // Script names are trimmed before the lookup, so blanks around them in the list do not
        // produce a problem.
        const QString value = ini::readString(list, QStringLiteral("upddb"), key, QString()).trimmed();
        if (!value.isEmpty() && !inFolder(value))
            problems << QStringLiteral("[upddb] %1: %2 is not in the patch folder").arg(key, value);
    }
    // Only updateEx=1 requires the new updater in the folder; any other value or a missing key
    // asks for nothing.
    if (ini::readInteger(list, QStringLiteral("update"), QStringLiteral("updateEx"), 0) == 1
        && !inFolder(QStringLiteral("ZvnCntUpdNew.exe")))
        problems << QStringLiteral("[update] updateEx=1 but ZvnCntUpdNew.exe is not in the patch folder");
    return problems;
}

// Returns with ok false and error set at the first failure; the counts then hold what was added
// before it.
BuildResult buildPatchArchive(const BuildOptions &options)
{
    BuildResult result;
    result.patchName = patchNameOf(options.archivePath);
    // The name becomes the top-level folder in the archive, so an empty one is refused before
    // anything is written.
    if (result.patchName.isEmpty()) {
        result.error = QStringLiteral("the archive name %1 gives no patch name (the part before the first \".\")")
                           .arg(options.archivePath);
        return result;
    }
    if (options.password.isEmpty()) {
        result.error = QStringLiteral("the archive password is empty");
        return result;
    }
    const QFileInfo source(options.sourceFolder);
    if (!source.isDir()) {
        result.error = QStringLiteral("%1 is not a folder").arg(options.sourceFolder);
        return result;
    }
    // The canonical path resolves links and "..", so the inside check compares real locations. The
    // added "/" stops "/a/patch2" from matching the root "/a/patch/".
    const QString sourceRoot = source.canonicalFilePath() + QLatin1Char('/');
    const QString archiveAbsolute = QFileInfo(options.archivePath).absoluteFilePath();
    // This is empty when the archive's folder does not exist yet, and the inside check below is
    // then skipped.
    const QString archiveFolder = QFileInfo(QFileInfo(archiveAbsolute).absolutePath()).canonicalFilePath();
    if (!archiveFolder.isEmpty() && (archiveFolder + QLatin1Char('/')).startsWith(sourceRoot)) {
        result.error = QStringLiteral("the archive must not be written inside the patch folder");
        return result;
    }

    QStringList files;
    QStringList folders;
    // Hidden and system entries are included so the archive carries everything in the folder.
    // Relative paths are cut after the canonical root and its "/".
    QDirIterator it(sourceRoot, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = it.filePath().mid(sourceRoot.size());
        // Entries that are neither a folder nor a file, such as a link to nothing, are left out.
        if (it.fileInfo().isDir())
            folders << relative;
        else if (it.fileInfo().isFile())
            files << relative;
    }
    // Sorting makes the entry order repeatable and puts each folder before its subfolders, since
    // "a" sorts before "a/b".
    folders.sort();
    files.sort();

    // Creates the archive's folder when it is missing, so the file can be written there at
    // zip_close.
    QDir().mkpath(QFileInfo(archiveAbsolute).absolutePath());
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file exists, but nothing on disk
    // changes before zip_close.
    zip_t *za = zip_open(QFile::encodeName(archiveAbsolute).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        result.error = QStringLiteral("cannot create %1: %2").arg(archiveAbsolute, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return result;
    }
    // zip_discard frees the archive without writing it, so an existing file at the target stays as
    // it was.
    auto fail = [&](const QString &what) {
        result.error = what + QStringLiteral(": ") + libzipError(za);
        zip_discard(za);
        return result;
    };

    const QString top = result.patchName + QLatin1Char('/');
    // Entry names are UTF-8 with the patch name in front; for patch "p17", a file "bin/a.dll"
    // becomes "p17/bin/a.dll".
    if (zip_dir_add(za, top.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        return fail(QStringLiteral("cannot add %1").arg(top));
    for (const QString &folder : folders) {
        const QString name = top + folder + QLatin1Char('/');
        if (zip_dir_add(za, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
            return fail(QStringLiteral("cannot add %1").arg(name));
        // The folder count leaves out the top-level folder.
        ++result.folders;
    }
    const zip_uint16_t method =
        options.encryption == Encryption::Aes256 ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
    for (const QString &file : files) {
        const QString name = top + file;
        // Read from disk while the archive is written: memory stays flat for large patches.
        zip_source_t *src = zip_source_file(za, QFile::encodeName(sourceRoot + file).constData(), 0, -1);
        if (!src)
            return fail(QStringLiteral("cannot read %1").arg(sourceRoot + file));
        const zip_int64_t index = zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add rejected still belongs to the caller and is freed here;
            // once it is added, libzip owns it.
            zip_source_free(src);
            return fail(QStringLiteral("cannot add %1").arg(name));
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // Compression level 0 asks libzip for its default deflate level. The password is passed as
        // QByteArray data, which is NUL-terminated.
        if (zip_set_file_compression(za, entry, ZIP_CM_DEFLATE, 0) != 0
            || zip_file_set_encryption(za, entry, method, options.password.constData()) != 0)
            return fail(QStringLiteral("cannot set up %1").arg(name));
        ++result.files;
    }
    // libzip writes a temporary file beside the target and renames it when everything is in.
    if (zip_close(za) != 0)
        return fail(QStringLiteral("cannot write %1").arg(archiveAbsolute));
    // The size is read from the finished file on disk.
    result.archiveSize = QFileInfo(archiveAbsolute).size();
    result.ok = true;
    return result;
}

}  // namespace zvn::patch
