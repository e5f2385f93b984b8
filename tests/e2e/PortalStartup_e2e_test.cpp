// The built portal, offscreen: remote debugging stays closed in a build without the setting,
// whatever the environment asks for.
#include "tests/support/PageServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "zvn_build_settings.h"

using namespace zvntest;

namespace {

// The built portal; the test copies it into a temporary client folder so it reads that folder's
// data/System.ini.
const QString kPortal = QStringLiteral(ZVN_BINARY_DIR "/client/ZorvanJG.exe");

// Listening on port 0 lets the system pick a free port; the listener closes on return, so the port
// is free again.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// True when a TCP connection to the local port succeeds within 1 s.
bool listens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

}  // namespace

TEST(PortalStartup, RemoteDebuggingStaysClosedWhateverTheEnvironmentAsks)
{
    if (zvn::build::kPortalDebugPort != 0)
        GTEST_SKIP() << "this build opens remote debugging on purpose";
    PageServer server;
    ASSERT_TRUE(server.listen());
    server.setHtml(QStringLiteral("/logon"), "<html><body><form>logon</form></body></html>");

    QTemporaryDir dir;
    const QString client = dir.filePath(QStringLiteral("client/"));
    ASSERT_TRUE(QDir().mkpath(client + QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(kPortal, client + QStringLiteral("ZorvanJG.exe")));
    QFile ini(client + QStringLiteral("data/System.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Points the portal's logon page at the local page server, so a request for it shows the
    // browser is running.
    ini.write("[System_URL]\r\nLogonURL=" + server.url(QStringLiteral("/logon")).toUtf8() + "\r\n");
    ini.close();

    const quint16 byVariable = freePort();
    const quint16 bySwitch = freePort();
    ASSERT_NE(byVariable, bySwitch);
    // Remote debugging is requested three ways: the variable, the Chromium flags and the
    // command-line switch.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"), QString::number(byVariable));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               QStringLiteral("--disable-gpu --remote-debugging-port=%1").arg(bySwitch));
    // Keeps the browser's cache and data inside the temporary folder.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QProcess portal;
    portal.setProcessEnvironment(env);
    portal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    portal.start(client + QStringLiteral("ZorvanJG.exe"), {QStringLiteral("--remote-debugging-port=%1").arg(bySwitch)});
    ASSERT_TRUE(portal.waitForStarted(10000));

    // The browser is up once the logon page is asked for.
    const bool asked = QTest::qWaitFor([&] { return server.count(QStringLiteral("/logon")) > 0; }, 30000);
    // Waits one more second so any debugging listener has time to open before the ports are
    // probed.
    QTest::qWait(1000);
    const bool variablePortOpen = listens(byVariable);
    const bool switchPortOpen = listens(bySwitch);
    // The portal is stopped before any assertion, so a failing check cannot leave it running.
    portal.kill();
    portal.waitForFinished(10000);

    ASSERT_TRUE(asked) << "the portal never loaded its logon page";
    EXPECT_FALSE(variablePortOpen);
    EXPECT_FALSE(switchPortOpen);
}
