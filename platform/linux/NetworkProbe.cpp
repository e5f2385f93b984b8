// Reachability by opening a TCP connection.
#include "platform/NetworkProbe.h"

#include <QTcpSocket>
#include <QUrl>

namespace platform {

// Success means only that a TCP connection to the host and port completed within timeoutMs. No
// request is sent.
bool checkConnection(const QString &url, int timeoutMs)
{
    const QUrl parsed(url.trimmed());
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    const int port = parsed.port(defaultPort);
    if (port <= 0 || port > 65535)
        return false;

    QTcpSocket socket;
    socket.connectToHost(parsed.host(), quint16(port));
    const bool connected = socket.waitForConnected(timeoutMs);
    // Drops the connection at once instead of closing it gracefully.
    socket.abort();
    return connected;
}

}  // namespace platform
