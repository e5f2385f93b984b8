/*
 * Answers the engine's requests for the local scheme: only GET is served, the address is mapped to
 * a file path by localPathOf, and openEntry decides what the path is. A folder gets an HTML
 * listing, after a redirect that gives its address a trailing slash. A file is streamed with a
 * MIME type chosen from its name. Denied, missing and other entries fail the request.
 */
#include "portal/browser/LocalSchemeHandler.h"

#include "platform/LocalFiles.h"
#include "portal/core/LocalAddress.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace zvn::browser {

namespace {

// Lists every entry, hidden and system ones included, without sorting; each entry carries its
// name, folder flag, size and modification time. The buffer is parented to the job, so it is freed
// with it.
void replyListing(QWebEngineUrlRequestJob *job, const QString &folder, const QString &addressPath)
{
    QList<portal::ListingEntry> entries;
    const QFileInfoList infos = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &info : infos)
        entries.append(portal::ListingEntry{info.fileName(), info.isDir(), info.size(), info.lastModified()});
    auto *buffer = new QBuffer(job);  // lives as long as the job
    buffer->setData(portal::folderListingHtml(addressPath, entries));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html; charset=utf-8"), buffer);
}

}  // namespace

LocalSchemeHandler::LocalSchemeHandler(QObject *parent) : QWebEngineUrlSchemeHandler(parent) {}

void LocalSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    // Any method other than GET, such as POST or HEAD, is denied.
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = portal::localPathOf(url);
    // An address that maps to no local path is not found.
    if (path.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }

    platform::OpenedEntry entry = platform::openEntry(path);
    switch (entry.kind) {
    case platform::OpenedEntry::Kind::Folder: {
        // The decoded path is used for the listing; the redirect uses the encoded path so escapes
        // like %20 stay as they were.
        QString addressPath = url.path(QUrl::FullyDecoded);
        if (!addressPath.endsWith(QLatin1Char('/'))) {
            // Links of the listing are relative to the folder: its address ends with "/".
            QUrl folderUrl = url;
            folderUrl.setPath(url.path(QUrl::FullyEncoded) + QLatin1Char('/'), QUrl::TolerantMode);
            job->redirect(folderUrl);
            return;
        }
        replyListing(job, path, addressPath);
        return;
    }
    case platform::OpenedEntry::Kind::File: {
        // MatchExtension judges by the name alone, never the content; an unknown extension yields
        // application/octet-stream.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        // Ownership moves from the entry to the job, which closes and deletes the file when it
        // ends.
        QFile *file = entry.file.release();
        file->setParent(job);  // streamed by the engine, closed with the job
        job->reply(type.name().toUtf8(), file);
        return;
    }
    case platform::OpenedEntry::Kind::Denied:
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    // Missing and other entries both answer as not found, while denied ones are refused.
    case platform::OpenedEntry::Kind::Missing:
    case platform::OpenedEntry::Kind::Other:
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
}

}  // namespace zvn::browser
