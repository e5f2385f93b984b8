/*
 * Turns an address of the local scheme into a path on this machine and builds the HTML listing of
 * a folder. localPathOf accepts a one-character host only when it names a drive, rejects a decoded
 * NUL, and resolves dot segments itself. folderListingHtml sorts the entries, escapes every shown
 * name, and links each entry by its percent-encoded name relative to the page.
 */
#include "portal/core/LocalAddress.h"

#include "platform/LocalFiles.h"

#include <QStringList>
#include <QLocale>

#include <algorithm>

namespace zvn::portal {

QString localPathOf(const QUrl &url)
{
    const QString host = url.host();
    if (host.size() != 1)
        return QString();
    const QString root = platform::driveRoot(host.at(0));
    if (root.isEmpty())
        return QString();
    const QString path = url.path(QUrl::FullyDecoded);
    // Checked after full decoding, so an encoded "%00" is caught too.
    if (path.contains(QChar(0)))
        return QString();
    // "." and ".." are resolved here, and ".." never climbs above the drive's root.
    QStringList parts;
    // Example: "/a/../../b/./c" keeps "a", drops it, ignores the second ".." on an empty list,
    // skips ".", and ends as the root followed by "b/c".
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != QLatin1String("."))
            parts.append(part);
    }
    return root + parts.join(QLatin1Char('/'));
}

namespace {

QString sizeText(qint64 bytes)
{
    // The C locale keeps the decimal point fixed whatever the system locale. The traditional
    // format counts in units of 1024.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString link(const QString &name, bool folder)
{
    // Only unreserved characters stay unencoded, so "/", "?", "#" or ":" in a name cannot make the
    // link leave this folder or name another address.
    QString target = QString::fromLatin1(QUrl::toPercentEncoding(name));
    if (folder)
        target += QLatin1Char('/');
    return target;
}

}  // namespace

QByteArray folderListingHtml(const QString &addressPath, QList<ListingEntry> entries)
{
    // Folders come before files. Within each group, names compare case-insensitively, and a
    // case-sensitive comparison breaks ties, so "A" and "a" always sort the same way.
    std::sort(entries.begin(), entries.end(), [](const ListingEntry &a, const ListingEntry &b) {
        if (a.folder != b.folder)
            return a.folder;
        const int byName = a.name.compare(b.name, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.name < b.name;
    });

    const QString title = addressPath.toHtmlEscaped();
    QString html;
    html += QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
        "<style>body{font-family:\"Microsoft YaHei\",\"WenQuanYi Micro Hei\",sans-serif;margin:24px;color:#1b2b3a}"
        "h1{font-size:18px;font-weight:normal;margin:0 0 12px}table{border-collapse:collapse}"
        "td{padding:3px 18px 3px 0}td.n{text-align:right;color:#5a6b7a}a{color:#1d63a8;text-decoration:none}"
        "a:hover{text-decoration:underline}</style></head>\n<body><h1>%1</h1>\n<table>\n")
                .arg(title);
    // The root listing gets no link to a parent folder.
    if (addressPath != QLatin1String("/"))
        html += QStringLiteral("<tr><td><a href=\"../\">..</a></td><td></td><td></td></tr>\n");
    for (const ListingEntry &entry : entries) {
        const QString shown = entry.name.toHtmlEscaped() + (entry.folder ? QStringLiteral("/") : QString());
        // Folders show no size, and an invalid modification time leaves its cell empty.
        html += QStringLiteral("<tr><td><a href=\"%1\">%2</a></td><td class=\"n\">%3</td><td class=\"n\">%4</td></tr>\n")
                    .arg(link(entry.name, entry.folder), shown,
                         entry.folder ? QString() : sizeText(entry.size),
                         entry.modified.isValid() ? entry.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                  : QString());
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html.toUtf8();
}

}  // namespace zvn::portal
