// What the stand-in answers: the SOAP endpoint of the update service, the download path with
// its archives and the download page. Free of the HTTP server so that it can be driven directly.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zvn::standin {

struct StandinOptions {
    QString root;                 // folder of the archives
    QString manifest;             // the patch list file (default: root + "/patches.jsonl")
    QString servicePath = QStringLiteral("/Zorvan/webservice/ZorvanClient");
    QString downloadUrl;          // path of the download page and the archives, "" = "/"
    QString namespaceUri;         // the service namespace
    // Simulated failures.
    bool faultAll = false;        // every SOAP call answers a fault
    bool emptySystemTime = false; // getSystemTime answers an empty text
    bool noReturn = false;        // answers carry no "return" element
    int httpError = 0;            // the SOAP endpoint answers this HTTP status with a plain body
    QString rawReplyFile;         // getInstitutionPatchList answers this file's text as it is
    bool noDownloads = false;     // archives answer 404
    bool emptyDownloads = false;  // archives answer 200 with an empty body
    bool stallDownloads = false;  // archives answer the headers and the first bytes, then stall
};

struct StandinReply {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // Further headers (a redirect's Location, a cookie, an attachment's file name).
    QList<QPair<QByteArray, QByteArray>> headers = {};
    // The body goes out in this many pieces spread over spreadMs (0: at once).
    int pieces = 0;
    int spreadMs = 0;
    // When >= 0: only this many bytes of the body are sent (the headers announce the whole
    // body), then the connection stays open without another byte.
    qint64 stallAfter = -1;
};

class StandinService {
public:
    explicit StandinService(StandinOptions options);

    // method: "GET", "POST", ...; path: the decoded path of the request URL.
    StandinReply handle(const QByteArray &method, const QString &path, const QString &query,
                        const QByteArray &body) const;

    // The download path as served ("/" or "/dl/").
    QString downloadPrefix() const;

    // The reply text of getInstitutionPatchList for a deploy time: "[" + the JSON object + "]".
    // Raises std::runtime_error when the manifest cannot be read.
    QString patchListReply(const QString &deployTime) const;

    static QString normaliseDownloadUrl(const QString &downloadUrl);

private:
    StandinReply soap(const QByteArray &body) const;
    StandinReply soapResult(const QString &operation, const QString &text, bool withReturn) const;
    StandinReply soapFault(const QString &code, const QString &text) const;
    StandinReply downloadPage() const;
    StandinReply archive(const QString &relative) const;
    QString archivePath(const QString &downuri) const;

    StandinOptions FOptions;
};

}  // namespace zvn::standin
