// The browser control: load ends whatever the outcome, page source and shown text, pop-ups and
// downloads.
#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"
#include "tests/support/BrowserTestUtil.h"
#include "tests/support/PageServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvntest;
using zvn::browser::BrowserRuntime;
using zvn::browser::BrowserView;
using zvn::browser::DownloadItem;

namespace {

// A loopback port with nothing listening on it.
quint16 closedPort()
{
    // Listening on port 0 lets the system pick an unused loopback port. Closing it at once leaves
    // that port with no listener, so a connection to it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

}  // namespace

// Each of the three loads must end, and loadAndWait is expected to report 200 for the page, 404
// for the error page and 0 for the refused connection. GetUrl follows every address, including
// ones that failed.
TEST(BrowserView, EveryLoadEnds)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    server.setHtml(QStringLiteral("/ok"), "<html><body>ok</body></html>");
    // A 404 that still carries a body, so the error page shown is the one the server sent.
    PageServer::Page missing;
    missing.status = 404;
    missing.body = "<html><body>missing</body></html>";
    server.setPage(QStringLiteral("/missing"), missing);

    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.show();
    // Before any load, the view reports about:blank.
    EXPECT_EQ(view.GetUrl(), QStringLiteral("about:blank"));
    EXPECT_EQ(loadAndWait(view, server.url(QStringLiteral("/ok"))), 200);
    EXPECT_EQ(view.GetUrl(), server.url(QStringLiteral("/ok")));
    EXPECT_EQ(loadAndWait(view, server.url(QStringLiteral("/missing"))), 404) << "an error page ends a load too";
    EXPECT_EQ(view.GetUrl(), server.url(QStringLiteral("/missing")));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
    EXPECT_EQ(loadAndWait(view, refused), 0) << "a refused connection ends a load too";
    EXPECT_EQ(view.GetUrl(), refused);

    // An empty address loads nothing at all.
    QSignalSpy ends(&view, &BrowserView::loadEnd);
    // Load with an empty string must start nothing: no loadEnd comes within 800 ms, and the
    // address stays that of the refused load.
    view.Load(QString());
    EXPECT_FALSE(ends.wait(800));
    EXPECT_EQ(view.GetUrl(), refused);
}

TEST(BrowserView, SourceAndShownText)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    // The page uses upper-case tags and has no head. This lets the check below tell the engine's
    // own serialisation apart from the bytes the server sent.
    server.setHtml(QStringLiteral("/page"), "<HTML><BODY>\n<DIV ID=\"a\">x</DIV>\n</BODY></HTML>");
    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.show();
    ASSERT_EQ(loadAndWait(view, server.url(QStringLiteral("/page"))), 200);

    QString source;
    bool arrived = false;
    // GetSource hands the HTML to the callback later, so the test waits on the flag rather than
    // reading source at once.
    view.GetSource([&](const QString &html) {
        source = html;
        arrived = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, 10000));
    // The expected text also gains an empty head that the served page lacked.
    EXPECT_EQ(source.toStdString(), "<html><head></head><body>\n<div id=\"a\">x</div>\n</body></html>")
        << "the engine hands out its own serialisation of the page, tags in lower case";

    QSignalSpy ends(&view, &BrowserView::loadEnd);
    // With an empty base address the markup is loaded as a data: URL. Its shown text is then read
    // back through JavaScript to check that the bracketed text inside the paragraph comes through
    // unchanged.
    view.LoadString(QStringLiteral("<p>[{\"flag\":\"fail\"}]</p>"), QString());
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_TRUE(view.GetUrl().startsWith(QStringLiteral("data:")));
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("document.body.innerText")).toString(),
              QStringLiteral("[{\"flag\":\"fail\"}]"));
}

TEST(BrowserView, SourceRequestedBeforeTheBrowserGoesNeverArrives)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    server.setHtml(QStringLiteral("/page"), "<html><body>x</body></html>");
    BrowserRuntime runtime{QString()};
    // The view is held by unique_ptr so it can be destroyed while its source request is still
    // pending.
    auto view = std::make_unique<BrowserView>(runtime);
    ASSERT_EQ(loadAndWait(*view, server.url(QStringLiteral("/page"))), 200);
    bool called = false;
    view->GetSource([&called](const QString &) { called = true; });
    // The view is destroyed right after the request. The 300 ms wait gives a late callback time to
    // run, and it must not, since it writes to a local of this test.
    view.reset();
    QTest::qWait(300);
    EXPECT_FALSE(called);
}

TEST(BrowserView, PopUpsWithAHandlerStayInTheSameBrowser)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    // The link is a 300x100 block at the top left of a page without margin, so the click at (50,
    // 50) lands on it. The button opens a named, sized window.
    server.setHtml(QStringLiteral("/start"),
                   "<html><body style='margin:0'><a id=blank target=_blank href='/two' "
                   "style='display:block;width:300px;height:100px'>two</a>"
                   "<button id=open onclick=\"window.open('/three', 'w', 'width=300,height=200')\">three</button>"
                   "</body></html>");
    server.setHtml(QStringLiteral("/two"), "<html><body>two</body></html>");
    server.setHtml(QStringLiteral("/three"), "<html><body>three</body></html>");

    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.resize(640, 480);
    QStringList asked;
    // The handler records each requested address, loads it in this same view and returns true. The
    // test expects this to keep the engine from opening a window.
    view.setPopupHandler([&](const QString &url) {
        asked.append(url);
        view.Load(url);
        return true;
    });
    view.show();
    // The window count taken before any pop-up is compared again at the end.
    const int windows = visibleWindows();

    ASSERT_EQ(loadAndWait(view, server.url(QStringLiteral("/start"))), 200);
    ASSERT_TRUE(waitForFrames(view.page()));
    QSignalSpy ends(&view, &BrowserView::loadEnd);
    // The click goes to focusProxy, the widget that takes input for the view.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_EQ(view.GetUrl(), server.url(QStringLiteral("/two")));

    ASSERT_EQ(loadAndWait(view, server.url(QStringLiteral("/start"))), 200);
    // ends is cleared so the wait below sees only the load started by window.open.
    ends.clear();
    // The trailing 0 gives the script a plain value as its result.
    evalJs(view.page(), QStringLiteral("document.getElementById('open').click(); 0"));
    ASSERT_TRUE(ends.wait(10000));
    EXPECT_EQ(view.GetUrl(), server.url(QStringLiteral("/three")));

    // Both addresses reached the handler in order: the target=_blank link first, then window.open.
    EXPECT_EQ(asked, (QStringList{server.url(QStringLiteral("/two")), server.url(QStringLiteral("/three"))}));
    EXPECT_EQ(visibleWindows(), windows) << "no second window";
}

TEST(BrowserView, PopUpsWithoutAHandlerGetAWindowOfTheirOwn)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    server.setHtml(QStringLiteral("/start"), "<html><body>start</body></html>");
    server.setHtml(QStringLiteral("/help"), "<html><body>help</body></html>");
    BrowserRuntime runtime{QString()};
    // Held by unique_ptr so the view can be destroyed, which checks that its pop-up goes with it.
    auto view = std::make_unique<BrowserView>(runtime);
    view->show();
    const int windows = visibleWindows();
    ASSERT_EQ(loadAndWait(*view, server.url(QStringLiteral("/start"))), 200);
    evalJs(view->page(), QStringLiteral("window.open('/help'); 0"));
    // The pop-up is detected through the server counting one request for /help, since the view's
    // own address does not change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count(QStringLiteral("/help")) == 1; }, 10000));
    EXPECT_EQ(visibleWindows(), windows + 1);
    EXPECT_EQ(view->GetUrl(), server.url(QStringLiteral("/start")));
    view.reset();
    // windows was counted with the view already shown. The pop-up raises the count to windows + 1,
    // and destroying the view removes both the view and the pop-up, leaving windows - 1.
    EXPECT_EQ(visibleWindows(), windows - 1) << "the pop-up goes with its browser";
}

TEST(BrowserView, DownloadReportsProgressAndItsEnd)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    // 40000 times 10 bytes makes a 400000-byte body. Served in 20000-byte pieces every 120 ms,
    // that is 20 pieces over about 2.4 s, which leaves room to see progress between 0 and 100
    // percent.
    QByteArray sheet;
    for (int i = 0; i < 40000; ++i)
        sheet += "0123456789";
    PageServer::Page report;
    report.contentType = "application/vnd.ms-excel";
    report.body = sheet;
    // Content-Disposition as attachment turns the response into a download with the suggested name
    // report.xls.
    report.headers = {{"Content-Disposition", "attachment; filename=\"report.xls\""}};
    report.pieceBytes = 20000;
    report.intervalMs = 120;
    server.setPage(QStringLiteral("/report.xls"), report);

    QTemporaryDir target;
    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.show();
    QString suggested;
    QList<std::pair<bool, int>> reports;
    bool finished = false;
    QString savedTo;
    view.setDownloadHandlers(
        [&](DownloadItem &item) {
            suggested = item.suggestedName();
            item.Cont(target.filePath(QStringLiteral("saved.xls")));
        },
        [&](DownloadItem &item) {
            reports.append({item.IsInProgress(), item.GetPercentComplete()});
            if (!item.IsInProgress()) {
                finished = item.isComplete();
                savedTo = item.fullPath();
            }
        });
    view.Load(server.url(QStringLiteral("/report.xls")));
    // Waits until the latest report has its in-progress flag, the first element, set to false.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.isEmpty() && !reports.last().first; }, 20000));

    EXPECT_EQ(suggested, QStringLiteral("report.xls"));
    EXPECT_TRUE(finished);
    EXPECT_EQ(savedTo, target.filePath(QStringLiteral("saved.xls")));
    QFile saved(savedTo);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), sheet);
    int last = 0;
    bool between = false;
    // Every report except the last must be in progress, with a percentage that never falls and
    // stays at most 100.
    for (int i = 0; i + 1 < reports.size(); ++i) {
        EXPECT_TRUE(reports.at(i).first) << "every report before the last is in progress";
        EXPECT_GE(reports.at(i).second, last);
        EXPECT_LE(reports.at(i).second, 100);
        last = reports.at(i).second;
        between |= last > 0 && last < 100;
    }
    EXPECT_TRUE(between) << "progress was seen between the start and the end";
}

TEST(BrowserView, DownloadsWithoutAHandlerAreCancelled)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    PageServer::Page file;
    file.contentType = "application/octet-stream";
    file.body = "data";
    file.headers = {{"Content-Disposition", "attachment; filename=\"a.bin\""}};
    server.setPage(QStringLiteral("/a.bin"), file);
    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    // No download handlers are set on the view, yet the runtime's downloadRequested signal still
    // fires. Its request argument is read back to check that the download was cancelled.
    QSignalSpy requested(&runtime, &BrowserRuntime::downloadRequested);
    view.Load(server.url(QStringLiteral("/a.bin")));
    ASSERT_TRUE(requested.wait(10000));
    auto *request = requested.first().first().value<QWebEngineDownloadRequest *>();
    EXPECT_EQ(request->state(), QWebEngineDownloadRequest::DownloadCancelled);
}

// Worked cases: a total of -1 or 0 gives 0, and the result rounds down, so 999 of 1000 gives 99.
// Receiving more than the total gives 100, and a negative received count gives 0.
TEST(DownloadItem, PercentFromTheByteCounts)
{
    struct Case {
        qint64 received;
        qint64 total;
        int percent;
    } cases[] = {{0, -1, 0}, {500, -1, 0}, {500, 0, 0}, {0, 1000, 0}, {1, 1000, 0},
                 {250, 1000, 25}, {999, 1000, 99}, {1000, 1000, 100}, {1500, 1000, 100}, {-5, 1000, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(DownloadItem::percentOf(c.received, c.total), c.percent) << c.received << "/" << c.total;
}
