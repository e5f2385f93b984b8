#include "tests/support/StandinProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>

#ifndef ZVN_TOOLS_DIR
// Without a given tools folder the executable is looked for in the build's bin folder.
#define ZVN_TOOLS_DIR ZVN_BINARY_DIR "/bin"
#endif

namespace zvntest {

StandinProcess::StandinProcess() = default;

StandinProcess::~StandinProcess()
{
    stop();
}

QString StandinProcess::executable()
{
    return QStringLiteral(ZVN_TOOLS_DIR) + QStringLiteral("/zvn_standin");
}

quint16 StandinProcess::unusedPort()
{
    // Port 0 lets the system choose a free port; the listener closes again before returning, and 0
    // means none could be bound.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

bool StandinProcess::start(const QStringList &extraArgs)
{
    // The previous run is ended and its error and stderr dropped, so each start reports only its
    // own failure.
    stop();
    m_error.clear();
    m_stderr.clear();
    if (!QFileInfo(executable()).isExecutable()) {
        m_error = QStringLiteral("no stand-in executable at ") + executable();
        return false;
    }
    QStringList args{QStringLiteral("--root"), root(), QStringLiteral("--port"), QStringLiteral("0")};
    args += extraArgs;
    m_process.setProgram(executable());
    m_process.setArguments(args);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("the stand-in did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!deadline.hasExpired()) {
        // Buffered lines are read before waiting; the wait gets at least 1 ms since the remaining
        // time can reach 0, and a process that has exited ends the loop.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_process.state() != QProcess::Running)
                break;
            continue;
        }
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            const QByteArray mark = "listening 127.0.0.1:";
            if (line.startsWith(mark)) {
                bool ok = false;
                m_port = static_cast<quint16>(line.mid(mark.size()).toUInt(&ok));
                if (ok && m_port != 0)
                    return true;
            }
            out += line + '\n';
        }
    }
    m_error = QStringLiteral("the stand-in did not report its port; stdout: %1 stderr: %2")
                  .arg(QString::fromUtf8(out), QString::fromUtf8(errorOutput()));
    stop();
    return false;
}

void StandinProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    m_port = 0;
}

bool StandinProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString StandinProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

QString StandinProcess::serviceUrl() const
{
    return baseUrl() + QStringLiteral("Zorvan/webservice/ZorvanClient");
}

void StandinProcess::addPatch(const QString &sjblbNo, const QString &khdsjbMc, const QString &khdsjbFbsj,
                              const QString &downuri, const QString &sjblbMc, const QString &khdsjbSm)
{
    QJsonObject entry;
    entry.insert(QLatin1String("sjblb_no"), sjblbNo);
    entry.insert(QLatin1String("sjblb_mc"), sjblbMc);
    // Only a null downuri, such as the default, falls back to the archive name; an empty non-null
    // one is written as empty.
    entry.insert(QLatin1String("downuri"), downuri.isNull() ? khdsjbMc : downuri);
    entry.insert(QLatin1String("khdsjb_mc"), khdsjbMc);
    entry.insert(QLatin1String("khdsjb_fbsj"), khdsjbFbsj);
    entry.insert(QLatin1String("khdsjb_sm"), khdsjbSm);
    addManifestLine(QJsonDocument(entry).toJson(QJsonDocument::Compact));
}

void StandinProcess::addManifestLine(const QByteArray &line)
{
    QFile file(manifestPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line + '\n');
}

void StandinProcess::writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString target = root() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray StandinProcess::errorOutput()
{
    // Reading drains the stderr channel, so the text is accumulated to return everything written
    // since start().
    m_stderr += m_process.readAllStandardError();
    return m_stderr;
}

}  // namespace zvntest
