#include "tests/support/ProbeSite.h"

#include "platform/NetworkProbe.h"
#include "zvn_build_settings.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>
#include <QUrl>

namespace zvntest {

namespace {

QUrl probeUrl()
{
    return QUrl(QString::fromUtf8(zvn::build::kProbeUrl));
}

}  // namespace

bool ProbeSite::isLoopback()
{
    const QString host = probeUrl().host();
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

quint16 ProbeSite::port()
{
    // A probe address without a port gives 80.
    return static_cast<quint16>(probeUrl().port(80));
}

QString ProbeSite::unusableReason()
{
    if (isLoopback())
        return QString();
    return QStringLiteral("the build's probe site %1 is not on 127.0.0.1; configure the test build with "
                          "-DZVN_PROBE_URL=http://127.0.0.1:<port>/ (scripts/common.sh does)")
        .arg(QString::fromUtf8(zvn::build::kProbeUrl));
}

bool ProbeSite::ensureUp()
{
    if (!isLoopback())
        return false;
    if (m_server.isListening())
        return true;
    const QDeadlineTimer deadline(5000);
    // Binding fails while another process holds the port, and that holder then counts once a
    // connection to the probe address succeeds; otherwise it retries every 50 ms for 5 s.
    while (!deadline.hasExpired()) {
        if (m_server.listen(QHostAddress::LocalHost, port()))
            return true;
        if (platform::checkConnection(QString::fromUtf8(zvn::build::kProbeUrl), 1000))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool ProbeSite::ensureDown()
{
    if (!isLoopback())
        return false;
    // Closes this object's own listener first, then binds and releases the port once to show
    // nothing else holds it.
    m_server.close();
    QTcpServer check;
    if (!check.listen(QHostAddress::LocalHost, port()))
        return false;
    check.close();
    return true;
}

}  // namespace zvntest
