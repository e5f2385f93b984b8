#include "tools/standin/StandinService.h"

#include "tools/standin/Manifest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace zvn::standin {

namespace {

const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QByteArray kXml = QByteArrayLiteral("text/xml; charset=utf-8");
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");
const QByteArray kText = QByteArrayLiteral("text/plain; charset=utf-8");

// Every plain-text reply gets a trailing newline here.
StandinReply plain(int status, const QString &text)
{
    return StandinReply{status, kText, text.toUtf8() + '\n'};
}

// A path below the root, "/" separated, without "." and ".." parts; empty when the path would
// leave the root.
QString safeRelative(QString path)
{
    // Backslashes count as separators, and leading slashes are dropped before cleaning, so
    // "\patches\P1.zip" gives "patches/P1.zip". "a/../../x" cleans to "../x" and is refused. An
    // empty path, one cleaning to "." and one that QDir counts as absolute also give empty.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (path.isEmpty())
        return QString();
    const QString clean = QDir::cleanPath(path);
    if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(clean)
        || clean == QLatin1String("."))
        return QString();
    return clean;
}

// Holds what readRequest extracts: the first child of Body as the operation with its namespace,
// and that element's children as named text arguments.
struct SoapRequest {
    QString operation;
    QString namespaceUri;
    QMap<QString, QString> args;
    QString error;  // set when the request is not a readable SOAP 1.1 call
    // Set only when the root is an Envelope in another namespace, so soap answers with
    // VersionMismatch instead of Client.
    bool versionMismatch = false;
};

// Moves to the next start element and returns true. It returns false at the first end element or
// at end of input, so a loop of nextChild followed by skipCurrentElement or readElementText visits
// only direct children.
bool nextChild(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::EndElement)
            return false;
    }
    return false;
}

SoapRequest readRequest(const QByteArray &body)
{
    SoapRequest request;
    QXmlStreamReader xml(body);
    // Skips the declaration, comments and whitespace that come before the root element.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Envelope")) {
        request.error = QStringLiteral("The request is not a SOAP envelope");
        return request;
    }
    if (xml.namespaceUri() != kEnvelopeNs) {
        request.error = QStringLiteral("Only SOAP 1.1 envelopes are understood");
        request.versionMismatch = true;
        return request;
    }
    bool inBody = false;
    // Header and any other element before Body are skipped whole; the first Body in the envelope
    // namespace is used.
    while (nextChild(xml)) {
        if (xml.name() == QLatin1String("Body") && xml.namespaceUri() == kEnvelopeNs) {
            inBody = true;
            break;
        }
        xml.skipCurrentElement();
    }
    // A Body without a child element, or a parse error before one, ends here. The parser's message
    // takes precedence over the generic text.
    if (!inBody || !nextChild(xml)) {
        request.error = xml.hasError() ? QStringLiteral("Malformed request: ") + xml.errorString()
                                       : QStringLiteral("The request has no operation element");
        return request;
    }
    request.operation = xml.name().toString();
    request.namespaceUri = xml.namespaceUri().toString();
    while (nextChild(xml)) {
        const QString name = xml.name().toString();
        // IncludeChildElements gathers nested text too, so <arg0><x>1</x></arg0> gives "1". When a
        // name repeats, the first value is kept.
        const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!request.args.contains(name))
            request.args.insert(name, value);
    }
    // The rest of the document is read only to surface parse errors, so a truncated envelope is
    // refused even after the operation was found.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        request.error = QStringLiteral("Malformed request: ") + xml.errorString();
    return request;
}

}  // namespace

StandinService::StandinService(StandinOptions options) : FOptions(std::move(options))
{
    // An empty manifest option defaults to patches.jsonl inside the root folder.
    if (FOptions.manifest.isEmpty())
        FOptions.manifest = FOptions.root + QStringLiteral("/patches.jsonl");
    FOptions.downloadUrl = normaliseDownloadUrl(FOptions.downloadUrl);
}

QString StandinService::normaliseDownloadUrl(const QString &downloadUrl)
{
    // Trims the value, drops leading slashes and adds one trailing slash, so "/patches" becomes
    // "patches/". An empty value stays empty, which makes downloadPrefix just "/".
    QString url = downloadUrl.trimmed();
    while (url.startsWith(QLatin1Char('/')))
        url.remove(0, 1);
    if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

QString StandinService::downloadPrefix() const
{
    return QLatin1Char('/') + FOptions.downloadUrl;
}

StandinReply StandinService::handle(const QByteArray &method, const QString &path, const QString &query,
                                    const QByteArray &body) const
{
    // The service path matches with or without one trailing slash. It is tested before the
    // download prefix, so it wins when the two overlap.
    const bool isService = path == FOptions.servicePath || path == FOptions.servicePath + QLatin1Char('/');
    if (isService) {
        if (method == "POST")
            return soap(body);
        if (method == "GET") {
            // Only a query of exactly "wsdl", in any case, gets the 404; "wsdl=1" or any other
            // query gets the info page.
            if (query.compare(QLatin1String("wsdl"), Qt::CaseInsensitive) == 0)
                return plain(404, QStringLiteral("The stand-in publishes no service description"));
            return StandinReply{200, kHtml,
                                QByteArrayLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                                  "<title>ZorvanClientService</title></head><body>"
                                                  "<p>ZorvanClientService (stand-in): send SOAP 1.1 requests "
                                                  "with POST.</p></body></html>\n")};
        }
        return plain(405, QStringLiteral("Method not allowed"));
    }

    const QString prefix = downloadPrefix();
    // The second test lets the prefix without its trailing slash, such as /patches for /patches/,
    // reach the listing. With an empty downloadUrl the prefix is "/", so every path other than the
    // service path counts as a download.
    if (path.startsWith(prefix) || path + QLatin1Char('/') == prefix) {
        if (method != "GET" && method != "HEAD")
            return plain(405, QStringLiteral("Method not allowed"));
        // For /patches/P1.zip with prefix /patches/ the relative part is "P1.zip". The bare prefix
        // path gives an empty text and the listing page.
        const QString relative = path.mid(prefix.size());
        if (relative.isEmpty())
            return downloadPage();
        return archive(relative);
    }
    return plain(404, QStringLiteral("Not found"));
}

StandinReply StandinService::soap(const QByteArray &body) const
{
    // The simulated HTTP error comes before parsing, so malformed requests get it too.
    if (FOptions.httpError != 0)
        return plain(FOptions.httpError, QStringLiteral("Simulated HTTP error"));
    const SoapRequest request = readRequest(body);
    if (!request.error.isEmpty())
        return soapFault(request.versionMismatch ? QStringLiteral("VersionMismatch") : QStringLiteral("Client"),
                         request.error);
    // faultAll is checked after parsing, so an unreadable envelope still gets its Client or
    // VersionMismatch fault instead of the simulated Server one.
    if (FOptions.faultAll)
        return soapFault(QStringLiteral("Server"), QStringLiteral("Simulated failure of the service"));
    // The operation's namespace must equal the configured one exactly; a mismatch is answered like
    // an unknown operation.
    if (request.namespaceUri != FOptions.namespaceUri) {
        return soapFault(QStringLiteral("Client"), QStringLiteral("Cannot find dispatch method for {%1}%2")
                                                       .arg(request.namespaceUri, request.operation));
    }
    if (request.operation == QLatin1String("getSystemTime")) {
        const QString now = FOptions.emptySystemTime
                                ? QString()
                                : QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return soapResult(request.operation, now, !FOptions.noReturn);
    }
    if (request.operation == QLatin1String("getInstitutionPatchList")) {
        if (!request.args.contains(QStringLiteral("arg0")))
            return soapFault(QStringLiteral("Client"), QStringLiteral("getInstitutionPatchList needs arg0"));
        // A raw reply file replaces the generated list verbatim, decoded as UTF-8. arg0 is still
        // required, though its value is not used.
        if (!FOptions.rawReplyFile.isEmpty()) {
            QFile file(FOptions.rawReplyFile);
            if (!file.open(QIODevice::ReadOnly))
                return soapFault(QStringLiteral("Server"), QStringLiteral("Cannot read ") + FOptions.rawReplyFile);
            return soapResult(request.operation, QString::fromUtf8(file.readAll()), !FOptions.noReturn);
        }
        // patchListReply throws when the manifest has a bad line, and that becomes a Server fault
        // carrying the manifest's error text.
        try {
            return soapResult(request.operation, patchListReply(request.args.value(QStringLiteral("arg0"))),
                              !FOptions.noReturn);
        } catch (const std::exception &e) {
            return soapFault(QStringLiteral("Server"), QString::fromUtf8(e.what()));
        }
    }
    return soapFault(QStringLiteral("Client"),
                     QStringLiteral("Cannot find dispatch method for {%1}%2").arg(request.namespaceUri, request.operation));
}

StandinReply StandinService::soapResult(const QString &operation, const QString &text, bool withReturn) const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelopeNs, QStringLiteral("S"));
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    // The response element is named with a literal ns2: prefix, and its namespace is declared on
    // that same element. The return child is unqualified. Without withReturn, which is driven by
    // the noReturn option, the response element is empty.
    xml.writeStartElement(QStringLiteral("ns2:") + operation + QStringLiteral("Response"));
    xml.writeNamespace(FOptions.namespaceUri, QStringLiteral("ns2"));
    if (withReturn)
        xml.writeTextElement(QStringLiteral("return"), text);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return StandinReply{200, kXml, out};
}

StandinReply StandinService::soapFault(const QString &code, const QString &text) const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(kEnvelopeNs, QStringLiteral("S"));
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Body"));
    // Fault is in the envelope namespace, while faultcode and faultstring are unqualified. The
    // code gets the S: prefix, as in S:Client. Every fault goes out with HTTP status 500.
    xml.writeStartElement(kEnvelopeNs, QStringLiteral("Fault"));
    xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("S:") + code);
    xml.writeTextElement(QStringLiteral("faultstring"), text);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return StandinReply{500, kXml, out};
}

QString StandinService::archivePath(const QString &downuri) const
{
    // Empty when downuri would leave the root. The joined path is not checked for existence here.
    const QString relative = safeRelative(downuri);
    if (relative.isEmpty())
        return QString();
    return FOptions.root + QLatin1Char('/') + relative;
}

QString StandinService::patchListReply(const QString &deployTime) const
{
    const Manifest manifest = readManifest(FOptions.manifest);
    if (!manifest.error.isEmpty())
        throw std::runtime_error(manifest.error.toStdString());
    QJsonArray list;
    for (const ManifestEntry &entry : manifest.entries) {
        // Only entries published strictly after deployTime are listed, by plain text comparison,
        // so all times need one fixed-width form such as 201401010000. With that deployTime, an
        // entry of exactly that time is skipped. An entry with an empty time is never listed.
        if (QString::compare(entry.khdsjb_fbsj, deployTime, Qt::CaseSensitive) <= 0)
            continue;
        const QString file = archivePath(entry.downuri);
        const QFileInfo info(file);
        // The real file's size takes precedence over the manifest's size. With neither a file nor
        // a size, the entry is listed with size 0.
        const qint64 size = (!file.isEmpty() && info.isFile()) ? info.size() : entry.size.value_or(0);
        QJsonObject patch;
        patch.insert(QLatin1String("sjblb_no"), entry.sjblb_no);
        patch.insert(QLatin1String("sjblb_mc"), entry.sjblb_mc);
        patch.insert(QLatin1String("downuri"), entry.downuri);
        patch.insert(QLatin1String("khdsjb_mc"), entry.khdsjb_mc);
        patch.insert(QLatin1String("khdsjb_fbsj"), entry.khdsjb_fbsj);
        patch.insert(QLatin1String("khdsjb_sm"), entry.khdsjb_sm);
        patch.insert(QLatin1String("size"), size);
        list.append(patch);
    }
    QJsonObject result;
    result.insert(QLatin1String("patchList"), list);
    QJsonObject document;
    document.insert(QLatin1String("result"), result);
    // The return text is a JSON array holding one object: [{"result":{"patchList":[...]}}].
    return QLatin1Char('[') + QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Compact))
           + QLatin1Char(']');
}

StandinReply StandinService::downloadPage() const
{
    // A manifest error is ignored here, so entries read before the bad line are still listed.
    const Manifest manifest = readManifest(FOptions.manifest);
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>客户端下载</title></head>\n"
                                  "<body><h1>客户端下载</h1>\n<ul>\n");
    for (const ManifestEntry &entry : manifest.entries) {
        // The link joins the prefix and downuri as written. The safeRelative cleaning happens only
        // in archive, when the link is followed.
        html += QStringLiteral("<li><a href=\"%1\">%2</a> %3 %4</li>\n")
                    .arg(downloadPrefix() + entry.downuri.toHtmlEscaped(), entry.khdsjb_mc.toHtmlEscaped(),
                         entry.khdsjb_fbsj.toHtmlEscaped(), entry.khdsjb_sm.toHtmlEscaped());
    }
    html += QStringLiteral("</ul>\n</body></html>\n");
    return StandinReply{200, kHtml, html.toUtf8()};
}

StandinReply StandinService::archive(const QString &relative) const
{
    // noDownloads answers 404 even for files that exist, and it is checked before the path is
    // cleaned.
    if (FOptions.noDownloads)
        return plain(404, QStringLiteral("Downloads are switched off"));
    const QString file = archivePath(relative);
    if (file.isEmpty())
        return plain(403, QStringLiteral("Forbidden"));
    QFile archiveFile(file);
    // Directories and unreadable files both give 404; only a path that leaves the root gives 403.
    if (!QFileInfo(file).isFile() || !archiveFile.open(QIODevice::ReadOnly))
        return plain(404, QStringLiteral("Not found"));
    const QByteArray type = file.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                                ? QByteArrayLiteral("application/zip")
                                : QByteArrayLiteral("application/octet-stream");
    // emptyDownloads still needs the file to exist and open, and then sends a zero-length body
    // with the matching type.
    if (FOptions.emptyDownloads)
        return StandinReply{200, type, QByteArray()};
    StandinReply reply{200, type, archiveFile.readAll()};
    // stallAfter is half the body size, at most 4096 bytes: 4096 for a 10000-byte archive and 500
    // for a 1000-byte one.
    if (FOptions.stallDownloads)
        reply.stallAfter = qMin<qint64>(reply.body.size() / 2, 4096);
    return reply;
}

}  // namespace zvn::standin
