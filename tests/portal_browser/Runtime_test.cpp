// The browser runtime: remote debugging, the check before start-up, the profile and its store.
#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/PortalWindows.h"
#include "tests/support/BrowserTestUtil.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/GuiTestUtil.h"
#include "tests/support/PageServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace zvntest;
using zvn::browser::BrowserRuntime;
using zvn::browser::BrowserView;

namespace {

// True when a TCP connection to the loopback port succeeds within one second.
bool listens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

// The probe is destroyed on return, which closes its listener, so the port handed back is one the
// system found free.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

TEST(Runtime, RemoteDebuggingSwitches)
{
    // Both one- and two-dash forms, in any letter case, count as debugging switches, and so do
    // --remote-allow-origins and --auto-open-devtools-for-tabs. Unrelated switches, and a name
    // without a leading dash, do not count.
    struct Case {
        const char *argument;
        bool debugging;
    } cases[] = {
        {"--remote-debugging-port=9000", true}, {"-remote-debugging-port=9000", true},
        {"--remote-debugging-address=0.0.0.0", true}, {"--remote-debugging-pipe", true},
        {"--Remote-Debugging-Port=1", true},   {"--remote-allow-origins=*", true},
        {"--auto-open-devtools-for-tabs", true}, {"--disable-gpu", false},
        {"--no-sandbox", false},               {"remote-debugging-port=9000", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zvn::browser::isRemoteDebuggingSwitch(QLatin1String(c.argument)), c.debugging) << c.argument;
}

TEST(Runtime, RemoteDebuggingIsClosedUnlessTheBuildAsks)
{
    EnvironmentScope env;
    env.set("QTWEBENGINE_REMOTE_DEBUGGING", QStringLiteral("0.0.0.0:9000"));
    env.set("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--disable-gpu --remote-debugging-port=9001 --no-sandbox "
                                                         "-remote-debugging-address=0.0.0.0"));
    zvn::browser::configureRemoteDebugging(0);
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--disable-gpu --no-sandbox"));

    env.unset("QTWEBENGINE_CHROMIUM_FLAGS");
    zvn::browser::configureRemoteDebugging(9222);
    EXPECT_EQ(qgetenv("QTWEBENGINE_REMOTE_DEBUGGING"), QByteArray("127.0.0.1:9222"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        << "the switches variable is never created: its presence changes how the engine reads switches";
}

// Needs a process of its own (as ctest runs every test): the engine reads the setting once.
TEST(Runtime, ADebuggingPortTheBuildAsksForListensOnLoopbackOnly)
{
    const quint16 port = freePort();
    // Nothing listens on the port beforehand, so a listener found afterwards comes from the engine
    // started with this setting.
    ASSERT_FALSE(listens(port));
    EnvironmentScope env;
    zvn::browser::configureRemoteDebugging(port);
    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listens(port); }, 10000));
}

TEST(Runtime, TheCheckNamesWhatKeepsTheEngineFromRunning)
{
    // On the machine running the tests, the check returns an empty string.
    EXPECT_EQ(zvn::browser::runtimeProblem(), QString()) << "this machine runs the tests";
    QTemporaryDir dir;
    {
        EnvironmentScope env;
        // Each block changes one variable: a process path that does not exist, an existing file
        // that cannot be run, and a resources folder without qtwebengine_resources.pak. Each case
        // must give a message naming its cause.
        env.set("QTWEBENGINEPROCESS_PATH", dir.filePath(QStringLiteral("missing")));
        EXPECT_TRUE(zvn::browser::runtimeProblem().contains(QStringLiteral("找不到浏览器组件 QtWebEngineProcess")));
    }
    {
        // An empty file is created with QFile's default permissions, which lack the execute bit.
        QFile plain(dir.filePath(QStringLiteral("QtWebEngineProcess")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        EnvironmentScope env;
        env.set("QTWEBENGINEPROCESS_PATH", plain.fileName());
        EXPECT_TRUE(zvn::browser::runtimeProblem().contains(QStringLiteral("不是可以运行的程序")));
    }
    {
        EnvironmentScope env;
        env.set("QTWEBENGINE_RESOURCES_PATH", dir.path());
        EXPECT_TRUE(zvn::browser::runtimeProblem().contains(QStringLiteral("qtwebengine_resources.pak")));
    }
    // Run as root, the check reports a problem unless the switches carry --no-sandbox.
    // QTWEBENGINE_DISABLE_SANDBOX is unset so that only the switch decides.
    if (::geteuid() == 0) {
        EnvironmentScope env;
        env.unset("QTWEBENGINE_DISABLE_SANDBOX");
        env.set("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--disable-gpu"));
        EXPECT_EQ(zvn::browser::runtimeProblem(), QStringLiteral("浏览器不能以 root 身份运行。请以普通用户身份启动本程序。"));
        env.set("QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--disable-gpu --no-sandbox"));
        EXPECT_EQ(zvn::browser::runtimeProblem(), QString());
    }
}

TEST(Runtime, AMissingRuntimeGivesOneErrorAndNoWindow)
{
    QTemporaryDir dir;
    EnvironmentScope env;
    env.set("QTWEBENGINEPROCESS_PATH", dir.filePath(QStringLiteral("missing")));
    QStringList boxes;
    int windowsWithTheBox = -1;
    // Each modal dialog is recorded by its text (or ? when it is not a message box) together with
    // the visible-window count at that moment. It is then closed so runPortal can go on.
    std::function<void(QWidget *)> record = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        boxes.append(box ? box->text() : QStringLiteral("?"));
        windowsWithTheBox = visibleWindows();
        modal->close();
    };
    whenModal(record);
    // runPortal must return non-zero after exactly one box naming QtWebEngineProcess, shown with
    // no other window, and no frmLogon window may exist afterwards.
    const int result = zvn::portal::runPortal();
    EXPECT_NE(result, 0);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("QtWebEngineProcess")));
    EXPECT_EQ(windowsWithTheBox, 1) << "the error box is the only window";
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), QStringLiteral("frmLogon"));
}

TEST(Runtime, OneStorePerPortalAndOnlyForItsUser)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ZorvanJG"));
    // The first runtime on a folder keeps its data there and leaves the folder unreadable to group
    // and others.
    BrowserRuntime first(folder);
    EXPECT_TRUE(first.keepsDataOnDisk());
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // A second runtime on the same folder, while the first still lives, falls back to an
    // off-the-record profile.
    BrowserRuntime second(folder);
    EXPECT_FALSE(second.keepsDataOnDisk()) << "a second portal keeps nothing instead of sharing the store";
    EXPECT_TRUE(second.profile()->isOffTheRecord());
}

TEST(Runtime, PersistentCookiesAreKeptAndSessionCookiesEndWithTheProgram)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    PageServer::Page page;
    page.body = "<html><body>cookie</body></html>";
    // One cookie has Max-Age and so persists. The other has none and is a session cookie.
    page.headers = {{"Set-Cookie", "kept=zorvan-cookie; Max-Age=86400; Path=/"},
                    {"Set-Cookie", "session=zorvan-session; Path=/"}};
    server.setPage(QStringLiteral("/set"), page);
    server.setHtml(QStringLiteral("/read"), "<html><body>read</body></html>");
    QTemporaryDir dir;
    {
        // The runtime and view are scoped so they are destroyed before the store is read.
        BrowserRuntime runtime(dir.path());
        BrowserView view(runtime);
        ASSERT_EQ(loadAndWait(view, server.url(QStringLiteral("/set"))), 200);
    }
    // The store is written by the engine's own threads once the profile has gone.
    const auto stored = [&] {
        QFile cookies(dir.filePath(QStringLiteral("storage/Cookies")));
        return cookies.open(QIODevice::ReadOnly) && cookies.readAll().contains("zorvan-cookie");
    };
    // Waits up to 5 s for storage/Cookies under the folder to hold the kept cookie.
    ASSERT_TRUE(QTest::qWaitFor(stored, 5000));
    {
        // A new runtime on the same folder keeps data on disk again, since the first one is gone.
        BrowserRuntime runtime(dir.path());
        ASSERT_TRUE(runtime.keepsDataOnDisk());
        BrowserView view(runtime);
        ASSERT_EQ(loadAndWait(view, server.url(QStringLiteral("/read"))), 200);
    }
    // The request head the server recorded for /read shows which cookies the second run sent.
    const QByteArray head = server.lastHead(QStringLiteral("/read"));
    EXPECT_TRUE(head.contains("kept=zorvan-cookie")) << head.toStdString();
    EXPECT_FALSE(head.contains("zorvan-session")) << "a logged-on session ends with the program";
}
