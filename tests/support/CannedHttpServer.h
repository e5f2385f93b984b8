// A tiny HTTP server on 127.0.0.1 for tests, run by the test's own event loop: it records each
// request and answers with a canned reply (or not at all), then closes the connection.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace zvntest {

class CannedHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The first header of that name (case-insensitive); null when absent.
        QByteArray header(const QByteArray &name) const;
    };

    CannedHttpServer();
    ~CannedHttpServer() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:PORT" + path
    QString url(const QString &path) const;

    // The reply to every request: status line with this status, the content type, the body.
    void setReply(int status, const QByteArray &contentType, const QByteArray &body);
    // The reply as raw bytes, exactly as sent.
    void setRawReply(const QByteArray &raw);
    // The reply to requests for this target (path and query as sent) only; other targets get
    // the reply above.
    void setReplyFor(const QByteArray &target, int status, const QByteArray &contentType, const QByteArray &body);
    // Accept requests but never answer them.
    void setSilent(bool silent) { m_silent = silent; }
    // Send the reply (typically headers and the first bytes of a longer body) and then nothing
    // more, keeping the connection open: a server that stalls in the middle of a transfer.
    void setStallAfterReply(bool stall) { m_stall = stall; }

    const QList<Request> &requests() const { return m_requests; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    QByteArray m_raw;
    QHash<QByteArray, QByteArray> m_rawFor;
    bool m_silent = false;
    bool m_stall = false;
};

}  // namespace zvntest
