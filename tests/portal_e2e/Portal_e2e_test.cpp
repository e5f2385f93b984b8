// The portal in the test's own process with the real browser, against the stand-in service's
// pages: logging on through the page with real key and mouse events, the judgement of the
// result, the main window's links, a download and a new-window link.
#include "common/widgets/TPngButton.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/TfrmDockBar.h"
#include "portal/ui/TfrmLogon.h"
#include "portal/ui/TfrmMain.h"
#include "tests/support/BrowserTestUtil.h"
#include "tests/support/GuiTestUtil.h"
#include "tests/support/PortalFixture.h"
#include "tests/support/StandinProcess.h"

#include <QDir>
#include <QFileDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvntest;
using zvn::portal::TfrmLogon;
using zvn::portal::TfrmMain;

namespace {

// The three accounts reach the service as --portal-account arguments. The upper and shout accounts
// differ from the first only by a third field, and AFlagSpelledOtherwiseIsAFailedLogon expects
// both of them to fail logon.
const QStringList kAccounts = {
    QStringLiteral("--portal-account"), QStringLiteral("wang:zorvan2024"),
    QStringLiteral("--portal-account"), QStringLiteral("upper:zorvan2024:Success"),
    QStringLiteral("--portal-account"), QStringLiteral("shout:zorvan2024:SUCCESS"),
};

// A client folder whose addresses are the stand-in's pages.
struct Service {
    // Starts the service with the accounts plus any extra arguments. Only when it starts does it
    // fill the client with the sample skin and with addresses under the service's base URL. Tests
    // check started and print standin.error() otherwise.
    explicit Service(const QStringList &extra = {})
    {
        started = standin.start(kAccounts + extra);
        if (started) {
            copySampleSkin(client);
            writePortalUrls(client, standin.baseUrl());
        }
    }
    // The page "index", for example, gives baseUrl() + "portal/index", the form every expected
    // address in these tests takes.
    QString url(const QString &page) const { return standin.baseUrl() + QStringLiteral("portal/") + page; }
    StandinProcess standin;
    TempClient client;
    bool started = false;
};

// The centre of an element of the page, in the browser's coordinates.
QPoint centreOf(QWebEnginePage *page, const QString &id)
{
    // Runs a script that returns the centre of the element's bounding box as [x, y].
    const QVariantList box = evalJs(page, QStringLiteral("(function () { var r = document.getElementById('%1')"
                                                         ".getBoundingClientRect(); return [r.left + r.width / 2, "
                                                         "r.top + r.height / 2]; })()")
                                              .arg(id))
                                 .toList();
    // Any result that is not two numbers gives QPoint(), and the new-window test waits until that
    // changes before it clicks.
    return box.size() == 2 ? QPoint(box.at(0).toInt(), box.at(1).toInt()) : QPoint();
}

void clickElement(zvn::browser::BrowserView *view, const QString &id)
{
    // Events go to focusProxy, the widget that takes input for the view. The click also focuses
    // the element under it, so keys typed next reach that field.
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, centreOf(view->page(), id));
}

// Waits for the logon page, then types the account into its form and sends it with Return.
bool logOn(TfrmLogon *logon, const QString &user, const QString &password)
{
    // Waits up to 20 s for the page widget and then for its frames. Returning false lets callers
    // assert instead of typing into a page that is not there yet.
    if (!QTest::qWaitFor([logon] { return logon->crm->isVisible(); }, 20000))
        return false;
    if (!waitForFrames(logon->crm->page()))
        return false;
    QWidget *input = logon->crm->focusProxy();
    clickElement(logon->crm, QStringLiteral("user"));
    QTest::keyClicks(input, user);
    clickElement(logon->crm, QStringLiteral("password"));
    QTest::keyClicks(input, password);
    // The function reports only that the keys were sent; callers check the outcome of the logon
    // themselves.
    QTest::keyClick(input, Qt::Key_Return);
    return true;
}

// Logs on as the account that succeeds; the main window once it is shown (null when it is not).
TfrmMain *logOnToMain(PortalRun &run)
{
    if (!logOn(run.windows.frmLogon(), QStringLiteral("wang"), QStringLiteral("zorvan2024")))
        return nullptr;
    // This second 20 s wait starts after typing, so it covers the result check and the creation of
    // the main window.
    if (!QTest::qWaitFor([&] { return run.windows.frmMain() && run.windows.frmMain()->isVisible(); }, 20000))
        return nullptr;
    return run.windows.frmMain();
}

// The addresses crm ended its loads at, from now on.
struct LoadEnds {
    explicit LoadEnds(zvn::browser::BrowserView *view)
    {
        // The view is the connection's context, so the connection ends when the view is destroyed.
        QObject::connect(view, &zvn::browser::BrowserView::loadEnd, view, [this, view] { urls.append(view->GetUrl()); });
    }
    QStringList urls;
};

}  // namespace

// After logon the logon window hides, and the main window shows the index page with the user's
// name. Meanwhile quits stays 0.
TEST(PortalEndToEnd, ALogonOpensTheMainWindowWithItsHomePage)
{
    Service service;
    ASSERT_TRUE(service.started) << service.standin.error().toStdString();
    PortalRun run;
    run.windows.start();
    TfrmLogon *logon = run.windows.frmLogon();
    ASSERT_TRUE(logOn(logon, QStringLiteral("wang"), QStringLiteral("zorvan2024")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.windows.frmMain() && run.windows.frmMain()->isVisible(); }, 20000));
    TfrmMain *main = run.windows.frmMain();
    EXPECT_FALSE(logon->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Chromium->GetUrl() == service.url(QStringLiteral("index")); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return evalJs(main->Chromium->page(), QStringLiteral("document.body.innerText")).toString().contains(
                  QStringLiteral("wang 老师")); },
        10000))
        << "the service knows the user from its cookie";
    EXPECT_EQ(run.quits, 0);

    // A navigation click loads its address.
    QTest::mouseClick(main->btnLearningResult, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Chromium->GetUrl() == service.url(QStringLiteral("learnresult")); },
                                15000));

    // The result address loaded a second time (a second successful check): no second main window.
    const int before = visibleWindows();
    // Loading the result address again in the logon browser repeats a successful check.
    // mainWindowRequested is emitted, yet frmMain stays the same object, no window is added, and
    // only one top-level widget is named frmMain.
    QSignalSpy requested(logon, &TfrmLogon::mainWindowRequested);
    logon->crm->Load(service.url(QStringLiteral("result")));
    ASSERT_TRUE(requested.wait(15000));
    EXPECT_EQ(run.windows.frmMain(), main);
    EXPECT_EQ(visibleWindows(), before);
    int mainWindows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        mainWindows += window->objectName() == QStringLiteral("frmMain") ? 1 : 0;
    EXPECT_EQ(mainWindows, 1);
}

// Each user gets its own PortalRun. The user nobody is not among the accounts at all.
TEST(PortalEndToEnd, AFlagSpelledOtherwiseIsAFailedLogon)
{
    Service service;
    ASSERT_TRUE(service.started) << service.standin.error().toStdString();
    for (const QString &user : {QStringLiteral("upper"), QStringLiteral("shout"), QStringLiteral("nobody")}) {
        PortalRun run;
        run.windows.start();
        TfrmLogon *logon = run.windows.frmLogon();
        ASSERT_TRUE(QTest::qWaitFor([logon] { return logon->crm->isVisible(); }, 20000));
        // Attached once the page is visible and before typing, so the loads caused by the
        // submission are recorded.
        LoadEnds ends(logon->crm);
        ASSERT_TRUE(logOn(logon, user, QStringLiteral("zorvan2024")));
        // The result page, then the logon page again (it takes the place of the message shown
        // for a moment).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ends.urls.size() >= 2 && ends.urls.last() == service.url(QStringLiteral("logon")); }, 20000))
            << user.toStdString() << ": " << ends.urls.join(QLatin1Char(' ')).toStdString();
        // A failed check ends with the logon page loaded again and no main window, while the logon
        // window and its browser stay visible.
        EXPECT_EQ(ends.urls.first(), service.url(QStringLiteral("result"))) << user.toStdString();
        EXPECT_EQ(run.windows.frmMain(), nullptr) << user.toStdString();
        EXPECT_TRUE(logon->isVisible());
        EXPECT_TRUE(logon->crm->isVisible());
    }
}

TEST(PortalEndToEnd, LineBreaksBetweenTheResultPagesTagsDoNotDisturb)
{
    // --portal-result-breaks makes the service put line breaks between the result page's tags, the
    // exact shape checked in the last test. Reaching the main window shows that the portal
    // tolerates them.
    Service service({QStringLiteral("--portal-result-breaks")});
    ASSERT_TRUE(service.started) << service.standin.error().toStdString();
    PortalRun run;
    run.windows.start();
    ASSERT_TRUE(logOnToMain(run));
}

TEST(PortalEndToEnd, ADownloadProposesTheDownloadFolderAndShowsItsProgress)
{
    QTemporaryDir dir;
    const QString downloads = dir.filePath(QStringLiteral("下载"));
    QDir().mkpath(downloads);
    // The user's folders as the desktop names them (the tests' own configuration folder).
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The test needs XDG_CONFIG_HOME set. The user-dirs.dirs written there names the new folder as
    // the download folder, and the save dialog is expected to propose it.
    ASSERT_FALSE(config.isEmpty());
    QDir().mkpath(config);
    QFile userDirs(config + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOWNLOAD_DIR=\"" + downloads.toUtf8() + "\"\n");
    userDirs.close();

    Service service({QStringLiteral("--portal-download-ms"), QStringLiteral("4000")});
    ASSERT_TRUE(service.started) << service.standin.error().toStdString();
    PortalRun run;
    run.windows.start();
    TfrmMain *main = logOnToMain(run);
    ASSERT_TRUE(main);

    // Exam button, dock bar, download button, the report's link.
    hoverEnter(main->btnExam);
    // Hovering the exam button creates the dock bar, whose exam frame holds the download button.
    ASSERT_TRUE(main->frmDockBar());
    QTest::mouseClick(main->frmDockBar()->fraExam->btnDownload, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Chromium->GetUrl() == service.url(QStringLiteral("download")); }, 15000));
    ASSERT_TRUE(waitForFrames(main->Chromium->page()));

    const QString target = dir.filePath(QStringLiteral("saved/成绩报表.xls"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    QString proposed;
    // Acts only on a file dialog: it keeps the first proposed file, replaces it with target and
    // accepts, so no user input is needed.
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return;
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    clickElement(main->Chromium, QStringLiteral("report"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !proposed.isEmpty(); }, 15000));
    // The proposal is the configured download folder plus report.xls, not the target used for
    // saving.
    EXPECT_EQ(proposed, downloads + QStringLiteral("/report.xls"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return main->statusBarVisible(); }, 15000));
    EXPECT_TRUE(main->SkinGauge->text().startsWith(QStringLiteral("完成进度：")));
    int largest = 0;
    // Polls until the status bar hides, keeping the largest gauge value seen. A value above 0
    // proves the progress moved before the reset to 0 that is checked next.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            largest = qMax(largest, main->SkinGauge->value());
            return !main->statusBarVisible();
        },
        20000));
    EXPECT_GT(largest, 0) << "progress was shown";
    EXPECT_EQ(main->SkinGauge->value(), 0);
    // The saved file must pass 100000 bytes within 5 s after the bar hides.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(target).size() > 100000; }, 5000));
    EXPECT_EQ(main->Chromium->GetUrl(), service.url(QStringLiteral("download"))) << "the page stays";
}

TEST(PortalEndToEnd, ANewWindowLinkOpensInTheMainBrowser)
{
    Service service;
    ASSERT_TRUE(service.started) << service.standin.error().toStdString();
    PortalRun run;
    run.windows.start();
    TfrmMain *main = logOnToMain(run);
    ASSERT_TRUE(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Chromium->GetUrl() == service.url(QStringLiteral("index")); }, 20000));
    // centreOf returns QPoint() until the notice element exists, so this waits for it before
    // clicking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return centreOf(main->Chromium->page(), QStringLiteral("notice")) != QPoint(); },
                                10000));
    ASSERT_TRUE(waitForFrames(main->Chromium->page()));
    const int windows = visibleWindows();
    clickElement(main->Chromium, QStringLiteral("notice"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->Chromium->GetUrl() == service.url(QStringLiteral("notice")); }, 15000));
    // The new-window link loads in Chromium itself, and the count of visible windows does not
    // change.
    EXPECT_EQ(visibleWindows(), windows) << "no second window";
}

TEST(PortalEndToEnd, TheStandInsResultPageIsExactlyWhatThePortalReads)
{
    Service service({QStringLiteral("--portal-result-breaks")});
    ASSERT_TRUE(service.started) << service.standin.error().toStdString();
    QNetworkAccessManager network;
    // Fetches the result page directly, outside the portal and with no user or password sent. The
    // reply is expected to report a failure.
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(service.url(QStringLiteral("result")))));
    ASSERT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
    const QByteArray page = reply->readAll();
    reply->deleteLater();
    // This is the exact shape the portal reads: fixed lines joined by line breaks, and a hidden
    // div loginmsg holding only base64 characters. The anchors reject any extra text.
    const QRegularExpression form(QStringLiteral(
        "^<html>\\n<head></head>\\n<body>\\n<div id=\"loginmsg\" name=\"loginmsg\" style=\"display:none\">"
        "([A-Za-z0-9+/=]+)</div>\\n</body>\\n</html>$"));
    const QRegularExpressionMatch match = form.match(QString::fromUtf8(page));
    ASSERT_TRUE(match.hasMatch()) << page.toStdString();
    // Decoded, the content is a JSON array with flag "fail", a message and an empty user.
    EXPECT_EQ(QByteArray::fromBase64(match.captured(1).toLatin1()),
              QByteArray("[{\"flag\":\"fail\",\"msg\":\"用户名或密码错误\",\"user\":\"\"}]"));
}
