/*
 * Tests the service's SOAP client against a canned HTTP server on loopback. They cover the request
 * shape (a document-style SOAP 1.1 POST in UTF-8 with unqualified argN children), response parsing
 * through TZorvanSoapClient::fReadResponse, the error messages raised for faults, HTTP errors,
 * transport failures and timeouts, proxy handling, and validation of the endpoint when binding.
 * The fixture points gServerInfo().defURL at the canned server before each test.
 * fBindServiceClient then builds a client from that value. A last test checks that pGetServerInfo
 * copies the System.ini endpoint settings into gServerInfo once.
 */
#include "common/Error.h"
#include "common/SystemInfo.h"
#include "tests/support/CannedHttpServer.h"
#include "tests/support/TempClient.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/ZorvanClient.h"

#include "zvn_build_settings.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace zvn::upd;
using zvntest::CannedHttpServer;

namespace {

// SOAP 1.1 envelope namespace, expected on both the Envelope and Body elements of each request.
const QString kEnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kServicePath = QStringLiteral("/Zorvan/webservice/ZorvanClient");

QString serviceNs()
{
    // The operation namespace comes from the build settings. Requests must use it, and canned
    // answers reuse it.
    return QString::fromUtf8(zvn::build::kServiceNamespace);
}

// The operation element of a request body: its local name, namespace and children.
struct ParsedCall {
    // Each field holds the namespace of one nesting level; childNamespaces runs parallel to
    // children.
    QString envelopeNs;
    QString bodyNs;
    QString operation;
    QString operationNs;
    QList<QPair<QString, QString>> children;  // name, text
    QStringList childNamespaces;
};

ParsedCall parseCall(const QByteArray &body)
{
    ParsedCall call;
    QXmlStreamReader xml(body);
    // Depth 1 is the Envelope, 2 the Body, 3 the operation and 4 an argument.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1) {
                call.envelopeNs = xml.namespaceUri().toString();
            } else if (depth == 2) {
                call.bodyNs = xml.namespaceUri().toString();
            } else if (depth == 3) {
                call.operation = xml.name().toString();
                call.operationNs = xml.namespaceUri().toString();
            } else if (depth == 4) {
                call.childNamespaces.append(xml.namespaceUri().toString());
                const QString name = xml.name().toString();
                // readElementText consumes the argument's end tag, so that end element never
                // reaches the isEndElement branch and the depth is lowered here instead.
                call.children.append({name, xml.readElementText()});
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // Parse errors are reported without aborting, so the caller still gets whatever fields were
    // filled.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return call;
}

QByteArray envelope(const QByteArray &inner)
{
    // Uses the S prefix for the envelope namespace, and the inner content goes straight into Body.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
           + inner + "</S:Body></S:Envelope>";
}

QByteArray faultEnvelope(const QByteArray &text)
{
    // A SOAP 1.1 Fault whose faultstring carries the text the client is expected to report.
    return envelope("<S:Fault><faultcode>S:Server</faultcode><faultstring>" + text + "</faultstring></S:Fault>");
}

class ServiceClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvntest::resetUpdateCheckState();
        // The canned server must be listening before its URL becomes the endpoint every test binds
        // to.
        ASSERT_TRUE(server.listen());
        gServerInfo().defURL = server.url(kServicePath);
    }
    void TearDown() override { zvntest::resetUpdateCheckState(); }

    CannedHttpServer server;
};

}  // namespace

TEST_F(ServiceClientTest, RequestIsADocumentStyleSoap11PostInUtf8)
{
    server.setReply(200, "text/xml; charset=utf-8",
                    envelope("<ns2:loginResponse xmlns:ns2=\"" + serviceNs().toUtf8() + "\"><return>ok</return></ns2:loginResponse>"));
    // Blanks and a tab around the endpoint must be trimmed, or the request target would differ
    // from the path.
    gServerInfo().defURL = QStringLiteral("  ") + server.url(kServicePath) + QStringLiteral(" \t");

    const auto service = fBindServiceClient();
    // The arguments hold non-ASCII text and the XML markup characters, which must be escaped on
    // sending. The parser decodes them back to compare.
    EXPECT_EQ(service->login(QStringLiteral("张三"), QStringLiteral("a<b&c>\"d")), QStringLiteral("ok"));

    ASSERT_EQ(server.requests().size(), 1);
    const CannedHttpServer::Request &request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, kServicePath.toUtf8()) << "the endpoint is used without its surrounding blanks";
    const QByteArray contentType = request.header("Content-Type").toLower();
    EXPECT_TRUE(contentType.startsWith("text/xml")) << contentType.constData();
    EXPECT_TRUE(contentType.contains("charset=utf-8")) << contentType.constData();
    ASSERT_FALSE(request.header("SOAPAction").isNull()) << "SOAP 1.1 needs the SOAPAction header";
    // SOAP 1.1 requires the SOAPAction header to be present; here it carries an empty quoted
    // value.
    EXPECT_EQ(request.header("SOAPAction"), "\"\"");

    const ParsedCall call = parseCall(request.body);
    EXPECT_EQ(call.envelopeNs, kEnvelopeNs);
    EXPECT_EQ(call.bodyNs, kEnvelopeNs);
    EXPECT_EQ(call.operation, QStringLiteral("login"));
    EXPECT_EQ(call.operationNs, serviceNs());
    ASSERT_EQ(call.children.size(), 2);
    EXPECT_EQ(call.children[0].first, QStringLiteral("arg0"));
    EXPECT_EQ(call.children[0].second, QStringLiteral("张三")) << "UTF-8 on the wire";
    EXPECT_EQ(call.children[1].first, QStringLiteral("arg1"));
    EXPECT_EQ(call.children[1].second, QStringLiteral("a<b&c>\"d"));
    // Null namespaces mean the argN elements carry no prefix or default namespace.
    EXPECT_EQ(call.childNamespaces, QStringList({QString(), QString()})) << "argument elements are unqualified";
}

TEST_F(ServiceClientTest, ArgumentsFollowTheDeclaration)
{
    // The reply has no return element, which the client reads as an empty result, so every call
    // completes.
    server.setReply(200, "text/xml", envelope("<r/>"));
    const auto service = fBindServiceClient();
    struct Case {
        std::function<void()> call;
        QString operation;
        QStringList args;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c");
    // Each row is one call and its expected operation and argument texts. No-argument calls must
    // send no children, and the int -42 must be sent as its decimal text.
    const std::vector<Case> cases = {
        {[&] { service->getSystemTime(); }, QStringLiteral("getSystemTime"), {}},
        {[&] { service->getSupportMessage(); }, QStringLiteral("getSupportMessage"), {}},
        {[&] { service->getInstitutionPatchList(QStringLiteral("201301010000")); }, QStringLiteral("getInstitutionPatchList"), {QStringLiteral("201301010000")}},
        {[&] { service->getXtggList(-42); }, QStringLiteral("getXtggList"), {QStringLiteral("-42")}},
        {[&] { service->saveUserInfo(a, b, c, QStringLiteral("d"), QStringLiteral("e")); }, QStringLiteral("saveUserInfo"), {a, b, c, QStringLiteral("d"), QStringLiteral("e")}},
        {[&] { service->getClassByNo(a, b, c); }, QStringLiteral("getClassByNo"), {a, b, c}},
        {[&] { service->checkToken(a, b); }, QStringLiteral("checkToken"), {a, b}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].call();
        ASSERT_EQ(server.requests().size(), qsizetype(i + 1));
        const ParsedCall call = parseCall(server.requests().last().body);
        EXPECT_EQ(call.operation, cases[i].operation);
        QStringList names, values;
        for (const auto &child : call.children) {
            names.append(child.first);
            values.append(child.second);
        }
        QStringList expectedNames;
        // Arguments are named arg0, arg1 and so on, in declaration order.
        for (qsizetype n = 0; n < cases[i].args.size(); ++n)
            expectedNames.append(QStringLiteral("arg") + QString::number(n));
        EXPECT_EQ(names, expectedNames) << cases[i].operation.toStdString();
        EXPECT_EQ(values, cases[i].args) << cases[i].operation.toStdString();
    }
}

TEST(ServiceClientResponse, ReadsWhatSoapStacksSend)
{
    const QByteArray ns = serviceNs().toUtf8();
    struct Case {
        const char *what;
        QByteArray body;
        QString expected;
    };
    // Cases cover other prefixes, a SOAP Header, default namespaces, a BOM with leading blanks,
    // CDATA, untrimmed text, a missing or nil return (both give a null string), and return placed
    // after other children.
    const std::vector<Case> cases = {
        {"usual prefixes", envelope("<ns2:getSystemTimeResponse xmlns:ns2=\"" + ns + "\"><return>2014-01-01 08:00:00</return></ns2:getSystemTimeResponse>"),
         QStringLiteral("2014-01-01 08:00:00")},
        {"qualified return, other prefixes",
         "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:tns=\"" + ns + "\">"
         "<soapenv:Header><x:Trace xmlns:x=\"urn:x\">1</x:Trace></soapenv:Header>"
         "<soapenv:Body><tns:getSystemTimeResponse><tns:return>t</tns:return></tns:getSystemTimeResponse></soapenv:Body></soapenv:Envelope>",
         QStringLiteral("t")},
        {"default namespaces",
         "<Envelope xmlns=\"http://schemas.xmlsoap.org/soap/envelope/\"><Body><getSystemTimeResponse xmlns=\"" + ns + "\">"
         "<return xmlns=\"\">v</return></getSystemTimeResponse></Body></Envelope>",
         QStringLiteral("v")},
        {"BOM, blanks and indentation",
         "\xEF\xBB\xBF\r\n  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
         "  <S:Body>\n    <ns2:r xmlns:ns2=\"" + ns + "\">\n      <return>中文 &amp; &lt;x&gt;</return>\n    </ns2:r>\n  </S:Body>\n</S:Envelope>\n",
         QStringLiteral("中文 & <x>")},
        {"CDATA", envelope("<r><return><![CDATA[[{\"a\":1}]]]></return></r>"), QStringLiteral("[{\"a\":1}]")},
        {"result text kept as sent", envelope("<r><return>  x  </return></r>"), QStringLiteral("  x  ")},
        {"no return element", envelope("<ns2:getSystemTimeResponse xmlns:ns2=\"" + ns + "\"/>"), QString()},
        {"nil return", envelope("<r><return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:nil=\"true\"/></r>"), QString()},
        {"other children before return", envelope("<r><status>0</status><return>z</return></r>"), QStringLiteral("z")},
    };
    for (const Case &c : cases) {
        // A thrown zvn::Error would otherwise end the test, so it is turned into a failure naming
        // the case.
        try {
            EXPECT_EQ(TZorvanSoapClient::fReadResponse(c.body), c.expected) << c.what;
        } catch (const zvn::Error &e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

TEST(ServiceClientResponse, RejectsFaultsAndNonSoapAnswers)
{
    struct Case {
        const char *what;
        QByteArray body;
        const char *messagePart;
    };
    // Each row gives a body and a fragment the error message must contain. A fault's faultstring
    // is reported even when it has a detail element.
    const std::vector<Case> cases = {
        {"fault", faultEnvelope("no such patch list"), "no such patch list"},
        {"fault with detail", envelope("<S:Fault><faultcode>S:Client</faultcode><faultstring>bad</faultstring><detail><e>1</e></detail></S:Fault>"), "bad"},
        {"empty body", QByteArray(), "not a SOAP envelope"},
        {"HTML page", "<html><body>Service unavailable</body></html>", "not a SOAP envelope"},
        {"not XML", "[{\"result\":{}}]", "not a SOAP envelope"},
        {"envelope without body", "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "no SOAP body"},
        {"empty SOAP body", envelope(""), "empty SOAP body"},
        {"truncated in the body", envelope("<r><return>abc</return></r>").chopped(20), "cannot be read"},
        {"truncated in the envelope tag", envelope("<r/>").left(50), "cannot be read"},
    };
    for (const Case &c : cases) {
        try {
            const QString result = TZorvanSoapClient::fReadResponse(c.body);
            // Reaching this line means the body was accepted, so the parsed value is shown.
            ADD_FAILURE() << c.what << ": accepted as \"" << result.toStdString() << "\"";
        } catch (const zvn::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.messagePart))) << c.what << ": " << e.what();
        }
    }
}

TEST_F(ServiceClientTest, FaultsHttpErrorsAndTransportFailuresRaise)
{
    struct Case {
        const char *what;
        QByteArray raw;
        const char *messagePart;
    };
    // Builds a complete raw answer with Content-Length and Connection: close, so the client sees
    // the whole body and then the end of the stream.
    const auto http = [](int status, const QByteArray &type, const QByteArray &body) {
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type + "\r\nContent-Length: "
               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    // A fault is reported by its text, whether the status is 500 or 200. Other error statuses are
    // reported by their code, and an empty raw reply reads as a connection closed without an
    // answer.
    const std::vector<Case> cases = {
        {"fault in a 500 answer", http(500, "text/xml; charset=utf-8", faultEnvelope("patch store offline")), "patch store offline"},
        {"fault in a 200 answer", http(200, "text/xml", faultEnvelope("odd stack")), "odd stack"},
        {"404 page", http(404, "text/html", "<html>not here</html>"), "404"},
        {"503 without body", http(503, "text/plain", ""), "503"},
        {"500 that is no fault", http(500, "text/html", "<html>boom</html>"), "500"},
        {"200 with an HTML page", http(200, "text/html", "<html>portal</html>"), "not a SOAP envelope"},
        {"connection closed without an answer", QByteArray(), "cannot be reached"},
    };
    // One binding is reused for every case, and only the server's raw reply changes between calls.
    const auto service = fBindServiceClient();
    for (const Case &c : cases) {
        server.setRawReply(c.raw);
        try {
            service->getSystemTime();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const zvn::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.messagePart))) << c.what << ": " << e.what();
        }
    }
}

TEST_F(ServiceClientTest, UnreachableServiceRaises)
{
    quint16 closedPort = 0;
    {
        // Listening on port 0 lets the system pick a free port. The probe closes it when it leaves
        // this scope, so the later connection finds nothing listening.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    gServerInfo().defURL = QStringLiteral("http://127.0.0.1:%1/Zorvan/webservice/ZorvanClient").arg(closedPort);
    try {
        fBindServiceClient()->getSystemTime();
        ADD_FAILURE() << "no error";
    } catch (const zvn::Error &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("cannot be reached"))) << e.what();
    }
}

TEST_F(ServiceClientTest, SilentServiceGivesUpAfterTheTimeoutAndKeepsTheEventLoopRunning)
{
    server.setSilent(true);
    // The silent server never answers, so the 800 ms receive timeout alone ends the call. The 700
    // ms floor leaves room for timer slack.
    gServerInfo().receiveTimeoutMs = 800;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_THROW(fBindServiceClient()->getSystemTime(), zvn::Error);
    EXPECT_GE(elapsed.elapsed(), 700);
    EXPECT_LT(elapsed.elapsed(), 10000);
    // Over roughly 800 ms a 50 ms timer could fire about 16 times. At least 5 ticks shows the call
    // waits inside a running event loop rather than blocking.
    EXPECT_GE(ticks, 5) << "timers go on while the call waits";
}

TEST_F(ServiceClientTest, SystemProxySettingsAreHonouredExceptForLoopback)
{
    // The "proxy" is a canned server on loopback, so nothing leaves the machine.
    server.setReply(200, "text/xml", envelope("<r><return>direct</return></r>"));
    CannedHttpServer proxy;
    ASSERT_TRUE(proxy.listen());
    proxy.setReply(200, "text/xml", envelope("<r><return>via proxy</return></r>"));
    const QByteArray saved = qgetenv("http_proxy");
    const QByteArray savedNoProxy = qgetenv("no_proxy");
    // The proxy is set through the environment, and no_proxy is removed so that nothing exempts
    // the remote host.
    qputenv("http_proxy", proxy.url(QString()).toUtf8());
    qunsetenv("no_proxy");

    QString remote, local;
    gServerInfo().defURL = QStringLiteral("http://update.example.invalid:9998/Zorvan/webservice/ZorvanClient");
    EXPECT_NO_THROW(remote = fBindServiceClient()->getSystemTime());
    gServerInfo().defURL = server.url(kServicePath);
    EXPECT_NO_THROW(local = fBindServiceClient()->getSystemTime());

    // The environment is restored before any assertion, so a failing ASSERT cannot leave the proxy
    // set for later tests.
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    if (!savedNoProxy.isNull())
        qputenv("no_proxy", savedNoProxy);

    EXPECT_EQ(remote, QStringLiteral("via proxy"));
    ASSERT_EQ(proxy.requests().size(), 1);
    // A request sent through a proxy carries the full URL as its target, not only the path.
    EXPECT_EQ(proxy.requests().first().target, "http://update.example.invalid:9998/Zorvan/webservice/ZorvanClient");
    EXPECT_EQ(local, QStringLiteral("direct")) << "a loopback endpoint is never sent through the proxy";
}

TEST_F(ServiceClientTest, BindingNeedsAUsableHttpAddress)
{
    // An empty or blank value, a non-http scheme, text that is not a URL and an http URL without a
    // host must all throw when binding.
    for (const QString &address : {QString(), QStringLiteral("   "), QStringLiteral("ftp://127.0.0.1/x"),
                                   QStringLiteral("not a url"), QStringLiteral("http:///nohost")}) {
        gServerInfo().defURL = address;
        EXPECT_THROW(fBindServiceClient(), zvn::Error) << address.toStdString();
    }
    gServerInfo().defURL = server.url(kServicePath);
    const auto first = fBindServiceClient();
    const auto second = fBindServiceClient();
    // Two bindings of the same endpoint are distinct objects.
    EXPECT_NE(first.get(), second.get()) << "each binding has its own transport";
}

TEST(ServerInfo, CopiesTheEndpointSettingsOnce)
{
    TempClient client;
    zvntest::resetUpdateCheckState();
    zvn::gSystemInfo().setFilename(client.file(QStringLiteral("data/System.ini")));
    // The values carry surrounding blanks, and ServeIP and defURL are expected back trimmed.
    client.writeText(QStringLiteral("data/System.ini"),
                     QStringLiteral("[config]\nServeIP= 10.0.0.7 \nServePort=8081\ndefURL=  http://10.0.0.7:8081/ws  \n"
                                    "defWSDL=http://10.0.0.7:8081/ws?wsdl\ndefSvc=Svc\ndefPrt=Prt\n"));
    pGetServerInfo();
    const TServerInfo info = gServerInfo();
    EXPECT_EQ(info.ServerIP, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(info.ServerPort, QStringLiteral("8081"));
    EXPECT_EQ(info.defURL, QStringLiteral("http://10.0.0.7:8081/ws"));
    EXPECT_EQ(info.defWSDL, QStringLiteral("http://10.0.0.7:8081/ws?wsdl"));
    EXPECT_EQ(info.defSvc, QStringLiteral("Svc"));
    EXPECT_EQ(info.defPrt, QStringLiteral("Prt"));

    // After the file is rewritten, gServerInfo still holds what pGetServerInfo copied, because
    // nothing rereads the file.
    client.writeText(QStringLiteral("data/System.ini"), QStringLiteral("[config]\ndefURL=http://elsewhere/ws\n"));
    EXPECT_EQ(gServerInfo().defURL, QStringLiteral("http://10.0.0.7:8081/ws")) << "later changes do not reach the run";
    // This test has no fixture, so it clears the System.ini path and the shared state itself.
    zvn::gSystemInfo().setFilename(QString());
    zvntest::resetUpdateCheckState();
}
