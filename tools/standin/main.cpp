// zvn_standin: a stand-in for the update web service, the download server and the portal's web
// pages, for tests and for trying the programs on one machine. It listens on 127.0.0.1 only.
#include "tools/standin/PortalPages.h"
#include "tools/standin/StandinService.h"
#include "zvn_build_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QTimer>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

using StalledAnswers = std::vector<std::unique_ptr<QHttpServerResponder>>;

// Sends a reply: at once, its body in pieces spread over time (a slow download), or its first
// bytes and then nothing more (a stalled download; its answer is kept in stalled).
void send(QHttpServerResponder &&responder, const zvn::standin::StandinReply &reply, StalledAnswers &stalled)
{
    // The integer status from the reply is cast straight to the responder's status code without
    // any check, so whatever StandinService or PortalPages chose goes out as it is.
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    // Stalled download: Content-Length announces the whole body but only stallAfter bytes are
    // written. For example, a 1000-byte body with stallAfter 100 sends "Content-Length: 1000" and
    // 100 bytes, and the client waits for the other 900.
    if (reply.stallAfter >= 0) {
        responder.writeStatusLine(status);
        responder.writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
        responder.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
        for (const auto &[name, value] : reply.headers)
            responder.writeHeader(name, value);
        responder.writeBody(reply.body.left(reply.stallAfter));
        // The responder is moved into stalled, owned by main, so it is not destroyed when this
        // call returns. The connection stays open and silent for as long as the program runs.
        stalled.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
        return;
    }
    // With no pieces requested, the whole reply goes out in one write through QHttpServerResponse,
    // with the extra headers added to it.
    if (reply.pieces <= 0) {
        QHttpServerResponse response(reply.contentType, reply.body, status);
        for (const auto &[name, value] : reply.headers)
            response.addHeader(name, value);
        response.write(std::move(responder));
        return;
    }
    // The responder must outlive this call because the timer lambda writes to it later. A
    // shared_ptr lets the copied lambda own it, and it is released when the timer and its lambda
    // are deleted.
    auto slow = std::make_shared<QHttpServerResponder>(std::move(responder));
    slow->writeStatusLine(status);
    slow->writeHeader(QByteArrayLiteral("Content-Type"), reply.contentType);
    slow->writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(reply.body.size()));
    for (const auto &[name, value] : reply.headers)
        slow->writeHeader(name, value);
    // Piece size is rounded up so the pieces cover the whole body. For a 10-byte body in 3 pieces,
    // piece = 4: the writes are 4, 4 and 2 bytes, and offset reaches 12 >= 10 on the third tick.
    // For an empty body, piece is 0, and the first tick writes nothing and stops.
    const qsizetype piece = (reply.body.size() + reply.pieces - 1) / reply.pieces;
    // The timer has no parent. It deletes itself with deleteLater once the offset passes the end
    // of the body. Being the connection's context object, it also ends the connection to the
    // lambda when it goes.
    auto *timer = new QTimer;
    auto offset = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [slow, timer, offset, piece, body = reply.body] {
        slow->writeBody(body.mid(*offset, piece));
        *offset += piece;
        if (*offset >= body.size()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    // Each tick is spreadMs / pieces apart, and at least 1 ms. With spreadMs 1000 and 3 pieces,
    // the ticks are 333 ms apart and the last piece leaves about 1 s after the headers. A spreadMs
    // of 0 sends all pieces 1 ms apart.
    timer->start(qMax(1, reply.spreadMs / reply.pieces));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zvn_standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Stand-in update service, download server and portal pages on 127.0.0.1.\n"
        "Prints \"listening 127.0.0.1:PORT\" on stdout once it accepts connections."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port; 0 picks a free one (default 0)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption rootOption(QStringLiteral("root"),
                                        QStringLiteral("Folder of the patch archives and of patches.jsonl (default: current folder)."),
                                        QStringLiteral("folder"), QStringLiteral("."));
    const QCommandLineOption manifestOption(QStringLiteral("manifest"),
                                            QStringLiteral("Patch list file (default: <root>/patches.jsonl)."),
                                            QStringLiteral("file"));
    const QCommandLineOption downloadOption(QStringLiteral("download-url"),
                                            QStringLiteral("Path of the download page and the archives, as DownloadUrl in data/System.ini (default: empty, i.e. \"/\")."),
                                            QStringLiteral("path"), QString());
    const QCommandLineOption serviceOption(QStringLiteral("service-path"),
                                           QStringLiteral("Path of the SOAP endpoint (default /Zorvan/webservice/ZorvanClient)."),
                                           QStringLiteral("path"), QStringLiteral("/Zorvan/webservice/ZorvanClient"));
    const QCommandLineOption namespaceOption(QStringLiteral("namespace"),
                                             QStringLiteral("Service namespace (default: the build's)."),
                                             QStringLiteral("uri"), QString::fromUtf8(zvn::build::kServiceNamespace));
    const QCommandLineOption faultAllOption(QStringLiteral("fault-all"), QStringLiteral("Answer every SOAP call with a fault."));
    const QCommandLineOption emptyTimeOption(QStringLiteral("empty-system-time"),
                                             QStringLiteral("Answer getSystemTime with an empty text."));
    const QCommandLineOption noReturnOption(QStringLiteral("no-return"),
                                            QStringLiteral("Leave the \"return\" element out of every answer."));
    const QCommandLineOption httpErrorOption(QStringLiteral("http-error"),
                                             QStringLiteral("Answer every SOAP call with this HTTP status and a plain text."),
                                             QStringLiteral("status"));
    const QCommandLineOption rawReplyOption(QStringLiteral("raw-reply"),
                                            QStringLiteral("Answer getInstitutionPatchList with the text of this file, as it is."),
                                            QStringLiteral("file"));
    const QCommandLineOption noDownloadsOption(QStringLiteral("no-downloads"),
                                               QStringLiteral("Answer archive requests with 404."));
    const QCommandLineOption emptyDownloadsOption(QStringLiteral("empty-downloads"),
                                                  QStringLiteral("Answer archive requests with an empty body."));
    const QCommandLineOption portalAccountOption(
        QStringLiteral("portal-account"),
        QStringLiteral("An account of the portal's logon page, NAME:PASSWORD or NAME:PASSWORD:FLAG (the flag of its "
                       "logon message, \"success\" by default). May be given several times."),
        QStringLiteral("account"));
    const QCommandLineOption portalBreaksOption(QStringLiteral("portal-result-breaks"),
                                                QStringLiteral("Line breaks between the tags of the logon result page."));
    const QCommandLineOption portalAutoOption(
        QStringLiteral("portal-autologon"),
        QStringLiteral("The logon page sends this account by itself, NAME:PASSWORD (a demo without a display)."),
        QStringLiteral("account"));
    const QCommandLineOption portalDownloadOption(QStringLiteral("portal-download-ms"),
                                                  QStringLiteral("The portal's report is sent slowly, over this many ms."),
                                                  QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption stallDownloadsOption(
        QStringLiteral("stall-downloads"),
        QStringLiteral("Answer archive requests with the headers and the first bytes, then send nothing more."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Log every request on stderr."));
    parser.addOptions({portOption, rootOption, manifestOption, downloadOption, serviceOption, namespaceOption,
                       faultAllOption, emptyTimeOption, noReturnOption, httpErrorOption, rawReplyOption,
                       noDownloadsOption, emptyDownloadsOption, portalAccountOption, portalBreaksOption,
                       portalAutoOption, portalDownloadOption, stallDownloadsOption, verboseOption});
    // process() handles --help itself and ends the program on an unknown option, so everything
    // below sees only the options declared above.
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    // A negative or non-numeric text fails toUInt and is rejected here along with numbers above
    // 65535. The later cast to quint16 would otherwise wrap, for example 70000 to 4464.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "zvn_standin: --port needs a number from 0 to 65535\n";
        return 2;
    }
    zvn::standin::StandinOptions options;
    // The root is made absolute, so paths built from it do not depend on the working folder. Its
    // existence is checked once, here, before any request is answered.
    options.root = QDir(parser.value(rootOption)).absolutePath();
    if (!QFileInfo(options.root).isDir()) {
        err << "zvn_standin: the root folder " << options.root << " does not exist\n";
        return 2;
    }
    // The manifest stays empty unless given, leaving the choice of default to StandinService.
    if (parser.isSet(manifestOption))
        options.manifest = QFileInfo(parser.value(manifestOption)).absoluteFilePath();
    options.downloadUrl = parser.value(downloadOption);
    options.servicePath = parser.value(serviceOption);
    // Request paths always begin with "/", so a service path given as "svc" becomes "/svc" in
    // order to match them.
    if (!options.servicePath.startsWith(QLatin1Char('/')))
        options.servicePath.prepend(QLatin1Char('/'));
    options.namespaceUri = parser.value(namespaceOption);
    options.faultAll = parser.isSet(faultAllOption);
    options.emptySystemTime = parser.isSet(emptyTimeOption);
    options.noReturn = parser.isSet(noReturnOption);
    // An httpError of 0 means the failure is off. It is only set, and range-checked to 400–599,
    // when the option is given.
    if (parser.isSet(httpErrorOption)) {
        options.httpError = parser.value(httpErrorOption).toInt(&ok);
        if (!ok || options.httpError < 400 || options.httpError > 599) {
            err << "zvn_standin: --http-error needs a status from 400 to 599\n";
            return 2;
        }
    }
    if (parser.isSet(rawReplyOption))
        options.rawReplyFile = QFileInfo(parser.value(rawReplyOption)).absoluteFilePath();
    options.noDownloads = parser.isSet(noDownloadsOption);
    options.emptyDownloads = parser.isSet(emptyDownloadsOption);
    options.stallDownloads = parser.isSet(stallDownloadsOption);
    const bool verbose = parser.isSet(verboseOption);

    zvn::standin::PortalOptions portalOptions;
    // Each --portal-account is parsed in turn. The first malformed one ends the program with exit
    // code 2, and no server is started.
    for (const QString &text : parser.values(portalAccountOption)) {
        const std::optional<zvn::standin::PortalAccount> account = zvn::standin::PortalPages::parseAccount(text);
        if (!account) {
            err << "zvn_standin: --portal-account needs NAME:PASSWORD or NAME:PASSWORD:FLAG\n";
            return 2;
        }
        portalOptions.accounts.append(*account);
    }
    portalOptions.resultLineBreaks = parser.isSet(portalBreaksOption);
    if (parser.isSet(portalAutoOption)) {
        portalOptions.autoLogon = zvn::standin::PortalPages::parseAccount(parser.value(portalAutoOption));
        if (!portalOptions.autoLogon) {
            err << "zvn_standin: --portal-autologon needs NAME:PASSWORD\n";
            return 2;
        }
    }
    // The option has the default "0", so a value is always present. Only a non-number or a
    // negative count of milliseconds is refused.
    portalOptions.downloadMs = parser.value(portalDownloadOption).toInt(&ok);
    if (!ok || portalOptions.downloadMs < 0) {
        err << "zvn_standin: --portal-download-ms needs a number of milliseconds\n";
        return 2;
    }
    // Both portal and service are captured by reference in the route lambda. They are declared
    // before the server and live until main returns, which is after app.exec() ends.
    const zvn::standin::PortalPages portal(portalOptions);

    const zvn::standin::StandinService service(options);
    QHttpServer server;
    // Answers that stall keep their connection here, open and silent, until the stand-in ends.
    StalledAnswers stalled;
    // Every path reaches the one dispatcher ("<arg>" as QUrl matches any rest of the path).
    server.route(QStringLiteral("/<arg>"),
                 [&service, &portal, &stalled, verbose](const QUrl &, const QHttpServerRequest &request,
                                                        QHttpServerResponder &&responder) {
        // Every request is reduced to a method name, a decoded path and the raw body before either
        // handler sees it.
        const QByteArray method = methodName(request.method());
        const QString path = request.url().path(QUrl::FullyDecoded);
        // The portal pages get the first chance and also receive the Cookie header. They yield no
        // reply for a request they do not serve, and only then does StandinService answer.
        const std::optional<zvn::standin::StandinReply> page =
            portal.handle(method, path, request.body(), request.value(QByteArrayLiteral("Cookie")));
        const zvn::standin::StandinReply reply =
            page ? *page : service.handle(method, path, request.url().query(), request.body());
        // The verbose log prints the encoded URL and the chosen status before the reply is sent,
        // so a stalled or slow download is logged at once, not when it finishes.
        if (verbose) {
            QTextStream(stderr) << method << ' ' << request.url().toString(QUrl::FullyEncoded) << " -> "
                                << reply.status << Qt::endl;
        }
        send(std::move(responder), reply, stalled);
    });

    // The server listens on the loopback address only. A port of 0 lets the system pick a free
    // one, and bound holds the port actually in use, or 0 when listening failed.
    const quint16 bound = server.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (bound == 0) {
        err << "zvn_standin: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // This line is what a caller waits for before connecting. The flush is needed because stdout
    // to a pipe is buffered, and the line would otherwise sit in the buffer while exec() runs.
    std::printf("listening 127.0.0.1:%u\n", static_cast<unsigned>(bound));
    std::fflush(stdout);
    // The event loop runs until the process is stopped. Stalled responders and slow-download
    // timers are served from it until then.
    return app.exec();
}
