/*
 * Serves test pages over HTTP on the loopback address, driven by the caller's event loop. Each
 * accepted socket buffers incoming data until the end of the request head. answer then records the
 * path and the head, looks the page up by the path without its query, and either writes the whole
 * reply or starts a timer that sends the body in pieces. Every reply ends by closing the
 * connection.
 */
#include "tests/support/PageServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace zvntest {

PageServer::PageServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
}

PageServer::~PageServer()
{
    m_server.close();
}

bool PageServer::listen()
{
    // Port 0 lets the system pick a free port, which port() reports after listen.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString PageServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port()) + path;
}

int PageServer::count(const QString &path) const
{
    return int(m_requested.count(path));
}

void PageServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            // Only the head is used; anything received after the blank line in the same read is
            // dropped along with the buffer.
            buffer.clear();
            answer(socket, head);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void PageServer::answer(QTcpSocket *socket, const QByteArray &head)
{
    // The request line "GET /a?x=1 HTTP/1.1" yields "/a?x=1", which is recorded with its query,
    // while the page is looked up as "/a".
    const QString path = QString::fromUtf8(head.left(head.indexOf("\r\n")).split(' ').value(1));
    m_requested.append(path);
    m_heads.insert(path, head);
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    const Page page = m_pages.value(bare, Page{404, "text/plain", "not found", {}, 0, 0, true});
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(page.status) + " X\r\nContent-Type: " + page.contentType + "\r\n";
    if (page.sendLength)
        reply += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
    for (const auto &[name, value] : page.headers)
        reply += name + ": " + value + "\r\n";
    reply += "Connection: close\r\n\r\n";
    socket->write(reply);
    if (page.pieceBytes <= 0) {
        socket->write(page.body);
        socket->disconnectFromHost();
        return;
    }
    // The body in pieces, one per tick, then the end of the connection.
    auto *timer = new QTimer(socket);
    // The offset lives in a shared pointer because the timer runs a copy of the lambda on each
    // tick. With a 10-byte body and 4-byte pieces, the ticks send 4, 4 and 2 bytes, and the third
    // tick disconnects.
    auto offset = std::make_shared<qsizetype>(0);
    QPointer<QTcpSocket> guard(socket);
    connect(timer, &QTimer::timeout, socket, [guard, timer, offset, page] {
        if (!guard)
            return;
        guard->write(page.body.mid(*offset, page.pieceBytes));
        *offset += page.pieceBytes;
        if (*offset >= page.body.size()) {
            timer->stop();
            guard->disconnectFromHost();
        }
    });
    timer->start(page.intervalMs);
}

}  // namespace zvntest
