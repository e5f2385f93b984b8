// The main window and its dock bar: the layout, showing, the hover rules, the frames' links, the
// contact number, the developer tools and the end of the program.
#include "common/widgets/TPngButton.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/TfrmDevTools.h"
#include "portal/ui/TfrmDockBar.h"
#include "portal/ui/TfrmLogon.h"
#include "portal/ui/TfrmMain.h"
#include "tests/support/BrowserTestUtil.h"
#include "tests/support/GuiTestUtil.h"
#include "tests/support/PageServer.h"
#include "tests/support/PortalFixture.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "zvn_build_settings.h"

using namespace zvntest;
using zvn::portal::TfrmDockBar;
using zvn::portal::TfrmMain;

namespace {

// A web server with a page for every address of the portal.
struct Service {
    Service()
    {
        // The listen result is stored for each test to assert, rather than checked in the
        // constructor. Every one of the 16 pages is served at /portal/<name> with a body holding
        // just that name, so requests can be counted per page.
        listening = server.listen();
        for (const char *page : {"index", "learnresult", "exam", "edu", "logon", "logout", "ap", "password",
                                 "exammge", "download", "homework", "checkwork", "class", "friend", "ecard", "points"})
            server.setHtml(QStringLiteral("/portal/") + QLatin1String(page),
                           QByteArray("<html><body>") + page + "</body></html>");
    }
    // writePortalUrls builds the portal's addresses on this root.
    QString base() const { return server.url(QStringLiteral("/")); }
    PageServer server;
    bool listening = false;
};

// A main window opened as a successful logon opens it, in a client with the sample skin whose
// addresses are the pages of the service.
struct OpenMain {
    // The members are built in declaration order (client, service, run), so the folder and the
    // server exist before the constructor body writes the skin and addresses. They are destroyed
    // in reverse, so the run goes first.
    OpenMain()
    {
        copySampleSkin(client);
        writePortalUrls(client, service.base());
    }
    TfrmMain *open()
    {
        // start() opens the logon window first, and openMainWindow() then opens the main window as
        // a successful logon would.
        run.windows.start();
        run.windows.openMainWindow();
        return run.windows.frmMain();
    }
    TempClient client;
    Service service;
    PortalRun run;
};

}  // namespace

TEST(MainWindow, EveryControlAtItsPlace)
{
    OpenMain window;
    // The binding names the three members in their declaration order.
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    TfrmMain *main = window.open();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->size(), QSize(1160, 760));
    EXPECT_TRUE(main->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("frmMain"));
    // With the status bar shown, the table below includes it, and the column and browser stop
    // above it.
    main->setStatusBarVisible(true);
    const struct {
        QWidget *control;
        QRect place;
        bool visible;
    } layout[] = {
        {main->Panel4, {0, 0, 1160, 80}, true},       {main->Panel3, {0, 0, 110, 80}, true},
        {main->imgLogo, {0, 0, 110, 80}, true},       {main->Panel1, {110, 0, 1050, 80}, true},
        {main->Image1, {0, 0, 460, 79}, true},        {main->imgLine, {0, 79, 1050, 1}, true},
        {main->btnAccount, {890, 1, 80, 80}, false},  {main->btnMinmized, {970, 1, 40, 80}, true},
        {main->btnExit, {1010, 1, 40, 80}, true},     {main->Panel2, {0, 80, 110, 659}, true},
        {main->ImgBackGrdColor, {0, 0, 110, 659}, true}, {main->btnHomePage, {1, 0, 110, 110}, true},
        {main->btnLearningResult, {1, 110, 110, 110}, true}, {main->btnExam, {1, 220, 110, 110}, true},
        {main->btnEdu, {1, 330, 110, 110}, true},     {main->imgQRCode, {12, 494, 85, 85}, true},
        {main->btnSetting, {34, 585, 45, 45}, false}, {main->btnContact, {34, 625, 45, 45}, true},
        {main->lblContact, {10, 623, 90, 50}, false}, {main->Chromium, {110, 80, 1050, 659}, true},
        {main->StatusBar, {0, 739, 1160, 21}, true},  {main->SkinGauge, {1, 1, 300, 19}, true},
    };
    for (const auto &c : layout) {
        // The object name identifies which row of the table failed.
        EXPECT_EQ(c.control->geometry(), c.place) << c.control->objectName().toStdString();
        EXPECT_EQ(c.control->isVisible(), c.visible) << c.control->objectName().toStdString();
    }
    EXPECT_EQ(main->btnAccount->toolTip(), QStringLiteral("帐户信息"));
    EXPECT_EQ(main->btnMinmized->toolTip(), QStringLiteral("最小化"));
    EXPECT_EQ(main->btnExit->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(main->lblContact->text(), QString::fromUtf8(zvn::build::kPortalContactPhone));
    EXPECT_EQ(main->SkinGauge->minimum(), 0);
    EXPECT_EQ(main->SkinGauge->maximum(), 100);
    main->setGauge(37);
    // setGauge writes the percentage into the gauge's text, as in 37 → "完成进度：37%".
    EXPECT_EQ(main->SkinGauge->text(), QStringLiteral("完成进度：37%"));
    EXPECT_EQ(main->cmdDevTools->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));

    // Without the status bar the column and the browser reach the bottom.
    main->setStatusBarVisible(false);
    // With the status bar gone, the browser takes its 21 pixels: 659 + 21 = 680, reaching 80 + 680
    // = 760.
    EXPECT_EQ(main->Chromium->geometry(), QRect(110, 80, 1050, 680));
    EXPECT_EQ(main->Panel2->geometry(), QRect(0, 80, 110, 680));
}

TEST(MainWindow, ShowingLoadsTheSkinAndTheHomePageWithoutAClick)
{
    OpenMain window;
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    TfrmMain *main = window.open();
    // Showing alone requests the home page exactly once; no click is made before this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.server.count(QStringLiteral("/portal/index")) == 1; }, 15000));
    const QString pictures = client.file(QStringLiteral("pic/Portal/Main/"));
    EXPECT_TRUE(samePicture(main->btnExam->imageOver(), pictures + QStringLiteral("Exam_O.png")));
    EXPECT_TRUE(samePicture(main->btnExit->imageDown(), pictures + QStringLiteral("Close_D.png")));
    EXPECT_TRUE(samePicture(main->btnHomePage->imageNormal(), pictures + QStringLiteral("HomePage_N.png")));
    // Buttons whose skin has no pressed or hover picture keep a null image instead of reusing the
    // normal one.
    EXPECT_TRUE(main->btnHomePage->imageDown().isNull()) << "the home page button has no pressed picture";
    EXPECT_TRUE(main->btnHomePage->imageOver().isNull());
    EXPECT_TRUE(samePicture(main->imgLogo->pixmap(), pictures + QStringLiteral("Logo_N.png")));

    // A column button loads its own page into the main browser.
    QTest::mouseClick(main->btnLearningResult, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.server.count(QStringLiteral("/portal/learnresult")) == 1; }, 15000));
}

TEST(MainWindow, APictureThatCannotBeLoadedStopsTheShowing)
{
    OpenMain window;
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    // Removing Edu_D.png makes the skin loading fail partway through the main window's pictures.
    QFile::remove(client.file(QStringLiteral("pic/Portal/Main/Edu_D.png")));
    TfrmMain *main = window.open();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                    box = b;
            }
            return box != nullptr;
        },
        5000));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Cannot open file \"")));
    EXPECT_TRUE(box->text().contains(QStringLiteral("Edu_D.png")));
    // The click is made after the failure to show that the column buttons were never given an
    // action.
    QTest::mouseClick(main->btnExam, Qt::LeftButton);
    QTest::qWait(500);
    // The home page load comes after the skin loading, so a failed picture also stops it.
    EXPECT_EQ(service.server.count(QStringLiteral("/portal/index")), 0) << "no home page";
    EXPECT_EQ(service.server.count(QStringLiteral("/portal/exam")), 0) << "the buttons have no action";
    // Edu_N.png is loaded before Edu_D.png, so it is already in place.
    EXPECT_TRUE(samePicture(main->btnEdu->imageNormal(), client.file(QStringLiteral("pic/Portal/Main/Edu_N.png"))));
    // btnSetting's picture does not come from the removed skin file, so the failure leaves it set.
    EXPECT_TRUE(main->btnSetting->imageNormal().isNull() == false) << "a built-in picture stays";
    box->close();
}

TEST(MainWindow, TheDockBarFliesOutBesideTheColumn)
{
    OpenMain window;
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    TfrmMain *main = window.open();
    // The dock bar is created lazily, on the first hover over a button that has a frame.
    EXPECT_FALSE(main->frmDockBar());
    hoverEnter(main->btnHomePage);
    EXPECT_FALSE(main->frmDockBar()) << "hovering the home page creates no dock bar";

    hoverEnter(main->btnExam);
    TfrmDockBar *dock = main->frmDockBar();
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->parentWidget(), main);
    EXPECT_TRUE(dock->windowFlags() & Qt::Tool) << "a tool window: no task bar entry";
    EXPECT_TRUE(dock->windowFlags() & Qt::FramelessWindowHint);
    // The dock bar is as tall as the window below its 80-pixel header: 760 − 80 = 680.
    EXPECT_EQ(dock->size(), QSize(160, 680));
    // 225/255 is about 0.88. The tolerance of 0.01 allows for how the platform rounds opacity.
    EXPECT_NEAR(dock->windowOpacity(), 225.0 / 255.0, 0.01);
    // The offset puts the dock bar just right of the 110-pixel column and below the header.
    EXPECT_EQ(dock->pos(), main->pos() + QPoint(110, 80));
    EXPECT_EQ(dock->ActiveFrame(), dock->fraExam);
    // The point (80, 600) lies inside the exam frame, showing it fills the dock bar down to its
    // lower part.
    EXPECT_EQ(dock->childAt(80, 600)->parentWidget() == dock->fraExam || dock->childAt(80, 600) == dock->fraExam,
              true);
    const QString frame = client.file(QStringLiteral("pic/Portal/Frame/"));
    EXPECT_TRUE(samePicture(dock->fraExam->btnDownload->imageOver(), frame + QStringLiteral("Download_O.png")));

    // To the teaching button: the same dock bar, in place, with the teaching frame in front.
    hoverEnter(main->btnEdu);
    // Moving between column buttons reuses the one dock bar and only changes the frame in front.
    EXPECT_EQ(main->frmDockBar(), dock);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->pos(), main->pos() + QPoint(110, 80));
    EXPECT_EQ(dock->ActiveFrame(), dock->fraEdu);
    EXPECT_TRUE(samePicture(dock->fraEdu->btnPoints->imageNormal(), frame + QStringLiteral("Points_N.png")));

    // Leaving the dock bar hides it; entering one of its buttons shows it again.
    hoverLeave(dock->fraEdu);
    EXPECT_FALSE(dock->isVisible());
    hoverEnter(dock->fraEdu->btnClass);
    EXPECT_TRUE(dock->isVisible());
    hoverLeave(dock);
    EXPECT_FALSE(dock->isVisible());

    hoverEnter(main->btnEdu);
    EXPECT_TRUE(dock->isVisible());
    // The learning result button has no frame, so hovering it hides the dock bar instead of
    // switching frames.
    hoverEnter(main->btnLearningResult);
    EXPECT_FALSE(dock->isVisible());

    // The frames' buttons open their addresses in the main browser.
    hoverEnter(main->btnExam);
    // Hovering the exam button first puts the exam frame in front and the dock bar on screen for
    // the click.
    QTest::mouseClick(dock->fraExam->btnExamMge, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.server.count(QStringLiteral("/portal/exammge")) == 1; }, 15000));
    EXPECT_TRUE(dock->isVisible()) << "the dock bar stays where it is";
}

TEST(MainWindow, TheAccountFramesButtonsRaiseTheirEventsInOrder)
{
    OpenMain window;
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    TfrmMain *main = window.open();
    // The account button is hidden; its click is still the account frame's way out.
    main->flow().btnAccountClick();
    TfrmDockBar *dock = main->frmDockBar();
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->ActiveFrame(), dock->fraAccount);
    // The account frame opens at the window's right edge: 1160 − 160 = 1000 across, below the
    // header.
    EXPECT_EQ(dock->pos(), main->pos() + QPoint(1160 - 160, 80));
    EXPECT_EQ(dock->fraAccount->lblUserName->geometry(), QRect(35, 61, 93, 25));
    EXPECT_EQ(dock->fraAccount->btnLogout->geometry(), QRect(1, 179, 156, 40));

    // The logon window may already have loaded this page at start, so the count is taken as a
    // baseline and the wait looks for one more.
    const int logonLoads = service.server.count(QStringLiteral("/portal/logon"));
    QTest::mouseClick(dock->fraAccount->btnLogon, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return service.server.count(QStringLiteral("/portal/logon")) == logonLoads + 1; }, 15000))
        << "the logon page loads again in the hidden logon window";
    // One button after the other: a load into a browser replaces one still on its way.
    const auto clickAndWait = [&](QWidget *button, const char *page) {
        QTest::mouseClick(button, Qt::LeftButton);
        return QTest::qWaitFor([&] { return service.server.count(QLatin1String(page)) == 1; }, 15000);
    };
    EXPECT_TRUE(clickAndWait(dock->fraAccount->btnLogout, "/portal/logout"));
    EXPECT_TRUE(clickAndWait(dock->fraAccount->btnAlterPic, "/portal/ap"));
    EXPECT_TRUE(clickAndWait(dock->fraAccount->btnAlterPassword, "/portal/password"));
    QTest::qWait(300);
    // Logging out loads its page into the logon window's browser. The password page goes to the
    // main browser.
    EXPECT_TRUE(run.windows.frmLogon()->crm->GetUrl().endsWith(QStringLiteral("/portal/logout")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->Chromium->GetUrl().endsWith(QStringLiteral("/portal/password")); }, 5000));
}

TEST(MainWindow, TheContactNumberTakesTheButtonsPlaceWhileThePointerIsOnIt)
{
    OpenMain window;
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    TfrmMain *main = window.open();
    // Hovering the button swaps it for the number label in the same spot. Leaving the label swaps
    // them back.
    hoverEnter(main->btnContact);
    EXPECT_FALSE(main->btnContact->isVisible());
    EXPECT_TRUE(main->lblContact->isVisible());
    hoverLeave(main->lblContact);
    EXPECT_TRUE(main->btnContact->isVisible());
    EXPECT_FALSE(main->lblContact->isVisible());
}

TEST(MainWindow, OneDeveloperToolsWindowOnCtrlShiftF12)
{
    OpenMain window;
    auto &[client, service, run] = window;
    ASSERT_TRUE(service.listening);
    TfrmMain *main = window.open();
    // The shortcut only reaches the window's action when the main window is active, so activation
    // is awaited first.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(main->frmDevTools());
    zvn::portal::TfrmDevTools *tools = main->frmDevTools();
    EXPECT_TRUE(tools->isVisible());
    EXPECT_EQ(tools->windowTitle(), QStringLiteral("开发者调试工具"));
    EXPECT_EQ(tools->size(), QSize(833, 436));
    EXPECT_EQ(tools->ChromiumDevTools->geometry(), tools->rect());
    // The tools window's browser is attached as the developer tools page of the main browser's
    // page.
    EXPECT_EQ(main->Chromium->page()->devToolsPage(), tools->ChromiumDevTools->page());
    tools->close();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // A second press after closing reopens the same tools window instead of creating another.
    QTest::keyClick(main, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->frmDevTools(), tools);
    EXPECT_TRUE(tools->isVisible());
    // Counting top-level windows by title shows that no second tools window exists, even a hidden
    // one.
    int toolWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        toolWindows += w->windowTitle() == QStringLiteral("开发者调试工具") ? 1 : 0;
    EXPECT_EQ(toolWindows, 1);
}

TEST(MainWindow, TheExitButtonAndTheSystemCloseCommandEndTheProgram)
{
    {
        // Each block builds its own OpenMain, which is destroyed at the block's end, so the second
        // run starts with no quit counted.
        OpenMain window;
        ASSERT_TRUE(window.service.listening);
        QTest::mouseClick(window.open()->btnExit, Qt::LeftButton);
        EXPECT_EQ(window.run.quits, 1);
    }
    {
        OpenMain window;
        auto &run = window.run;
        TfrmMain *main = window.open();
        // The logon window is hidden before the main window is closed.
        run.windows.frmLogon()->hide();
        main->close();  // what Alt+F4 asks
        EXPECT_EQ(run.quits, 1);
        // After the close, the flow no longer holds the main link.
        EXPECT_EQ(main->flow().MainLik(), nullptr);
    }
}
