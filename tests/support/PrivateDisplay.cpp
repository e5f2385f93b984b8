/*
 * Starts a private Xvfb server on a display number it searches for, and lends that display to the
 * test process. start() finds Xvfb and xprop, skips numbers whose socket or lock file exists,
 * launches the server and waits until xprop can read its root window. useInThisProcess() sets
 * DISPLAY, and the destructor restores DISPLAY before ending the server.
 */
#include "tests/support/PrivateDisplay.h"

#include "tests/support/BuiltClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace zvntest {

// Only the first call saves the process's DISPLAY, so a second call does not store this server's
// own name as the value to restore.
void PrivateDisplay::useInThisProcess()
{
    if (!m_used) {
        m_savedDisplay = qgetenv("DISPLAY");
        m_used = true;
    }
    qputenv("DISPLAY", m_name.toLatin1());
}

PrivateDisplay::~PrivateDisplay()
{
    if (m_used) {
        // A null saved value means DISPLAY was unset before, so it is removed rather than set to
        // an empty string.
        if (m_savedDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_savedDisplay);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool PrivateDisplay::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    if (xvfb.isEmpty() || xprop.isEmpty()) {
        m_error = QStringLiteral("needs Xvfb and xprop");
        return false;
    }
    // The server accepts clients once xprop can read its root window.
    const auto serverAnswers = [&xprop](const QString &display) {
        QProcess probe;
        probe.start(xprop, {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-len"),
                            QStringLiteral("1")});
        return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    };
    // Numbers start at 140 plus the process id modulo 50 and rise by 7 while below 260; process id
    // 1234 tries 174, 181, and so on up to 258.
    for (int n = 140 + int(QCoreApplication::applicationPid() % 50); n < 260; n += 7) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const QString candidate = QStringLiteral(":%1").arg(n);
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        m_server.start(xvfb, {candidate, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset"),
                              QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24")});
        if (!m_server.waitForStarted(5000))
            continue;
        // The condition is also true when the server exits, so the running check afterward keeps a
        // server that died from counting as started.
        if (waitFor([&] { return m_server.state() == QProcess::NotRunning || serverAnswers(candidate); }, 10000)
            && m_server.state() == QProcess::Running) {
            m_name = candidate;
            return true;
        }
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    m_error = QStringLiteral("no X server could be started");
    return false;
}

}  // namespace zvntest
