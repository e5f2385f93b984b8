/*
 * Tests TInternetCheck, whose stages each set one slot of FStatusList. Slot 1 belongs to the
 * web-site stage, which the cases expect to pass only when a TCP listener answers at the URL's
 * host and port. Slot 2 belongs to the service stage, which calls getSystemTime through a
 * FakeService and passes only on a non-empty reply. Neither stage changes FConnInternet. Shared
 * update-check state, including gServerInfo().defURL, is reset before and after every test so that
 * address changes do not leak between tests.
 */
#include "common/Error.h"
#include "tests/support/FakeService.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/InternetCheck.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace zvn::upd;

namespace {

class InternetCheckTest : public ::testing::Test {
protected:
    void SetUp() override { zvntest::resetUpdateCheckState(); }
    void TearDown() override { zvntest::resetUpdateCheckState(); }
};

// Finds a local port with nothing listening: binding to port 0 lets the system pick a free port,
// and the server closes when it goes out of scope on return. Returns 0 if listening fails, which
// the caller rejects with ASSERT_NE.
quint16 closedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

}  // namespace

TEST_F(InternetCheckTest, StartsWithFailedStagesAndATrueOverallResult)
{
    const TInternetCheck check;
    EXPECT_FALSE(check.FStatusList[0]);
    EXPECT_FALSE(check.FStatusList[1]);
    EXPECT_FALSE(check.FStatusList[2]);
    EXPECT_TRUE(check.FConnInternet);
}

TEST_F(InternetCheckTest, WebSiteStageTestsTheHostAndPortOfTheAddress)
{
    QTcpServer site;
    ASSERT_TRUE(site.listen(QHostAddress::LocalHost, 0));
    TInternetCheck check;
    EXPECT_TRUE(check.InternetWebSite(QStringLiteral("http://127.0.0.1:%1/dl/").arg(site.serverPort())));
    EXPECT_TRUE(check.FStatusList[1]);

    const quint16 closed = closedPort();
    ASSERT_NE(closed, 0);
    EXPECT_FALSE(check.InternetWebSite(QStringLiteral("http://127.0.0.1:%1/dl/").arg(closed)));
    EXPECT_FALSE(check.FStatusList[1]);
    EXPECT_FALSE(check.InternetWebSite(QStringLiteral("not an address")));
    EXPECT_FALSE(check.InternetWebSite(QString()));
    EXPECT_TRUE(check.FConnInternet) << "single stages leave the overall result alone";
}

TEST_F(InternetCheckTest, ServiceStagePassesOnlyOnANonEmptyTime)
{
    struct Case {
        const char *what;
        zvntest::FakeService::Handler handler;
        bool passes;
    };
    const std::vector<Case> cases = {
        {"time", [](const QString &, const QStringList &) { return QStringLiteral("2014-01-01 08:00:00"); }, true},
        {"empty text", [](const QString &, const QStringList &) { return QString(); }, false},
        {"fault", [](const QString &, const QStringList &) -> QString { throw zvn::Error(QStringLiteral("SOAP fault")); }, false},
        {"other exception", [](const QString &, const QStringList &) -> QString { throw std::runtime_error("x"); }, false},
    };
    for (const Case &c : cases) {
        zvntest::FakeService service(c.handler);
        TInternetCheck check;
        // Presetting slot 2 to the opposite of the expected result proves the stage writes the
        // flag on both success and failure instead of leaving it as it was.
        check.FStatusList[2] = !c.passes;
        EXPECT_EQ(check.InternetWebService(), c.passes) << c.what;
        EXPECT_EQ(check.FStatusList[2], c.passes) << c.what;
        ASSERT_EQ(service.calls().size(), 1) << c.what;
        EXPECT_EQ(service.calls().first().operation, QStringLiteral("getSystemTime"));
        EXPECT_TRUE(service.calls().first().args.isEmpty());
    }
}

TEST_F(InternetCheckTest, ServiceStageBindsTheEndpointHeldInMemory)
{
    // The blanks around the address must be trimmed before binding, as the endpoint check below
    // expects.
    gServerInfo().defURL = QStringLiteral("  http://127.0.0.1:1/Zorvan/webservice/ZorvanClient ");
    zvntest::FakeService service([](const QString &, const QStringList &) { return QStringLiteral("t"); });
    TInternetCheck check;
    EXPECT_TRUE(check.InternetWebService());
    ASSERT_EQ(service.calls().size(), 1);
    EXPECT_EQ(service.calls().first().endpoint, QStringLiteral("http://127.0.0.1:1/Zorvan/webservice/ZorvanClient"));
}

TEST_F(InternetCheckTest, ServiceStageFailsWhenTheAddressCannotBeBound)
{
    // No FakeService is installed here and the scheme is ftp, so the stage must report failure and
    // leave slot 2 false.
    gServerInfo().defURL = QStringLiteral("ftp://127.0.0.1/x");
    TInternetCheck check;
    EXPECT_FALSE(check.InternetWebService());
    EXPECT_FALSE(check.FStatusList[2]);
}
