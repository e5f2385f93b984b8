/*
 * Records a folder tree as a sorted map from relative path to a tagged value, compares two such
 * maps, and copies one tree's files into another. The tags "file:", "link:", "folder" and
 * "unreadable" keep a file whose bytes read "folder" from matching a folder.
 */
#include "tests/support/TreeSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zvntest {

TreeSnapshot snapshotTree(const QString &root)
{
    TreeSnapshot snapshot;
    // With a trailing "/" on base, mid(base.size()) yields paths such as "sub/a.txt" without a
    // leading slash.
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    QDirIterator it(base, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = path.mid(base.size());
        // Links are checked before isDir, which follows them, so a link to a folder is recorded as
        // a link; the iterator does not descend into it.
        if (info.isSymLink()) {
            snapshot.insert(relative, "link:" + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            snapshot.insert(relative, "folder");
        } else {
            QFile file(path);
            snapshot.insert(relative, file.open(QIODevice::ReadOnly) ? "file:" + file.readAll() : "unreadable");
        }
    }
    return snapshot;
}

QStringList treeChanges(const TreeSnapshot &before, const TreeSnapshot &after)
{
    QStringList changes;
    // Missing and changed paths come first in before's sorted order, then added ones in after's;
    // identical snapshots give an empty list.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()))
            changes << QStringLiteral("missing ") + it.key();
        else if (after.value(it.key()) != it.value())
            changes << QStringLiteral("changed ") + it.key();
    }
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        if (!before.contains(it.key()))
            changes << QStringLiteral("added ") + it.key();
    }
    return changes;
}

void copyTree(const QString &from, const QString &to)
{
    const QString source = from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/');
    const QString target = to.endsWith(QLatin1Char('/')) ? to : to + QLatin1Char('/');
    // Only files are copied, so empty folders are not recreated, and QFile::copy leaves a file
    // already at the target unchanged.
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = target + file.mid(source.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(file, copy);
    }
}

}  // namespace zvntest
