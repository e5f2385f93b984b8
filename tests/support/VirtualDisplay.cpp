/*
 * Starts a virtual X server whose display number Xvfb chooses itself, and checks with xdotool that
 * a client can reach it, retrying the whole start up to three times. useInThisProcess() lends the
 * display to the test process, and the destructor restores DISPLAY and ends the server.
 * sandboxedSession() builds a separate environment for programs under test, with their own home
 * and settings folders.
 */
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace zvntest {

QString missingDesktopTool()
{
    // Xvfb is checked before xdotool, so when both are missing the answer is "Xvfb".
    for (const char *tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QLatin1String(tool);
    }
    return QString();
}

bool VirtualDisplay::startOnce()
{
    m_display.clear();
    m_server.setProgram(QStringLiteral("Xvfb"));
    // -displayfd 1 makes Xvfb choose a free display and write its number to standard output, which
    // is read below.
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"),
                           // Without it the server resets when its last client leaves, and a
                           // program started right then cannot connect.
                           QStringLiteral("-noreset")});
    m_server.start();
    if (!m_server.waitForStarted(5000))
        return false;
    // Up to 100 waits of 100 ms, ending early if the server exits; the number arrives with a line
    // end, hence trimmed().
    for (int i = 0; i < 100 && m_display.isEmpty() && m_server.state() == QProcess::Running; ++i) {
        m_server.waitForReadyRead(100);
        m_display = QString::fromLatin1(m_server.readAllStandardOutput()).trimmed();
    }
    if (m_display.isEmpty())
        return false;
    // The server named its display; a client must reach it before the display counts as up.
    for (int i = 0; i < 20 && m_server.state() == QProcess::Running; ++i) {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name());
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

bool VirtualDisplay::start()
{
    // A display taken by another server at the same moment: the next start picks another one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce())
            return true;
        // The failed server is killed before the next attempt reuses the same QProcess.
        m_server.kill();
        m_server.waitForFinished(3000);
    }
    return false;
}

void VirtualDisplay::useInThisProcess()
{
    // Only the first call saves the original DISPLAY, so repeated calls do not overwrite it with
    // this display's name.
    if (!m_used) {
        m_savedDisplay = qgetenv("DISPLAY");
        m_used = true;
    }
    qputenv("DISPLAY", name().toLatin1());
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_used) {
        if (m_savedDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_savedDisplay);
    }
    m_server.terminate();
    m_server.waitForFinished(3000);
}

QProcessEnvironment sandboxedSession(const QString &root, const QString &display)
{
    const QString home = root + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/.config"));
    QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
    // When the file cannot be opened, the step is skipped and the environment is still returned.
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    dirs.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    } else {
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    env.insert(QStringLiteral("HOME"), home);
    // With these removed, config and data folders default to .config and .local/share under the
    // new HOME, and the caller's session bus is not inherited.
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("USERPROFILE"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), root + QStringLiteral("/etc-xdg"));
    return env;
}

}  // namespace zvntest
