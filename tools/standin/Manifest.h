// The stand-in's list of published patches: a JSON Lines file, one patch object per line.
//
//   {"sjblb_no":"2","sjblb_mc":"组件升级","downuri":"patches/P1.zip","khdsjb_mc":"P1.zip",
//    "khdsjb_fbsj":"201401010000","khdsjb_sm":"Fixes"}
//
// Blank lines and lines starting with "#" are skipped; a missing member reads as an empty text.
// An optional "size" gives the archive size when the archive file is not in the root folder.
// Adding a patch is appending one line; nothing else in the file changes.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zvn::standin {

struct ManifestEntry {
    QString sjblb_no;
    QString sjblb_mc;
    QString downuri;
    QString khdsjb_mc;
    QString khdsjb_fbsj;
    QString khdsjb_sm;
    std::optional<qint64> size;  // only when the line gives one
    int line = 0;                // 1-based line number in the file (0 when not read from a file)
};

struct Manifest {
    QList<ManifestEntry> entries;
    QString error;  // empty when the whole file was read
};

// A missing file is an empty list. A line that is not a JSON object sets error (naming the line).
Manifest readManifest(const QString &path);

// The line for one entry, without the line break (compact JSON, UTF-8).
QByteArray manifestLine(const ManifestEntry &entry);
// Appends one entry, creating the file when missing. False when the file cannot be written.
bool appendManifestEntry(const QString &path, const ManifestEntry &entry);

}  // namespace zvn::standin
