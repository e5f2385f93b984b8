// What a folder tree holds, to compare before and after a run: every entry by its path relative
// to the root, with a file's bytes, a link's target or the mark of a folder. Links are not
// followed.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace zvntest {

using TreeSnapshot = QMap<QString, QByteArray>;

// The entries under root (root itself not included).
TreeSnapshot snapshotTree(const QString &root);

// The entries of after that differ from before, were added or went missing, by path.
QStringList treeChanges(const TreeSnapshot &before, const TreeSnapshot &after);

// Copies every file under from (hidden ones too) to the same place under to.
void copyTree(const QString &from, const QString &to);

}  // namespace zvntest
