// A small web server on 127.0.0.1 for browser tests, run by the test's own event loop: each path
// answers with its own page (status, type, headers, body), optionally delivered slowly in pieces;
// a path without a page answers 404. Every request is recorded.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace zvntest {

class PageServer : public QObject {
public:
    struct Page {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // extra headers
        // Delivered in pieces of this many bytes, one every intervalMs (0: all at once).
        int pieceBytes = 0;
        int intervalMs = 0;
        bool sendLength = true;  // Content-Length, or a body that ends with the connection
    };

    PageServer();
    ~PageServer() override;

    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:PORT" + path
    QString url(const QString &path) const;

    void setPage(const QString &path, const Page &page) { m_pages.insert(path, page); }
    void setHtml(const QString &path, const QByteArray &html)
    {
        Page page;
        page.body = html;
        setPage(path, page);
    }

    // The paths requested (query included), in order.
    QStringList requestedPaths() const { return m_requested; }
    int count(const QString &path) const;
    // The request head (request line and headers) of the last request for path; empty when none.
    QByteArray lastHead(const QString &path) const { return m_heads.value(path); }

private:
    void onNewConnection();
    void answer(QTcpSocket *socket, const QByteArray &head);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, Page> m_pages;
    QStringList m_requested;
    QHash<QString, QByteArray> m_heads;
};

}  // namespace zvntest
