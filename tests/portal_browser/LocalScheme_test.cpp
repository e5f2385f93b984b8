// The "local" scheme: files, listings, what is refused, and what pages of the web cannot reach.
#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"
#include "tests/support/BrowserTestUtil.h"
#include "tests/support/PageServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineLoadingInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zvntest;
using zvn::browser::BrowserRuntime;
using zvn::browser::BrowserView;

namespace {

// Parent folders are made first so nested paths such as sub/inner.txt can be written. ASSERT_TRUE
// inside this void helper returns only from the helper, not from the test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString localUrl(const QString &path)
{
    return QStringLiteral("local://c") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

// The shown text of the page, or an empty string while the page has no body.
QString text(BrowserView &view)
{
    return evalJs(view.page(), QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

}  // namespace

TEST(LocalScheme, ServesFilesAndFolderListings)
{
    // The three files are a non-Latin name with non-Latin content, a file in a sub-folder, and a
    // file whose name is an img tag with an onerror handler. The last one checks that listings
    // show names as text.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("说明.txt")), "本地文件 hello");
    writeFile(dir.filePath(QStringLiteral("sub/inner.txt")), "inner");
    writeFile(dir.filePath(QStringLiteral("<img src=x onerror=\"document.title='owned'\">.txt")), "x");

    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.resize(640, 480);
    view.show();

    // A local file is expected to end its load with 0, since there is no HTTP status, and to be
    // served as text/plain.
    EXPECT_EQ(loadAndWait(view, localUrl(dir.filePath(QStringLiteral("说明.txt")))), 0);
    EXPECT_EQ(text(view), QStringLiteral("本地文件 hello"));
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("document.contentType")).toString(), QStringLiteral("text/plain"));

    // A folder address without its final "/" is completed, so the listing's links are relative
    // to the folder.
    QSignalSpy ends(&view, &BrowserView::loadEnd);
    // The host letter is upper case here and the path has no final slash. The load is still
    // expected to succeed.
    view.Load(QStringLiteral("local://C") + dir.path());
    // Both must hold: the address has been completed with a final / and a load has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.GetUrl().endsWith(QLatin1Char('/')) && !ends.isEmpty(); }, 15000));
    const QString listing = text(view);
    EXPECT_TRUE(listing.contains(QStringLiteral("说明.txt"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("sub/")));
    EXPECT_TRUE(listing.contains(QStringLiteral("<img src=x")));
    // The markup-like name appears only as text. No img element exists, and the onerror title
    // change never ran.
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("document.querySelectorAll('img').length")).toInt(), 0);
    EXPECT_NE(view.title(), QStringLiteral("owned"));

    // Following a link of the listing.
    ends.clear();
    // The listing links to the sub-folder with the relative href sub/, which resolves inside the
    // folder only because the folder address ends in /.
    evalJs(view.page(), QStringLiteral("document.querySelector('a[href=\"sub/\"]').click(); 0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.GetUrl().endsWith(QStringLiteral("/sub/")); }, 15000));
    // The text is awaited separately, since the address can change before the new listing is
    // shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(view).contains(QStringLiteral("inner.txt")); }, 15000));
}

TEST(LocalScheme, MissingPathsOtherDrivesAndSpecialFilesAreNotFound)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // A named pipe with no writer, so opening it for reading would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile(dir.filePath(QStringLiteral("ok.txt")), "ok");

    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.show();
    QList<int> codes;
    QObject::connect(view.page(), &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            codes.append(info.errorCode());
    });
    // Each of these must fail: a missing file, drive d instead of c, an address whose host is tmp
    // rather than a drive letter, the FIFO, and the endless /dev/zero.
    const QStringList urls = {
        localUrl(dir.filePath(QStringLiteral("missing.txt"))),
        QStringLiteral("local://d") + dir.filePath(QStringLiteral("ok.txt")),
        QStringLiteral("local://tmp/ok.txt"),
        localUrl(fifo),
        QStringLiteral("local://c/dev/zero"),
    };
    for (const QString &url : urls) {
        codes.clear();
        QElapsedTimer clock;
        clock.start();
        // A FIFO without a writer, or an endless device, would hold the window thread for good.
        ASSERT_EQ(loadAndWait(view, url, 10000), 0) << url.toStdString();
        // Each failure must come within 5 s, well inside the 10 s that loadAndWait is given.
        EXPECT_LT(clock.elapsed(), 5000) << url.toStdString();
        EXPECT_EQ(codes, QList<int>{-6}) << url.toStdString() << ": net::ERR_FILE_NOT_FOUND";
    }
}

TEST(LocalScheme, PagesOfTheWebCannotReachIt)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("secret.txt")), "secret");
    // The secret's local address is used in every way a web page might try to reach it.
    const QString secret = localUrl(dir.filePath(QStringLiteral("secret.txt")));

    PageServer server;
    ASSERT_TRUE(server.listen());
    // The page tries the secret by image, fetch and XMLHttpRequest. Each attempt stores either
    // 'blocked' on error or the content on success under results.
    server.setHtml(QStringLiteral("/page"),
                   QStringLiteral("<html><body><a id=link href=\"%1\">local</a><a id=blank target=_blank "
                                  "href=\"%1\">blank</a><script>window.results = {};"
                                  "var i = new Image(); i.onload = () => results.img = 'loaded';"
                                  "i.onerror = () => results.img = 'blocked'; i.src = '%1';"
                                  "fetch('%1').then(r => r.text()).then(t => results.fetch = t,"
                                  " () => results.fetch = 'blocked');"
                                  "var x = new XMLHttpRequest(); x.onload = () => results.xhr = x.responseText;"
                                  "x.onerror = () => results.xhr = 'blocked'; x.open('GET', '%1'); x.send();"
                                  "</script></body></html>")
                       .arg(secret)
                       .toUtf8());
    // A 302 from the web server that points at the local address.
    PageServer::Page redirect;
    redirect.status = 302;
    redirect.headers = {{"Location", secret.toUtf8()}};
    server.setPage(QStringLiteral("/redirect"), redirect);

    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.resize(640, 480);
    view.show();
    const QString page = server.url(QStringLiteral("/page"));
    ASSERT_EQ(loadAndWait(view, page), 200);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Waits until all three attempts have recorded an outcome.
            return evalJs(view.page(), QStringLiteral("Object.keys(results).length")).toInt() == 3;
        },
        10000));
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("results.img")).toString(), QStringLiteral("blocked"));
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("results.fetch")).toString(), QStringLiteral("blocked"));
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("results.xhr")).toString(), QStringLiteral("blocked"));

    // Links, a new window, a change of address: the page stays where it is.
    const int windows = visibleWindows();
    // window.open to the local address returns null, so the page gets no window object.
    EXPECT_EQ(evalJs(view.page(), QStringLiteral("window.open('%1') === null").arg(secret)).toBool(), true);
    // A plain link, a target=_blank link and a change of location.href, all aimed at the secret.
    evalJs(view.page(), QStringLiteral("document.getElementById('link').click();"
                                       "document.getElementById('blank').click();"
                                       "location.href = '%1'; 0")
                            .arg(secret));
    ASSERT_TRUE(waitForFrames(view.page()));
    // The extra wait gives any navigation time to start before the address is checked.
    QTest::qWait(500);
    EXPECT_EQ(view.GetUrl(), page);
    EXPECT_EQ(visibleWindows(), windows);

    // A redirect of the service to a local address is refused too.
    loadAndWait(view, server.url(QStringLiteral("/redirect")));
    // Whatever the load reports, the view must not end on a local address or show the secret.
    EXPECT_FALSE(view.GetUrl().startsWith(QStringLiteral("local:")));
    EXPECT_FALSE(text(view).contains(QStringLiteral("secret")));
}

TEST(LocalScheme, ALocalPageCannotSendWhatItReadsToTheWeb)
{
    PageServer server;
    ASSERT_TRUE(server.listen());
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("secret.txt")), "secret");
    // The local page reads its neighbour secret.txt through a relative XMLHttpRequest and stores
    // it in window.read. It then tries to send it to the test server by image and by fetch.
    writeFile(dir.filePath(QStringLiteral("page.html")),
              QStringLiteral("<html><body><script>var x = new XMLHttpRequest();"
                             "x.onload = () => { window.read = x.responseText;"
                             "new Image().src = '%1?d=' + x.responseText;"
                             "fetch('%1?f=' + x.responseText).catch(() => 0); };"
                             "x.open('GET', 'secret.txt'); x.send();</script></body></html>")
                  .arg(server.url(QStringLiteral("/leak")))
                  .toUtf8());

    BrowserRuntime runtime{QString()};
    BrowserView view(runtime);
    view.show();
    ASSERT_EQ(loadAndWait(view, localUrl(dir.filePath(QStringLiteral("page.html")))), 0);
    // window.read becoming defined shows that the read itself worked, so the checks below test
    // only the sending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return evalJs(view.page(), QStringLiteral("window.read")).isValid(); }, 10000));
    // Gives any leak requests time to reach the server.
    QTest::qWait(800);
    EXPECT_EQ(server.count(QStringLiteral("/leak?d=secret")), 0);
    EXPECT_EQ(server.count(QStringLiteral("/leak?f=secret")), 0);
    // No request for any path reached the server.
    EXPECT_TRUE(server.requestedPaths().isEmpty()) << server.requestedPaths().join(QLatin1Char(' ')).toStdString();
}
