/*
 * Calls the remote service with SOAP 1.1 over HTTP. Each declared operation packs its arguments as
 * arg0, arg1, … and goes through invoke. invoke posts the envelope built by fBuildRequest and
 * waits in a local event loop for the reply. It turns transport errors, HTTP errors and SOAP
 * faults into Error, and otherwise takes the text of the return element from fReadResponse.
 * pGetServerInfo copies the endpoint settings into gServerInfo. fBindServiceClient builds a client
 * for its defURL, or defers to the factory set by setServiceClientFactory when one is set.
 */
#include "updater/core/ZorvanClient.h"

#include "common/Error.h"
#include "common/SystemInfo.h"
#include "zvn_build_settings.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zvn::upd {

namespace {

// Used only when writing; the parser matches elements by local name and ignores their namespace.
const QString kSoapEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

ServiceClientFactory &serviceClientFactory()
{
    // A function-local static built on first use, shared by setServiceClientFactory and
    // fBindServiceClient.
    static ServiceClientFactory factory;
    return factory;
}

// The system's proxy settings, except for loopback addresses, which are never sent through a
// proxy.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        const QHostAddress address(host);
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
            || (!address.isNull() && address.isLoopback())) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

QStringList args(std::initializer_list<QString> values)
{
    return QStringList(values);
}

// Local name match for elements of any (or no) namespace.
bool isElement(const QXmlStreamReader &xml, QLatin1String localName)
{
    return xml.isStartElement() && xml.name() == localName;
}

// Skips to the next start element inside the current element; false at its end.
bool nextChildElement(QXmlStreamReader &xml)
{
    // A nested start element returns true with the reader on it; the caller must read or skip that
    // element so the next call continues at the same depth. Text and comments are passed over.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::EndElement)
            return false;
    }
    // Also reached on a read error, so callers check hasError on their own.
    return false;
}

QString readFault(QXmlStreamReader &xml)
{
    QString code;
    QString text;
    while (nextChildElement(xml)) {
        // faultcode and faultstring are the SOAP 1.1 names and Code and Reason the SOAP 1.2 ones;
        // IncludeChildElements gathers the text nested inside the latter.
        if (isElement(xml, QLatin1String("faultcode")) || isElement(xml, QLatin1String("Code"))) {
            code = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (isElement(xml, QLatin1String("faultstring")) || isElement(xml, QLatin1String("Reason"))) {
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Example: code "soap:Server" and text "boom" give "SOAP fault [soap:Server]: boom"; with
    // neither, just "SOAP fault".
    QString message = QStringLiteral("SOAP fault");
    if (!code.isEmpty())
        message += QStringLiteral(" [") + code + QLatin1Char(']');
    if (!text.isEmpty())
        message += QStringLiteral(": ") + text;
    return message;
}

// Drops a UTF-8 byte-order mark and any blanks before the document.
QByteArray stripLeadingNoise(const QByteArray &body)
{
    qsizetype start = 0;
    if (body.startsWith("\xEF\xBB\xBF"))
        start = 3;
    // Leading blanks are dropped so that parseResponse's check for a leading '<' sees the first
    // markup.
    while (start < body.size() && (body[start] == ' ' || body[start] == '\t' || body[start] == '\r'
                                   || body[start] == '\n'))
        ++start;
    return body.mid(start);
}

}  // namespace

// ---- the declared operations ----------------------------------------------------------------

QString TZorvanClientBase::getEducloudPatchList(const QString &arg0)
{
    // Every operation has the same shape: its name, its arguments as strings in order, and the
    // return text.
    return invoke(QStringLiteral("getEducloudPatchList"), args({arg0}));
}

QString TZorvanClientBase::saveUserInfo(const QString &arg0, const QString &arg1, const QString &arg2,
                                        const QString &arg3, const QString &arg4)
{
    return invoke(QStringLiteral("saveUserInfo"), args({arg0, arg1, arg2, arg3, arg4}));
}

QString TZorvanClientBase::getYhmsgList(const QString &arg0, const QString &arg1)
{
    return invoke(QStringLiteral("getYhmsgList"), args({arg0, arg1}));
}

QString TZorvanClientBase::getClassByNo(const QString &arg0, const QString &arg1, const QString &arg2)
{
    return invoke(QStringLiteral("getClassByNo"), args({arg0, arg1, arg2}));
}

QString TZorvanClientBase::getYhtzhzYueList(const QString &arg0, const QString &arg1, const QString &arg2)
{
    return invoke(QStringLiteral("getYhtzhzYueList"), args({arg0, arg1, arg2}));
}

QString TZorvanClientBase::getPaperList(const QString &arg0, const QString &arg1, const QString &arg2)
{
    return invoke(QStringLiteral("getPaperList"), args({arg0, arg1, arg2}));
}

QString TZorvanClientBase::synchronizeYhxxgj(const QString &arg0, const QString &arg1, const QString &arg2)
{
    return invoke(QStringLiteral("synchronizeYhxxgj"), args({arg0, arg1, arg2}));
}

QString TZorvanClientBase::getPatchList(const QString &arg0)
{
    return invoke(QStringLiteral("getPatchList"), args({arg0}));
}

QString TZorvanClientBase::getStructList(const QString &arg0, const QString &arg1, const QString &arg2,
                                         const QString &arg3, const QString &arg4)
{
    return invoke(QStringLiteral("getStructList"), args({arg0, arg1, arg2, arg3, arg4}));
}

QString TZorvanClientBase::getXtggList(qint32 arg0)
{
    // The integer argument travels as its decimal text.
    return invoke(QStringLiteral("getXtggList"), args({QString::number(arg0)}));
}

QString TZorvanClientBase::joinClassByNo(const QString &arg0, const QString &arg1, const QString &arg2)
{
    return invoke(QStringLiteral("joinClassByNo"), args({arg0, arg1, arg2}));
}

QString TZorvanClientBase::getSupportMessage()
{
    // Without arguments the operation element is sent empty.
    return invoke(QStringLiteral("getSupportMessage"), {});
}

QString TZorvanClientBase::saveYhjyfk(const QString &arg0, const QString &arg1, const QString &arg2)
{
    return invoke(QStringLiteral("saveYhjyfk"), args({arg0, arg1, arg2}));
}

QString TZorvanClientBase::getInstitutionPatchList(const QString &arg0)
{
    return invoke(QStringLiteral("getInstitutionPatchList"), args({arg0}));
}

QString TZorvanClientBase::login(const QString &arg0, const QString &arg1)
{
    return invoke(QStringLiteral("login"), args({arg0, arg1}));
}

QString TZorvanClientBase::getXtdtList(const QString &arg0, const QString &arg1)
{
    return invoke(QStringLiteral("getXtdtList"), args({arg0, arg1}));
}

QString TZorvanClientBase::getXxdtList(const QString &arg0, const QString &arg1)
{
    return invoke(QStringLiteral("getXxdtList"), args({arg0, arg1}));
}

QString TZorvanClientBase::getBangDingMa(const QString &arg0, const QString &arg1)
{
    return invoke(QStringLiteral("getBangDingMa"), args({arg0, arg1}));
}

QString TZorvanClientBase::getSystemTime()
{
    return invoke(QStringLiteral("getSystemTime"), {});
}

QString TZorvanClientBase::checkToken(const QString &arg0, const QString &arg1)
{
    return invoke(QStringLiteral("checkToken"), args({arg0, arg1}));
}

// ---- SOAP over HTTP -------------------------------------------------------------------------

struct TZorvanSoapClient::Transport {
    // Owned by the client through FTransport, so the manager and its replies live no longer than
    // the client.
    QNetworkAccessManager manager;
};

TZorvanSoapClient::TZorvanSoapClient(const QString &endpoint, const QString &namespaceUri, int receiveTimeoutMs)
    : FEndpoint(endpoint), FNamespace(namespaceUri), FReceiveTimeoutMs(receiveTimeoutMs),
      FTransport(std::make_unique<Transport>())
{
    // The manager takes ownership of the factory.
    FTransport->manager.setProxyFactory(new SystemProxyFactory);
}

TZorvanSoapClient::~TZorvanSoapClient() = default;

QByteArray TZorvanSoapClient::fBuildRequest(const QString &namespaceUri, const QString &operation,
                                            const QStringList &args)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declared before the Envelope starts, so xmlns:SOAP-ENV lands on the root element.
    xml.writeNamespace(kSoapEnvelopeNs, QStringLiteral("SOAP-ENV"));
    xml.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(kSoapEnvelopeNs, QStringLiteral("Body"));
    // The operation element declares its own namespace; its children stay unqualified.
    xml.writeStartElement(QStringLiteral("ns1:") + operation);
    xml.writeNamespace(namespaceUri, QStringLiteral("ns1"));
    // Arguments are numbered from 0 in list order, and the writer escapes their text.
    for (qsizetype i = 0; i < args.size(); ++i)
        xml.writeTextElement(QStringLiteral("arg") + QString::number(i), args.at(i));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

namespace {

struct ParsedResponse {
    // Invalid by default, so each early return that sets only text reports a malformed answer.
    enum Kind { Result, Fault, Invalid } kind = Invalid;
    QString text;  // the result, the fault's message or what is wrong with the document
};

ParsedResponse parseResponse(const QByteArray &body)
{
    ParsedResponse parsed;
    const QByteArray document = stripLeadingNoise(body);
    QXmlStreamReader xml(document);
    // The envelope.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!isElement(xml, QLatin1String("Envelope"))) {
        // A parse error is named only when the body looked like XML; an HTML or plain-text page
        // gets the "not a SOAP envelope" message.
        parsed.text = xml.hasError() && document.startsWith('<')
                          ? QStringLiteral("The service's answer cannot be read: ") + xml.errorString()
                          : QStringLiteral("The service's answer is not a SOAP envelope");
        return parsed;
    }
    // Its body (a header before it is skipped).
    bool inBody = false;
    while (nextChildElement(xml)) {
        if (isElement(xml, QLatin1String("Body"))) {
            inBody = true;
            break;
        }
        // Any element before Body, such as a Header, is skipped whole.
        xml.skipCurrentElement();
    }
    if (!inBody) {
        parsed.text = QStringLiteral("The service's answer has no SOAP body");
        return parsed;
    }
    // The response element, or a fault.
    if (!nextChildElement(xml)) {
        parsed.text = xml.hasError() ? QStringLiteral("The service's answer cannot be read: ") + xml.errorString()
                                     : QStringLiteral("The service's answer has an empty SOAP body");
        return parsed;
    }
    // A Fault as the first child of Body decides the kind; nothing after it is read.
    if (isElement(xml, QLatin1String("Fault"))) {
        parsed.kind = ParsedResponse::Fault;
        parsed.text = readFault(xml);
        return parsed;
    }
    QString result;
    bool found = false;
    while (nextChildElement(xml)) {
        // Only the first return element counts and other children are skipped, so a response
        // element without return gives an empty result, not an error.
        if (!found && isElement(xml, QLatin1String("return"))) {
            result = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            found = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    // Read to the end so that a broken document is not taken for an answer.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError()) {
        parsed.text = QStringLiteral("The service's answer cannot be read: ") + xml.errorString();
        return parsed;
    }
    parsed.kind = ParsedResponse::Result;
    parsed.text = result;
    return parsed;
}

}  // namespace

QString TZorvanSoapClient::fReadResponse(const QByteArray &body)
{
    ParsedResponse parsed = parseResponse(body);
    // Faults and malformed answers both become Error carrying the parsed message.
    if (parsed.kind != ParsedResponse::Result)
        throw Error(parsed.text);
    return parsed.text;
}

QString TZorvanSoapClient::invoke(const QString &operation, const QStringList &args)
{
    QNetworkRequest request{QUrl(FEndpoint)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    // The same empty quoted SOAPAction is sent for every operation; only the body element names
    // the operation.
    request.setRawHeader("SOAPAction", "\"\"");
    // Bypasses any cache, so each call reaches the service.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // No data for this long ends the call with an error, so that a service that accepts the
    // connection but never answers cannot hold the updater forever.
    request.setTransferTimeout(FReceiveTimeoutMs);

    // The QPointer turns null if the reply is deleted while the loop runs; that is checked after
    // the loop.
    QPointer<QNetworkReply> reply = FTransport->manager.post(request, fBuildRequest(FNamespace, operation, args));
    QEventLoop loop;
    QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop runs only for an unfinished reply, since a finished signal sent before the connect
    // would never wake it.
    if (!reply->isFinished())
        loop.exec();
    if (!reply)
        throw Error(QStringLiteral("The call of ") + operation + QStringLiteral(" was cancelled"));

    // From here on, the reply is released with deleteLater on every path, including the throws
    // below.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> holder(
        reply.data(), [](QNetworkReply *r) { r->deleteLater(); });
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    // 0 when no HTTP response arrived, as on a refused connection or a transfer timeout.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // A SOAP fault travels with status 500: report the fault, not the status.
        if (status != 0 && !body.isEmpty()) {
            const ParsedResponse parsed = parseResponse(body);
            if (parsed.kind == ParsedResponse::Fault)
                throw Error(parsed.text);
        }
        // Example: a 404 without a readable fault gives "HTTP error 404 Not Found from" followed
        // by the endpoint.
        if (status != 0) {
            throw Error(QStringLiteral("HTTP error %1 %2 from %3")
                            .arg(status)
                            .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                                 FEndpoint));
        }
        // Status 0 means no HTTP answer at all, which includes the transfer timeout.
        throw Error(QStringLiteral("The service at ") + FEndpoint + QStringLiteral(" cannot be reached: ")
                    + reply->errorString());
    }
    // A non-2xx status without a network error is refused too: 304 gives "HTTP status 304 from"
    // followed by the endpoint.
    if (status != 0 && (status < 200 || status >= 300))
        throw Error(QStringLiteral("HTTP status %1 from %2").arg(status).arg(FEndpoint));
    return fReadResponse(body);
}

// ---- settings and binding -------------------------------------------------------------------

TServerInfo &gServerInfo()
{
    // Lives for the whole program; pGetServerInfo fills it, and fBindServiceClient reads defURL
    // and receiveTimeoutMs from it.
    static TServerInfo info;
    return info;
}

void pGetServerInfo()
{
    TSystemInfo &system = gSystemInfo();
    TServerInfo &info = gServerInfo();
    // Values are copied, so later changes to gSystemInfo reach new clients only after another
    // pGetServerInfo.
    info.ServerIP = system.ServerIP();
    info.ServerPort = system.ServerPort();
    info.defWSDL = system.defWSDL();
    info.defURL = system.defURL();
    info.defSvc = system.defSvc();
    info.defPrt = system.defPrt();
}

std::shared_ptr<ZorvanClientInterface> fBindServiceClient()
{
    // Trimmed so that blanks around the setting do not spoil the URL; a set factory receives the
    // endpoint before any validation.
    const QString endpoint = gServerInfo().defURL.trimmed();
    if (serviceClientFactory())
        return serviceClientFactory()(endpoint);
    const QUrl url(endpoint, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only absolute http or https addresses with a host pass: "localhost:8080/ws" parses with
    // scheme "localhost" and is refused, as is an empty setting.
    if (endpoint.isEmpty() || !url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        throw Error(QStringLiteral("The service address \"") + endpoint + QStringLiteral("\" is not a usable http address"));
    }
    // Each binding builds a new client with its own manager; the service namespace comes from the
    // build settings.
    return std::make_shared<TZorvanSoapClient>(endpoint, QString::fromUtf8(zvn::build::kServiceNamespace),
                                               gServerInfo().receiveTimeoutMs);
}

void setServiceClientFactory(ServiceClientFactory factory)
{
    // An empty factory brings back the built-in SOAP client, since fBindServiceClient tests the
    // factory for emptiness before using it.
    serviceClientFactory() = std::move(factory);
}

}  // namespace zvn::upd
