/*
 * Splits, joins and normalises path texts and creates or removes folders through the platform
 * layer. fileNamePart and folderPart both cut at lastSeparator, so they treat "/" and "\" alike
 * and together rebuild the whole path. fJoinPath and relativeInside convert to "/" first, and
 * fDeleteDirectory calls itself for each real sub-folder.
 */
#include "common/Paths.h"

#include "platform/Files.h"

#include <QStringList>

namespace zvn {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Gives the index of the last "/" or "\", or -1 when there is none. Callers add 1, so with no
// separator fileNamePart("a") is "a" and folderPart("a") is empty.
qsizetype lastSeparator(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i)))
            return i;
    }
    return -1;
}

bool isDriveQualified(const QString &component)
{
    return component.size() >= 2 && component.at(1) == QLatin1Char(':') && component.at(0).unicode() < 0x80
           && component.at(0).isLetter();
}

}  // namespace

QString fileNamePart(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString folderPart(const QString &path)
{
    return path.left(lastSeparator(path) + 1);
}

QString fTrimPathHead(const QString &path)
{
    if (!path.isEmpty() && isSeparator(path.at(0)))
        return path.mid(1);
    return path;
}

// Example: "C:\App" and "\bin\x.exe" become "C:/App/" and "bin/x.exe", giving "C:/App/bin/x.exe".
QString fJoinPath(const QString &folder, const QString &relative)
{
    QString base = platform::toInternalPath(folder);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + fTrimPathHead(platform::toInternalPath(relative));
}

bool forceFolder(const QString &folder)
{
    return platform::folderExists(folder) || platform::createFolders(folder);
}

void pForceFileDir(const QString &filePath)
{
    const QString folder = folderPart(filePath);
    if (!folder.isEmpty())
        forceFolder(folder);
}

bool fDeleteDirectory(const QString &folder)
{
    QString path = platform::toInternalPath(folder);
    // An empty text is refused before the added "/" would turn it into the root "/".
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QStringList entries = platform::folderEntries(path);
    for (const QString &name : entries) {
        const QString entry = path + name;
        // A file or a link (also a link to a folder, whose target is left alone) is deleted;
        // only a real folder is descended into.
        if (platform::deleteFile(entry))
            continue;
        if (platform::folderExists(entry))
            fDeleteDirectory(entry);
    }
    platform::removeFolder(path);
    // Success is judged by the path being gone, so a folder kept by an entry that could not be
    // deleted gives false.
    return !platform::pathExists(path);
}

std::optional<QString> relativeInside(const QString &relative)
{
    // Tested on the raw text, so a leading "\" counts as rooted as well as "/", which also covers
    // "//server/x".
    if (relative.isEmpty() || isSeparator(relative.at(0)) || relative.contains(QChar(0)))
        return std::nullopt;
    const QStringList components = platform::toInternalPath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!components.isEmpty() && isDriveQualified(components.first()))
        return std::nullopt;
    QStringList kept;
    for (const QString &component : components) {
        if (component == QLatin1String("."))
            continue;
        // Example: "a/./b/../c" gives "a/c", while "a/../../b" runs out of components at the
        // second ".." and is refused.
        if (component == QLatin1String("..")) {
            if (kept.isEmpty())
                return std::nullopt;
            kept.removeLast();
            continue;
        }
        kept.append(component);
    }
    // "./C:x" and "a/../C:x" are drive-qualified too once worked out.
    if (kept.isEmpty() || isDriveQualified(kept.first()))
        return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

}  // namespace zvn
