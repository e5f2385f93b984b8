#include "updater/core/Download.h"

#include "common/Paths.h"
#include "platform/Files.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace zvn::upd {

namespace {

// Suffix of the file the download is written to before it is complete.
const QLatin1String kPartialSuffix(".download");

}  // namespace

DownloadOutcome fDownloadArchive(const QUrl &url, const QString &archivePath, qint64 expectedSize, const Pump &pump,
                                 int connectTimeoutMs, int stallTimeoutMs)
{
    const QString partial = archivePath + kPartialSuffix;
    pForceFileDir(archivePath);
    if (platform::pathExists(partial))
        platform::deleteFile(partial);

    QFile out(platform::resolvePath(partial));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return DownloadOutcome::Failed;

    struct PartialCleanup {
        QFile &file;
        const QString &path;
        bool keep = false;
        ~PartialCleanup()
        {
            file.close();
            if (!keep)
                platform::deleteFile(path);
        }
    } cleanup{out, partial};

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // A server that stops sending in the middle of the transfer must not hold the updater: no
    // data for this long ends the download as failed.
    request.setTransferTimeout(stallTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    // Bounded read buffer: the transfer waits for the disk instead of piling up in memory.
    reply->setReadBufferSize(1 << 20);

    qint64 received = 0;
    bool writeFailed = false;
    QEventLoop loop;
    // Connect time-out: the server must have answered (headers or first bytes) in time; the
    // transfer itself may then take as long as it needs.
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        connectTimer.stop();
        const QByteArray chunk = reply->readAll();
        if (writeFailed)
            return;
        if (out.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&pump] { pumpEvents(pump); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    connectTimer.start(connectTimeoutMs);
    if (!reply->isFinished())
        loop.exec();
    // Nothing below may reach the handlers above: they refer to this function's locals.
    connectTimer.stop();
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    if (!reply->isFinished()) {
        // The loop was ended from outside (the application is quitting).
        reply->abort();
        return DownloadOutcome::Failed;
    }
    // Bytes that arrived together with the end of the reply.
    if (!writeFailed && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (out.write(rest) != rest.size())
            writeFailed = true;
        received += rest.size();
    }
    const bool networkError = reply->error() != QNetworkReply::NoError;

    if (networkError || writeFailed || !out.flush())
        return DownloadOutcome::Failed;
    if (received == 0)
        return DownloadOutcome::Empty;
    if (expectedSize > 0 && received != expectedSize)
        return DownloadOutcome::Failed;

    out.close();
    if (out.error() != QFileDevice::NoError)
        return DownloadOutcome::Failed;
    if (!platform::moveFile(partial, archivePath))
        return DownloadOutcome::Failed;
    cleanup.keep = true;  // renamed: nothing left to remove
    return DownloadOutcome::Complete;
}

}  // namespace zvn::upd
