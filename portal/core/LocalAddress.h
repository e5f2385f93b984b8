// Addresses of the portal's own scheme "local": local://<drive letter>/<path> names a file or a
// folder of this machine. A file is served as it is, a folder as a listing page.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

namespace zvn::portal {

inline constexpr char kLocalScheme[] = "local";

// The path that a local address names: the drive's root + the decoded path, with "." and ".."
// resolved inside the drive. Empty when the host is not a single letter naming a drive here, or
// when the path holds a NUL character.
QString localPathOf(const QUrl &url);

struct ListingEntry {
    QString name;
    bool folder = false;
    qint64 size = 0;
    QDateTime modified;
};

// The listing page of a folder shown at addressPath (the decoded path of its address, ending in
// "/"): a link per entry, folders first, each group by name. Every name is HTML-escaped and every
// link is the percent-encoded name, so a name can never become markup, script or another address.
QByteArray folderListingHtml(const QString &addressPath, QList<ListingEntry> entries);

}  // namespace zvn::portal
