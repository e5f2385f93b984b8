// The logon window at start-up: the loading text until the logon page has loaded, the page
// revealed with the skin's pictures, and the program's end with the window.
#include "common/widgets/TPngButton.h"
#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/PortalWindows.h"
#include "portal/ui/TfrmLogon.h"
#include "tests/support/BrowserTestUtil.h"
#include "tests/support/GuiTestUtil.h"
#include "tests/support/PageServer.h"
#include "tests/support/PortalFixture.h"
#include "tests/support/TempClient.h"

#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zvntest;
using zvn::portal::TfrmLogon;

namespace {

// A client folder with the sample skin and the logon address of server.
void layOutClient(const TempClient &client, const PageServer &server,
                  const QString &logonPath = QStringLiteral("/logon"))
{
    copySampleSkin(client);
    client.writeText(QStringLiteral("data/System.ini"),
                     QStringLiteral("[System_URL]\nLogonURL=%1\nLogonOverURL=%2\n")
                         .arg(server.url(logonPath), server.url(QStringLiteral("/result"))));
}

}  // namespace

// The checks before revealed.wait run before the wait lets the page load, so they see the window
// in its loading state: the hint label, only the close panel, and the browser hidden.
TEST(LogonWindow, TheLogonPageIsRevealedOnceItHasLoaded)
{
    TempClient client;
    PageServer server;
    ASSERT_TRUE(server.listen());
    server.setHtml(QStringLiteral("/logon"), "<html><body><form><input name=user></form></body></html>");
    layOutClient(client, server);
    PortalRun run;
    run.windows.start();
    TfrmLogon *logon = run.windows.frmLogon();
    ASSERT_TRUE(logon);
    QSignalSpy revealed(logon, &TfrmLogon::logonPageRevealed);

    EXPECT_TRUE(logon->isVisible());
    EXPECT_EQ(logon->size(), QSize(800, 600));
    EXPECT_EQ(logon->windowTitle(), QStringLiteral("E澜语教学分析系统-登录"));
    EXPECT_TRUE(logon->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(logon->crm->isVisible());
    EXPECT_TRUE(logon->lblHint->isVisible());
    EXPECT_EQ(logon->lblHint->text(), QStringLiteral("登录界面加载中......"));
    // The hint sits near the middle of the 800×600 window: its centre is (277 + 235/2, 267 +
    // 39/2), about (394, 286).
    EXPECT_EQ(logon->lblHint->geometry(), QRect(277, 267, 235, 39));
    EXPECT_TRUE(logon->pnlClose->isVisible());
    // The close panel touches the right edge (770 + 30 = 800), and the minimise panel sits just
    // left of it at 740. The minimise panel stays hidden until the page is revealed.
    EXPECT_EQ(logon->pnlClose->geometry(), QRect(770, 0, 30, 30));
    EXPECT_FALSE(logon->pnlMin->isVisible());
    EXPECT_EQ(logon->pnlMin->geometry(), QRect(740, 0, 30, 30));
    EXPECT_EQ(logon->btnClose->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(logon->btnMin->toolTip(), QStringLiteral("最小化"));

    // The 15-second ceiling covers starting the browser as well as the load itself.
    ASSERT_TRUE(revealed.wait(15000));
    // The page is requested exactly once, so revealing it does not load the address again.
    EXPECT_EQ(server.count(QStringLiteral("/logon")), 1);
    EXPECT_TRUE(logon->crm->isVisible());
    EXPECT_FALSE(logon->lblHint->isVisible());
    EXPECT_TRUE(logon->pnlMin->isVisible());
    EXPECT_EQ(logon->crm->geometry(), QRect(0, 0, 800, 600));
    // This folder comes from the sample skin that layOutClient copied in. The button pictures are
    // expected to be set only when the page is revealed.
    const QString pictures = client.file(QStringLiteral("pic/Portal/Logon/"));
    EXPECT_TRUE(samePicture(logon->btnClose->imageNormal(), pictures + QStringLiteral("Close_N.png")));
    EXPECT_TRUE(samePicture(logon->btnClose->imageDown(), pictures + QStringLiteral("Close_D.png")));
    EXPECT_TRUE(samePicture(logon->btnClose->imageOver(), pictures + QStringLiteral("Close_O.png")));
    EXPECT_TRUE(samePicture(logon->btnMin->imageOver(), pictures + QStringLiteral("Min_O.png")));
    // A successful reveal must not end the program.
    EXPECT_EQ(run.quits, 0);
}

TEST(LogonWindow, AnotherAddressKeepsThePageHiddenAndAnErrorPageAtTheLogonAddressIsShown)
{
    TempClient client;
    PageServer server;
    ASSERT_TRUE(server.listen());
    // The configured address /old answers 302 to /logon?from=old. The load therefore ends at an
    // address that differs from the configured one, and the window keeps the page hidden.
    PageServer::Page moved;
    moved.status = 302;
    moved.headers = {{"Location", "/logon?from=old"}};
    server.setPage(QStringLiteral("/old"), moved);
    server.setHtml(QStringLiteral("/logon"), "<html><body>logon</body></html>");
    layOutClient(client, server, QStringLiteral("/old"));
    PortalRun run;
    run.windows.start();
    TfrmLogon *logon = run.windows.frmLogon();
    QSignalSpy ends(logon->crm, &zvn::browser::BrowserView::loadEnd);
    ASSERT_TRUE(ends.wait(15000));
    EXPECT_EQ(logon->crm->GetUrl(), server.url(QStringLiteral("/logon?from=old")));
    // The short wait gives a late reveal time to happen before the page is checked as still
    // hidden.
    QTest::qWait(200);
    EXPECT_FALSE(logon->crm->isVisible()) << "a redirect ends elsewhere than at the logon address";
    EXPECT_TRUE(logon->lblHint->isVisible());

    // The service answers the logon address with an error: the page is the logon address all the
    // same (the status of a load is not looked at), and the service's page is shown.
    PageServer::Page missing;
    missing.status = 404;
    missing.body = "<html><body>404 未找到</body></html>";
    server.setPage(QStringLiteral("/logon"), missing);
    // The test relies on the logon click reading System.ini again. The new LogonURL is /logon
    // itself, so the 404 answer ends at the configured address.
    client.writeText(QStringLiteral("data/System.ini"),
                     QStringLiteral("[System_URL]\nLogonURL=%1\n").arg(server.url(QStringLiteral("/logon"))));
    QSignalSpy revealed(logon, &TfrmLogon::logonPageRevealed);
    // OnLogonClick() returns a handler that is then called with the window, as a click on its
    // logon control would do.
    logon->flow().OnLogonClick()(logon);
    ASSERT_TRUE(revealed.wait(15000));
    // The revealed page is the service's 404 body, not a page the window made itself.
    EXPECT_TRUE(evalJs(logon->crm->page(), QStringLiteral("document.body.innerText")).toString().contains(
        QStringLiteral("404")));
}

TEST(LogonWindow, APictureThatCannotBeLoadedIsShownAsAnErrorAndThePageStaysHidden)
{
    TempClient client;
    PageServer server;
    ASSERT_TRUE(server.listen());
    server.setHtml(QStringLiteral("/logon"), "<html><body>logon</body></html>");
    layOutClient(client, server);
    // With Min_O.png gone, loading the skin's pictures fails partway.
    QFile::remove(client.file(QStringLiteral("pic/Portal/Logon/Min_O.png")));
    PortalRun run;
    run.windows.start();
    TfrmLogon *logon = run.windows.frmLogon();
    QSignalSpy ends(logon->crm, &zvn::browser::BrowserView::loadEnd);
    ASSERT_TRUE(ends.wait(15000));
    QMessageBox *box = nullptr;
    // The loop polls the top-level widgets for a visible message box for up to 5 seconds. If
    // several boxes are visible, the last one found is kept.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                box = b;
        }
        return box != nullptr;
    }, 5000));
    EXPECT_EQ(box->text(), QStringLiteral("Cannot open file \"%1\". No such file or directory")
                               .arg(client.file(QStringLiteral("pic/Portal/Logon/Min_O.png"))));
    // A non-modal box lets the event loop and the window keep running while the error is on
    // screen.
    EXPECT_FALSE(box->isModal()) << "the program goes on";
    EXPECT_FALSE(logon->crm->isVisible());
    EXPECT_TRUE(logon->lblHint->isVisible());
    // Min_D.png is loaded before Min_O.png, so its picture is already set when the failure stops
    // the loading.
    EXPECT_TRUE(samePicture(logon->btnMin->imageDown(), client.file(QStringLiteral("pic/Portal/Logon/Min_D.png"))))
        << "the pictures before the failing one stay";
    // Closing the box keeps it from lingering into later tests.
    box->close();
}

TEST(LogonWindow, ClosingTheLogonWindowEndsTheProgram)
{
    TempClient client;
    PageServer server;
    ASSERT_TRUE(server.listen());
    // No page is set on the server, so the logon page never loads and the window stays in its
    // loading state.
    layOutClient(client, server);
    PortalRun run;
    run.windows.start();
    TfrmLogon *logon = run.windows.frmLogon();
    // Before the logon page has loaded, only the close button is there: it ends the program.
    QTest::mouseClick(logon->btnClose, Qt::LeftButton);
    EXPECT_FALSE(logon->isVisible());
    EXPECT_EQ(run.quits, 1);
    // After the close, the flow no longer holds an account link.
    EXPECT_EQ(logon->flow().AccountLink(), nullptr);
}
