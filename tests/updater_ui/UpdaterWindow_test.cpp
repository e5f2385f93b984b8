/*
 * Drives the updater's main window TfrmMain, its confirmation window TfrmConfirm and the
 * TPngButton image button through layout, picture loading, timers and user input. TfrmMain is
 * built on FakeUpdateSteps, whose stage results, decided state and update result script the flow.
 * FakeSystem's opened list records what the window asks the shell to open. Timers either run for
 * real with short intervals or have their handlers called directly through flow(). Each test
 * writes its settings before creating the window and counts quits through a handler, so the test
 * process keeps running. The shared update-check state is reset around every test.
 */
#include "common/SystemInfo.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"
#include "platform/System.h"
#include "tests/support/FakeUpdateSteps.h"
#include "tests/support/GuiTestUtil.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/ui/TfrmConfirm.h"
#include "updater/ui/TfrmMain.h"
#include "updater/ui/UiHelpers.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace zvn::upd;
using zvntest::samePicture;

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is cleared before each test, so a run left over from an earlier test cannot
        // change this one's flow.
        zvntest::resetUpdateCheckState();
        sys.fakeShell();
        // This is the main application file that the flow opens at the end; tests compare the
        // opened list with its path.
        client.write(QStringLiteral("KW.exe"), "program");
    }
    void TearDown() override
    {
        // The window is destroyed first. Then the shared state is reset and the system info
        // filename cleared, so the next test starts without this test's settings.
        window.reset();
        zvntest::resetUpdateCheckState();
        zvn::gSystemInfo().setFilename(QString());
    }

    // Creates the window (FormCreate runs) with these settings; quitting is recorded.
    void create(const QString &cfg = QStringLiteral("[App]\nExeFile=KW.exe\n"))
    {
        // The settings file is written before the window is constructed, because construction runs
        // FormCreate.
        client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), cfg);
        window = std::make_unique<TfrmMain>(steps);
        // Quitting only increments the counter, so tests can assert how many times the window
        // asked to quit.
        window->setQuitHandler([this] { ++quits; });
    }

    TempClient client;
    zvntest::FakeUpdateSteps steps;
    std::unique_ptr<TfrmMain> window;
    zvntest::FakeSystem sys;
    // This reference binds to the fake system's list. It is declared after sys because members are
    // initialised in declaration order, and sys must already exist.
    QStringList &opened = sys.opened;
    int quits = 0;
};

}  // namespace

TEST_F(MainWindowTest, LaidOutAsDesigned)
{
    create();
    TfrmMain &w = *window;
    EXPECT_EQ(w.size(), QSize(560, 251));
    ASSERT_NE(w.screen(), nullptr);
    // The window's centre may be up to 2 pixels away from the desktop's centre in total, which
    // allows for rounding with the odd height of 251.
    EXPECT_LE((w.geometry().center() - w.screen()->availableGeometry().center()).manhattanLength(), 2)
        << "centred on the desktop";
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("E澜语"));
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);

    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // The four backgrounds cover the same rectangle, and only the first is visible when the
        // window is created.
        EXPECT_EQ(w.ImageBg[n - 1]->geometry(), QRect(0, 0, 560, 251));
        EXPECT_EQ(w.ImageBg[n - 1]->isVisibleTo(&w), n == 1);
        EXPECT_TRUE(samePicture(w.ImageBg[n - 1]->pixmap(), builtInPicture(QStringLiteral("imgBg%1.png").arg(n))));
    }
    EXPECT_EQ(w.pngBtnMin->geometry(), QRect(498, 11, 23, 23));
    EXPECT_EQ(w.pngBtnClose->geometry(), QRect(520, 11, 23, 23));
    EXPECT_FALSE(w.pngBtnMin->imageNormal().isNull());
    EXPECT_FALSE(w.pngBtnClose->imageOver().isNull());

    struct Label {
        QLabel *label;
        QRect geometry;
        int pixelSize;
        QString text;
        bool visible;
    };
    // The three connection labels are spaced 17 pixels apart (152, 169, 186) above the main info
    // line at 206, and stay hidden at creation.
    const Label labels[] = {
        {w.lbInfo, QRect(24, 206, 345, 25), 16, QStringLiteral("正在为你下载更新......"), true},
        {w.lblInfo1, QRect(24, 152, 345, 25), 14, QStringLiteral("①本地网络连接"), false},
        {w.lblInfo2, QRect(24, 169, 345, 25), 14, QStringLiteral("②网站网络连接"), false},
        {w.lblInfo3, QRect(24, 186, 345, 25), 14, QStringLiteral("③服务接口连接"), false},
    };
    for (const Label &l : labels) {
        SCOPED_TRACE(l.text.toStdString());
        EXPECT_EQ(l.label->geometry(), l.geometry);
        EXPECT_EQ(l.label->font().pixelSize(), l.pixelSize);
        EXPECT_EQ(l.label->font().family(), QStringLiteral("微软雅黑"));
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_EQ(l.label->isVisibleTo(&w), l.visible);
    }
    EXPECT_EQ(w.lbTitle->pos(), QPoint(312, 38));
    EXPECT_TRUE(w.lbTitle->text().isEmpty());
    EXPECT_FALSE(w.lbTitle->isVisibleTo(&w));
    // Labels are drawn after the pictures, so they are above them.
    EXPECT_GT(w.children().indexOf(w.lbInfo), w.children().indexOf(w.ImageBg[3]));
    // Because the window is built with these steps, it registers itself as their UI.
    EXPECT_EQ(steps.ui(), static_cast<UpdaterUi *>(&w)) << "the steps report to this window";
}

TEST_F(MainWindowTest, PictureFilesReplaceTheBuiltInOnesWhenTheyCanBeRead)
{
    // Files in pic/Upgrage replace the built-in backgrounds one at a time: imgBg2 is a readable
    // red picture, imgBg3 is not a picture at all, and imgBg1 has no file.
    zvntest::writeColourPicture(client.file(QStringLiteral("pic/Upgrage/imgBg2.png")), QSize(560, 251), Qt::red);
    client.write(QStringLiteral("pic/Upgrage/imgBg3.png"), "not a picture");
    zvntest::writeColourPicture(client.file(QStringLiteral("logo/app.png")), QSize(32, 32), Qt::green);
    // The logo setting is a relative path with a backslash separator; it names the file written
    // under the client folder above.
    create(QStringLiteral("[App]\nExeFile=KW.exe\nlogo=logo\\app.png\n"));
    window->show();  // FormShow
    const QImage second = window->ImageBg[1]->pixmap().toImage();
    EXPECT_EQ(second.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_TRUE(samePicture(window->ImageBg[0]->pixmap(), builtInPicture(QStringLiteral("imgBg1.png"))));
    // An unreadable file falls back to the built-in picture, just as a missing one does.
    EXPECT_TRUE(samePicture(window->ImageBg[2]->pixmap(), builtInPicture(QStringLiteral("imgBg3.png"))));
    EXPECT_EQ(window->windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::green));
    EXPECT_TRUE(window->flow().tmrUpdate().isActive());
    EXPECT_TRUE(window->pngBtnClose->isEnabled());

    // showBackground takes a 1-based number, so 3 leaves only ImageBg[2] visible.
    window->showBackground(3);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(window->ImageBg[n - 1]->isVisible(), n == 3);
}

TEST_F(MainWindowTest, ConnectionFailureRunsToTheMainApplicationOnItsTimers)
{
    // All three connection stages fail, so the window reports the failure and counts down instead
    // of updating.
    steps.stages[0] = false;
    steps.stages[1] = false;
    steps.stages[2] = false;
    // ConnNetFail=2 starts the countdown at 2, which gives the three messages [2], [1] and [0]
    // before the main application is opened and the window quits.
    create(QStringLiteral("[App]\nExeFile=KW.exe\n[TickCount]\nConnNetFail=2\n"));
    // Short intervals let the real timers complete the whole countdown within the 5-second wait
    // below.
    window->flow().setIntervals(5, 5, 2);
    QStringList shown;
    // Records the info text at each tick of the info timer; the connection is made after create()
    // so that it attaches to this window's timer.
    QObject::connect(&window->flow().tmrInfo(), &QTimer::timeout, [&] { shown.append(window->lbInfo->text()); });
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, 5000));

    EXPECT_EQ(shown, (QStringList{QStringLiteral("[2]网络连接失败，无法更新！"), QStringLiteral("[1]网络连接失败，无法更新！"),
                                  QStringLiteral("[0]网络连接失败，无法更新！")}));
    EXPECT_EQ(window->lblInfo1->text(), QStringLiteral("①本地网络连接失败"));
    EXPECT_EQ(window->lblInfo2->text(), QStringLiteral("②网站网络连接失败"));
    EXPECT_EQ(window->lblInfo3->text(), QStringLiteral("③服务接口连接失败"));
    EXPECT_TRUE(window->lblInfo1->isVisible() && window->lblInfo2->isVisible() && window->lblInfo3->isVisible());
    EXPECT_TRUE(window->pngBtnClose->isEnabled());
    EXPECT_FALSE(window->flow().tmrDownload().isActive());
    EXPECT_EQ(opened, QStringList{client.file(QStringLiteral("KW.exe"))});
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("I005")));
}

TEST_F(MainWindowTest, CloseAndMinimiseButtons)
{
    // Only the third stage fails. Calling tmrUpdateTimer directly runs one step of the flow
    // without waiting, and after that step the close button must be enabled.
    steps.stages[2] = false;
    create();
    window->show();
    window->flow().tmrUpdateTimer();
    ASSERT_TRUE(window->pngBtnClose->isEnabled());
    QTest::mouseClick(window->pngBtnClose, Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(opened.isEmpty());

    QTest::mouseClick(window->pngBtnMin, Qt::LeftButton);
    EXPECT_TRUE(window->isMinimized());
}

TEST_F(MainWindowTest, CloseButtonIsDisabledWhileThePatchIsApplied)
{
    steps.needUpdate = true;
    steps.decidedState = UpdPatchDue;
    steps.updateResult = false;
    create(QStringLiteral("[App]\nExeFile=KW.exe\nRunned=1\n"));
    window->show();
    // A due patch whose update fails leaves the window showing the failure, with the arrow cursor
    // and a disabled close button, until the info timer's handler runs once.
    window->flow().tmrUpdateTimer();
    EXPECT_FALSE(window->pngBtnClose->isEnabled());
    EXPECT_EQ(window->lbInfo->text(), QStringLiteral("更新失败！"));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    // A click on the disabled button does nothing.
    QTest::mouseClick(window->pngBtnClose, Qt::LeftButton);
    EXPECT_EQ(quits, 0);
    window->flow().tmrInfoTimer();
    EXPECT_TRUE(window->pngBtnClose->isEnabled());
}

// ---- the confirmation window inside the flow ------------------------------------------------

class ConfirmInFlowTest : public MainWindowTest {
protected:
    // Every confirmation test has the sample pictures copied, including pic/Upgrage/confirm, and
    // an update decided as due, so tmrUpdateTimer brings up TfrmConfirm modally.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        zvntest::copySamplePictures(client);
        steps.needUpdate = true;
        steps.decidedState = UpdPatchDue;
    }
};

TEST_F(ConfirmInFlowTest, NoStartsTheMainApplicationWithoutUpdating)
{
    create();
    window->show();
    bool asked = false;
    // ASSERT inside the lambda only returns from the lambda, so asked also records that the cast
    // succeeded.
    zvntest::whenModal([&](QWidget *modal) {
        auto *confirm = qobject_cast<TfrmConfirm *>(modal);
        ASSERT_NE(confirm, nullptr);
        asked = true;
        QTest::mouseClick(confirm->imgNo, Qt::LeftButton);
    });
    window->flow().tmrUpdateTimer();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(steps.calls.contains(QStringLiteral("getUpdate")));
    EXPECT_EQ(opened, QStringList{client.file(QStringLiteral("KW.exe"))});
    const QStringList log = client.logLines();
    // Declining skips getUpdate but still opens the main application and quits once; only the last
    // two log lines are compared, so earlier lines of the run do not matter.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QStringLiteral("需要更新用户取消更新"), QStringLiteral("finished")}));
    EXPECT_EQ(quits, 1);
}

TEST_F(ConfirmInFlowTest, YesOrClosingTheWindowCountsAsConsent)
{
    // Both answers are tried on fresh windows: each pass clears the recorded calls, and the window
    // is reset at its end, so the second pass starts from scratch.
    for (bool clickYes : {true, false}) {
        SCOPED_TRACE(clickYes);
        steps.calls.clear();
        create();
        window->show();
        zvntest::whenModal([&](QWidget *modal) {
            auto *confirm = qobject_cast<TfrmConfirm *>(modal);
            ASSERT_NE(confirm, nullptr);
            if (clickYes)
                QTest::mouseClick(confirm->imgYes, Qt::LeftButton);
            else
                confirm->close();
        });
        window->flow().tmrUpdateTimer();
        // Clicking Yes and closing the window without an answer both lead to getUpdate and a
        // finished log line.
        EXPECT_TRUE(steps.calls.contains(QStringLiteral("getUpdate")));
        EXPECT_TRUE(client.logLines().contains(QStringLiteral("finished")));
        window.reset();
    }
}

TEST_F(ConfirmInFlowTest, MissingConfirmationPictureEndsTheRunWithE002)
{
    // The file is removed after SetUp's copy, so the No picture is missing when the flow tries to
    // show the confirmation.
    QFile::remove(client.file(QStringLiteral("pic/Upgrage/confirm/no_Normal.png")));
    create();
    window->show();
    window->flow().tmrUpdateTimer();
    // No modal window is left open; the run ends with an E002 log line, at least one quit and the
    // info timer stopped.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("E002-显示时发生异常")));
    EXPECT_GE(quits, 1);
    EXPECT_FALSE(window->flow().tmrInfo().isActive());
}

// ---- the confirmation window itself ---------------------------------------------------------

class ConfirmWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvntest::copySamplePictures(client);
        // The settings and pictures are in place before each TfrmConfirm is built.
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\n"));
    }
    // Gives the path of a confirmation picture in the client folder, which is where the tests
    // expect the window to load it from.
    QString picture(const char *name) const { return client.file(QStringLiteral("pic/Upgrage/confirm/") + QLatin1String(name)); }

    TempClient client;
};

TEST_F(ConfirmWindowTest, LaidOutWithThePicturesOfTheSettings)
{
    TfrmConfirm confirm;
    EXPECT_EQ(confirm.size(), QSize(560, 251));
    EXPECT_TRUE(confirm.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(confirm.imgYes->geometry(), QRect(120, 180, 120, 34));
    EXPECT_EQ(confirm.imgNo->geometry(), QRect(320, 180, 120, 34));
    // The pictures are checked only after pLoadFrmImages; the geometry checks above hold without
    // it.
    confirm.pLoadFrmImages();
    EXPECT_TRUE(samePicture(confirm.imgBg->pixmap(), picture("Backgroud.png")));
    EXPECT_TRUE(samePicture(confirm.imgYes->pixmap(), picture("yes_Normal.png")));
    EXPECT_TRUE(samePicture(confirm.imgNo->pixmap(), picture("no_Normal.png")));
}

TEST_F(ConfirmWindowTest, HoverPicturesAreReadFromDiskAtEveryEnterAndLeave)
{
    TfrmConfirm confirm;
    confirm.pLoadFrmImages();
    // Both events are reused for every send. Sending an enter event straight to an image triggers
    // its hover handling without any real mouse movement.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(confirm.imgYes, &enter);
    EXPECT_TRUE(samePicture(confirm.imgYes->pixmap(), picture("yes_Over.png")));
    QApplication::sendEvent(confirm.imgYes, &leave);
    EXPECT_TRUE(samePicture(confirm.imgYes->pixmap(), picture("yes_Normal.png")));

    // The file changed on disk: the next enter shows the new picture.
    zvntest::writeColourPicture(picture("yes_Over.png"), QSize(120, 34), Qt::magenta);
    // A magenta pixel at (3, 3) shows that the rewritten file was read again on this enter.
    QApplication::sendEvent(confirm.imgYes, &enter);
    EXPECT_EQ(confirm.imgYes->pixmap().toImage().pixelColor(3, 3), QColor(Qt::magenta));

    QApplication::sendEvent(confirm.imgNo, &enter);
    EXPECT_TRUE(samePicture(confirm.imgNo->pixmap(), picture("no_Over.png")));
    QApplication::sendEvent(confirm.imgNo, &leave);
    EXPECT_TRUE(samePicture(confirm.imgNo->pixmap(), picture("no_Normal.png")));
}

TEST_F(ConfirmWindowTest, MissingHoverPictureIsReportedAndThePictureStays)
{
    TfrmConfirm confirm;
    confirm.pLoadFrmImages();
    // The hover file is removed after loading, so the failure only shows up in imgNoMouseEnter.
    QFile::remove(picture("no_Over.png"));
    const QPixmap before = confirm.imgNo->pixmap();
    confirm.imgNoMouseEnter();
    EXPECT_TRUE(samePicture(confirm.imgNo->pixmap(), before));
    // Here the report is a child of the confirmation window, so findChild finds it.
    QMessageBox *box = confirm.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().contains(QStringLiteral("no_Over.png")));
    box->close();
}

TEST_F(ConfirmWindowTest, MissingPictureRaisesBeforeShowing)
{
    // With the background picture missing, ShowModal throws zvn::Error and the window is never
    // shown.
    QFile::remove(picture("Backgroud.png"));
    TfrmConfirm confirm;
    EXPECT_THROW(confirm.ShowModal(), zvn::Error);
    EXPECT_FALSE(confirm.isVisible());
}

TEST_F(ConfirmWindowTest, EscapeIsNoAnswerAndNoReturnsSeven)
{
    TfrmConfirm confirm;
    bool stillOpenAfterEscape = false;
    zvntest::whenModal([&](QWidget *modal) {
        // Escape leaves the window open; only the No click ends it, and that click gives mrNo.
        QTest::keyClick(modal, Qt::Key_Escape);
        stillOpenAfterEscape = modal->isVisible();
        QTest::mouseClick(static_cast<TfrmConfirm *>(modal)->imgNo, Qt::LeftButton);
    });
    EXPECT_EQ(confirm.ShowModal(), mrNo);
    EXPECT_TRUE(stillOpenAfterEscape);
}

// ---- the image button ------------------------------------------------------------------------

TEST(PngButtonTest, ShowsItsPicturesAndReportsClicks)
{
    // Solid-colour pictures let each state of the button be told apart by colour alone.
    zvn::ui::TPngButton button;
    QPixmap normal(10, 10), down(10, 10), over(10, 10);
    normal.fill(Qt::blue);
    down.fill(Qt::red);
    over.fill(Qt::green);
    button.setImageNormal(normal);
    button.resize(10, 10);
    // Without pressed and hover pictures the normal one is shown.
    button.setDown(true);
    EXPECT_TRUE(samePicture(button.currentImage(), normal));
    button.setImageDown(down);
    button.setImageOver(over);
    EXPECT_TRUE(samePicture(button.currentImage(), down));
    button.setDown(false);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(samePicture(button.currentImage(), over));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_TRUE(samePicture(button.currentImage(), normal));

    // The button is shown before the clicks are sent; while it is disabled, no clicked signal is
    // emitted.
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    // A caption is painted above the picture.
    button.setEnabled(true);
    button.resize(60, 20);
    // The button is grabbed before and after setting a caption; any difference between the two
    // shows that the text is painted.
    const QImage plain = button.grab().toImage();
    button.setText(QStringLiteral("确定"));
    EXPECT_NE(button.grab().toImage(), plain);
    // A failed load returns false and keeps the current normal picture.
    EXPECT_FALSE(button.loadImageNormal(QStringLiteral("/nonexistent/picture.png")));
    EXPECT_TRUE(samePicture(button.imageNormal(), normal));
}
