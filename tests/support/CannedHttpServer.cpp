#include "tests/support/CannedHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace zvntest {

QByteArray CannedHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

CannedHttpServer::CannedHttpServer()
{
    setReply(200, "text/plain", "ok");
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this]() { onNewConnection(); });
}

CannedHttpServer::~CannedHttpServer()
{
    m_server.close();
}

bool CannedHttpServer::listen()
{
    // Port 0 lets the system pick a free port; port() reports it once listen succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString CannedHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

namespace {

QByteArray replyBytes(int status, const QByteArray &contentType, const QByteArray &body)
{
    // Any status other than 200 gets the reason text "Status". Content-Length is the body's byte
    // count, e.g. 2 for "ok".
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Status") + "\r\n"
            + "Content-Type: " + contentType + "\r\n"
            + "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
            + "Connection: close\r\n\r\n" + body;
}

}  // namespace

void CannedHttpServer::setReply(int status, const QByteArray &contentType, const QByteArray &body)
{
    m_raw = replyBytes(status, contentType, body);
}

void CannedHttpServer::setReplyFor(const QByteArray &target, int status, const QByteArray &contentType,
                                   const QByteArray &body)
{
    m_rawFor.insert(target, replyBytes(status, contentType, body));
}

void CannedHttpServer::setRawReply(const QByteArray &raw)
{
    m_raw = raw;
}

void CannedHttpServer::onNewConnection()
{
    // Drains every pending connection, since one signal may stand for several. With this as
    // parent, sockets still open are deleted along with the server.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { onReadyRead(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void CannedHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // Example: "GET /a?b=1 HTTP/1.1" gives method GET and target /a?b=1. The header was split on
    // \n and each line trimmed, which drops the \r.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are not headers and are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The body is not complete yet, so wait for more reads. Without Content-Length the length
    // stays 0 and the request is taken at once.
    if (buffer.size() - (headerEnd + 4) < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Clearing lets a further request on the same connection start afresh.
    buffer.clear();
    m_requests.append(request);
    if (m_silent)
        return;
    socket->write(m_rawFor.value(request.target, m_raw));
    if (!m_stall)
        socket->disconnectFromHost();
}

}  // namespace zvntest
