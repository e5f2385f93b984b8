// Making a patch archive: the patch folder (UpdateList.lst and the files it names) packed under
// one top-level folder named like the patch, every entry encrypted with the archive password.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zvn::patch {

enum class Encryption {
    TraditionalPkware,  // what the clients' peers expect
    Aes256,
};

struct BuildOptions {
    QString sourceFolder;  // holds UpdateList.lst
    QString archivePath;   // its file name up to the first "." is the patch name
    QByteArray password;
    Encryption encryption = Encryption::TraditionalPkware;
};

struct BuildResult {
    bool ok = false;
    QString error;
    QString patchName;
    int files = 0;
    int folders = 0;
    qint64 archiveSize = 0;
};

// The patch name the updater derives from an archive file name: the file-name part up to its
// first "." (empty when there is none before it).
QString patchNameOf(const QString &archivePath);

// Problems of UpdateList.lst in the folder that would make the deployment fail on clients:
// a missing list, copy entries without a target or whose source is not in the folder, database
// scripts that are not in the folder, a new updater announced but not carried. Empty when none.
QStringList checkUpdateList(const QString &sourceFolder);

// Writes the archive (replacing an existing file only once the new one is complete).
BuildResult buildPatchArchive(const BuildOptions &options);

}  // namespace zvn::patch
