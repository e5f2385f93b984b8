// local://<drive letter>/<path>: which path an address names, and the folder listing page.
#include "portal/core/LocalAddress.h"

#include <gtest/gtest.h>

using namespace zvn::portal;

TEST(LocalAddress, PathOfAnAddress)
{
    // Only the drive letter c, in either case, is accepted. A d, or a first segment that is not a
    // drive letter, gives an empty path. Dot-dot segments, plain or percent-encoded, are resolved
    // and cannot climb above the root, so /tmp/../../../etc/hostname ends at /etc/hostname. A
    // trailing slash is dropped, a bare drive gives the root, and an encoded NUL refuses the whole
    // address.
    struct Case {
        const char *url;
        const char *path;
    } cases[] = {
        {"local://c/tmp/x.txt", "/tmp/x.txt"},
        {"local://C/tmp/dir/", "/tmp/dir"},
        {"local://c/", "/"},
        {"local://c", "/"},
        {"local://c/tmp/%E4%B8%AD%E6%96%87%20a.txt", "/tmp/中文 a.txt"},
        {"local://c/tmp/../../../etc/hostname", "/etc/hostname"},
        {"local://c/tmp/%2e%2e/%2e%2e/etc", "/etc"},
        {"local://d/tmp/x.txt", ""},
        {"local://tmp/x.txt", ""},
        {"local://c/tmp/a%00b", ""},
    };
    // The failing address is streamed with each mismatch, so one run reports every wrong case.
    for (const Case &c : cases)
        EXPECT_EQ(localPathOf(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.path)) << c.url;
}

// The entries carry hostile names: markup, a scheme-like name, quotes with an ampersand, and a
// non-Latin folder name. Each one must be HTML-escaped in the link text and percent-encoded in the
// href.
TEST(LocalAddress, ListingEscapesEveryNameAndEncodesEveryLink)
{
    const QList<ListingEntry> entries = {
        {QStringLiteral("<img src=x onerror=alert(1)>.txt"), false, 10, {}},
        {QStringLiteral("javascript:alert(2)"), false, 1, {}},
        {QStringLiteral("a\"b'c&d.html"), false, 1, {}},
        {QStringLiteral("报告 2024"), true, 0, {}},
        {QStringLiteral("alpha.txt"), false, 2048, {}},
    };
    // The listed folder's path also holds markup, which must not appear raw anywhere in the page.
    const QString html = QString::fromUtf8(folderListingHtml(QStringLiteral("/home/<b>/"), entries));

    EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;.txt")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"%3Cimg%20src%3Dx%20onerror%3Dalert%281%29%3E.txt\"")));
    // With the colon encoded as %3A, the href stays a relative link to a file in this folder
    // instead of starting another scheme.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"javascript%3Aalert%282%29\"")))
        << "a name can never become another scheme";
    // Quotes and the ampersand are percent-encoded in the href, while the link text escapes the
    // double quote and ampersand as entities.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"a%22b%27c%26d.html\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("a&quot;b'c&amp;d.html")));
    // A folder's href and its text both end in a slash, which marks it as a folder in the listing.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"%E6%8A%A5%E5%91%8A%202024/\">报告 2024/</a>")));
    // A folder other than the root gets a link to its parent.
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"../\">..</a>")));
    // Folders first, then files by name.
    const qsizetype folder = html.indexOf(QStringLiteral("报告 2024/"));
    const qsizetype alpha = html.indexOf(QStringLiteral(">alpha.txt<"));
    const qsizetype script = html.indexOf(QStringLiteral(">javascript:alert(2)<"));
    // The folder comes before every file, and files follow in name order, so alpha.txt precedes
    // javascript:alert(2) although it was listed last.
    EXPECT_TRUE(folder < alpha && alpha < script);

    // An empty listing of the root still renders, only without the parent link.
    const QString root = QString::fromUtf8(folderListingHtml(QStringLiteral("/"), {}));
    EXPECT_FALSE(root.contains(QStringLiteral("href=\"../\""))) << "the root has no parent";
}
