// The download of a patch archive from the download server.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

namespace zvn::upd {

// The server must have answered (headers or first bytes) within this time; the transfer itself
// may then take as long as it needs.
inline constexpr int kDownloadConnectTimeoutMs = 30000;
// Once the server has answered, a transfer that moves no data for this long is given up, like a
// service call.
inline constexpr int kDownloadStallTimeoutMs = 60000;

enum class DownloadOutcome {
    Complete,  // the whole body is in the archive file
    Empty,     // the server answered with no bytes
    Failed,    // connection, time-out, stalled transfer, HTTP error, short body or a file that
               // cannot be written
};

// Streams url into a temporary file beside archivePath and renames it to archivePath once the
// whole body has arrived. No file is left under the archive's name unless the download is
// complete (and, when expectedSize > 0, of that size). pump runs on every progress event.
DownloadOutcome fDownloadArchive(const QUrl &url, const QString &archivePath, qint64 expectedSize, const Pump &pump,
                                 int connectTimeoutMs = kDownloadConnectTimeoutMs,
                                 int stallTimeoutMs = kDownloadStallTimeoutMs);

}  // namespace zvn::upd
