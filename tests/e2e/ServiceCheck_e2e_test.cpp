// The network check, the patch list and the update decision of the real client against the
// stand-in service (zvn_standin) on 127.0.0.1.
#include "common/Error.h"
#include "common/SystemInfo.h"
#include "tests/support/ProbeSite.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/TempClient.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/core/ZorvanClient.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace zvn::upd;
using zvntest::ProbeSite;
using zvntest::StandinProcess;

namespace {

// The last log line expected whenever the decision ends in service failure, whether the service is
// down, faults or sends an unusable patch list.
const QString kFailureLog = QStringLiteral("E005-获取更新信息失败(连接服务器失败)");

// status stays 0 when the reply carries no HTTP status, as when the connection fails.
struct HttpResult {
    int status = 0;
    QByteArray body;
};

HttpResult httpGet(const QString &url)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop runs only if the reply is not finished yet; a finished signal sent before the
    // connection would be missed and exec would wait forever.
    if (!reply->isFinished())
        loop.exec();
    HttpResult result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    // The reply is deleted before its manager goes out of scope at the end of the function.
    delete reply;
    return result;
}

class ServiceE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared update-check state is reset before and after each test, since the code under
        // test keeps it in globals.
        zvntest::resetUpdateCheckState();
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\n"));
        zvn::gSystemInfo().setFilename(client.file(QStringLiteral("data/System.ini")));
    }
    void TearDown() override
    {
        zvntest::resetUpdateCheckState();
        zvn::gSystemInfo().setFilename(QString());
    }

    // Starts the stand-in and points the client's settings at it (service and download server
    // on the stand-in's port unless given otherwise).
    void startStandin(const QStringList &args = {})
    {
        ASSERT_TRUE(standin.start(args)) << standin.error().toStdString();
        configure(standin.port(), standin.serviceUrl());
    }

    void configure(quint16 servePort, const QString &defUrl, const QString &downloadUrl = QString(),
                   const QString &deployTime = QStringLiteral("201301010000"))
    {
        // arg(servePort) fills %1, then the three-string arg fills %2, %3 and %4 in order:
        // download URL, service URL, deploy time. The service URL is written with a space on each
        // side.
        client.writeText(QStringLiteral("data/System.ini"),
                         QStringLiteral("[config]\nServeIP=127.0.0.1\nServePort=%1\nDownloadUrl=%2\ndefURL= %3 \n"
                                        "[version]\nDeployTime=%4\n")
                             .arg(servePort)
                             .arg(downloadUrl, defUrl, deployTime));
        // Re-read after every write, so each call to configure takes effect for the checks that
        // follow.
        pGetServerInfo();
    }

    void requireProbe()
    {
        // GTEST_SKIP and ASSERT only leave this helper, so each caller checks IsSkipped and
        // HasFatalFailure itself before going on.
        if (!ProbeSite::isLoopback())
            GTEST_SKIP() << ProbeSite::unusableReason().toStdString();
        ASSERT_TRUE(probe.ensureUp()) << "cannot listen on the probe port " << ProbeSite::port();
    }

    QString serviceUrlOnPort(quint16 port) const
    {
        return QStringLiteral("http://127.0.0.1:%1/Zorvan/webservice/ZorvanClient").arg(port);
    }

    TempClient client;
    StandinProcess standin;
    ProbeSite probe;
    zvntest::RecordingUi ui;
};

}  // namespace

// ---- the network check ----------------------------------------------------------------------

TEST_F(ServiceE2E, AllThreeStagesPassWhenEverythingAnswers)
{
    requireProbe();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(standin.start({QStringLiteral("--download-url"), QStringLiteral("dl")})) << standin.error().toStdString();
    configure(standin.port(), standin.serviceUrl(), QStringLiteral("/dl"));
    TInternetCheck &check = gInternetCheck();
    // Index 0 is the probe (local network), 1 the download server, 2 the service; in these tests
    // FConnInternet is false when 0 or 1 fails.
    check.CheckAllType(fGetServerPath());
    EXPECT_TRUE(check.FStatusList[0]);
    EXPECT_TRUE(check.FStatusList[1]);
    EXPECT_TRUE(check.FStatusList[2]);
    EXPECT_TRUE(check.FConnInternet);
}

TEST_F(ServiceE2E, DownloadServerDownWhileTheServiceIsUp)
{
    requireProbe();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(standin.start()) << standin.error().toStdString();
    configure(StandinProcess::unusedPort(), standin.serviceUrl());
    TInternetCheck &check = gInternetCheck();
    check.CheckAllType(fGetServerPath());
    EXPECT_TRUE(check.FStatusList[0]);
    EXPECT_FALSE(check.FStatusList[1]);
    EXPECT_TRUE(check.FStatusList[2]);
    EXPECT_FALSE(check.FConnInternet);
}

TEST_F(ServiceE2E, LocalNetworkDownWhileServerAndServiceAnswer)
{
    if (!ProbeSite::isLoopback())
        GTEST_SKIP() << ProbeSite::unusableReason().toStdString();
    // This case needs the probe port free; if another process holds it, the test is skipped rather
    // than failed.
    if (!probe.ensureDown())
        GTEST_SKIP() << "another process holds the probe port " << ProbeSite::port();
    startStandin();
    TInternetCheck &check = gInternetCheck();
    check.CheckAllType(fGetServerPath());
    EXPECT_FALSE(check.FStatusList[0]);
    EXPECT_TRUE(check.FStatusList[1]) << "every stage runs, whatever the earlier ones gave";
    EXPECT_TRUE(check.FStatusList[2]);
    EXPECT_FALSE(check.FConnInternet);
}

TEST_F(ServiceE2E, ServiceStageFailsOnEveryKindOfBadAnswer)
{
    struct Case {
        const char *what;
        QStringList args;
    };
    const std::vector<Case> cases = {
        {"fault for every call", {QStringLiteral("--fault-all")}},
        {"empty time", {QStringLiteral("--empty-system-time")}},
        {"no return element", {QStringLiteral("--no-return")}},
        {"HTTP error", {QStringLiteral("--http-error"), QStringLiteral("503")}},
        {"other namespace", {QStringLiteral("--namespace"), QStringLiteral("http://other.example/")}},
    };
    for (const Case &c : cases) {
        startStandin(c.args);
        // A fresh TInternetCheck per case keeps one case's results out of the next and leaves the
        // global check untouched.
        TInternetCheck check;
        EXPECT_FALSE(check.InternetWebService()) << c.what;
        EXPECT_TRUE(check.InternetWebSite(fGetServerPath())) << c.what;
    }
    standin.stop();
    TInternetCheck check;
    EXPECT_FALSE(check.InternetWebService()) << "service down";
    EXPECT_FALSE(check.InternetWebSite(fGetServerPath())) << "server down";
}

// ---- patch list and decision ------------------------------------------------------------------

TEST_F(ServiceE2E, ServiceDownOrFaultEndsAsServiceFailure)
{
    for (const bool running : {false, true}) {
        // Globals and the UI text are cleared so the second pass cannot pass on the first pass's
        // results.
        resetUpdaterGlobals();
        ui.info.clear();
        if (running)
            startStandin({QStringLiteral("--fault-all")});
        else
            configure(StandinProcess::unusedPort(), serviceUrlOnPort(StandinProcess::unusedPort()));
        EXPECT_TRUE(fIsNeedToUpdate(reportTo(ui)));
        EXPECT_EQ(gUpdState, UpdServiceFail);
        EXPECT_EQ(ui.info, QStringLiteral("连接服务器失败，无法更新！"));
        EXPECT_EQ(client.logLines().last(), kFailureLog);
    }
}

TEST_F(ServiceE2E, EmptyPatchListMeansNothingToDo)
{
    standin.addPatch(QStringLiteral("1"), QStringLiteral("M0.exe"), QStringLiteral("201201010000"));  // older: not listed
    startStandin();
    // The state is set to due beforehand to show the decision overwrites it with UpdNothing when
    // the list is empty.
    gUpdState = UpdPatchDue;
    EXPECT_FALSE(fIsNeedToUpdate(reportTo(ui)));
    EXPECT_EQ(gUpdState, UpdNothing);
    // The log then holds exactly two lines: the patch count and the deploy time compared against.
    EXPECT_EQ(client.logLines(), (QStringList{QStringLiteral("I017-cnt=0"), QStringLiteral("I002-DeployTime =201301010000")}));
}

TEST_F(ServiceE2E, NewerMainUpgradeGivesStateFour)
{
    standin.addPatch(QStringLiteral("2"), QStringLiteral("C1.zip"), QStringLiteral("201306010000"));
    // Both patches are newer than DeployTime 201301010000; the main-program entry wins, giving
    // UpdNewMain, and its fields go to gMainPatch.
    standin.addPatch(QStringLiteral("1"), QStringLiteral("Setup2014.exe"), QStringLiteral("201401010000"), QStringLiteral("full/Setup2014.exe"),
                     QStringLiteral("主程序升级"), QStringLiteral("新版本"));
    standin.writeFile(QStringLiteral("full/Setup2014.exe"), QByteArray(1234, 'x'));
    startStandin();
    EXPECT_TRUE(fIsNeedToUpdate(reportTo(ui)));
    EXPECT_EQ(gUpdState, UpdNewMain);
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("I003-main  :201401010000")));
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("I017-cnt=2")));
    EXPECT_EQ(gMainPatch.khdsjb_mc, QStringLiteral("Setup2014.exe"));
    EXPECT_EQ(gMainPatch.sjblb_mc, QStringLiteral("主程序升级"));
    EXPECT_EQ(gMainPatch.khdsjb_sm, QStringLiteral("新版本"));
    EXPECT_EQ(gMainPatch.downuri, QStringLiteral("full/Setup2014.exe"));
    EXPECT_EQ(gMainPatch.size, 1234) << "the size of the archive file";
}

TEST_F(ServiceE2E, ComponentPatchAgainstTheAppliedRecord)
{
    standin.addPatch(QStringLiteral("2"), QStringLiteral("P20140101.zip"), QStringLiteral("201401010000"));
    startStandin();
    struct Case {
        QString recorded;
        bool due;
    };
    // The record is compared case-sensitively with the archive name less .zip: P20140101 matches
    // and nothing is due, p20140101 does not and the patch is due. gPatchFile is set either way.
    for (const Case &c : {Case{QStringLiteral("P20140101"), false}, Case{QStringLiteral("p20140101"), true}}) {
        resetUpdaterGlobals();
        client.writeText(QStringLiteral("update/updateNotes.cfg"),
                         QStringLiteral("[patch]\nupdatecnt=2\npatch1=P20130101\npatch2=") + c.recorded + QStringLiteral("\n"));
        EXPECT_EQ(fIsNeedToUpdate(reportTo(ui)), c.due) << c.recorded.toStdString();
        EXPECT_EQ(gUpdState, c.due ? UpdPatchDue : UpdNothing) << c.recorded.toStdString();
        EXPECT_EQ(gPatchFile, client.file(QStringLiteral("update/P20140101.zip")));
    }
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("I004-com  :201401010000")));
}

TEST_F(ServiceE2E, UnusablePatchListsEndAsServiceFailure)
{
    struct Case {
        const char *what;
        QByteArray reply;            // raw reply; empty: use the manifest entry below
        QByteArray manifestLine;
    };
    // The reply is read by dropping its first and last character before parsing the JSON; each
    // case breaks this in another way, or lists an entry missing a field.
    const std::vector<Case> cases = {
        {"empty archive name", QByteArray(),
         R"({"sjblb_no":"2","sjblb_mc":"c","downuri":"x.zip","khdsjb_mc":"","khdsjb_fbsj":"201401010000","khdsjb_sm":""})"},
        {"reply not JSON once the two characters are dropped", "[<html>Service error</html>]", QByteArray()},
        {"JSON object sent without the enclosing characters", R"({"result":{"patchList":[]}})", QByteArray()},
        {"entry without size", R"([{"result":{"patchList":[{"sjblb_no":"2","sjblb_mc":"c","downuri":"d","khdsjb_mc":"P.zip","khdsjb_fbsj":"201401010000","khdsjb_sm":""}]}}])",
         QByteArray()},
    };
    // The manifest is removed each time so only this case's entry is listed; a case supplies
    // either a raw reply file or one manifest line.
    for (const Case &c : cases) {
        resetUpdaterGlobals();
        QStringList args;
        QFile::remove(standin.manifestPath());
        if (!c.reply.isEmpty()) {
            standin.writeFile(QStringLiteral("reply.txt"), c.reply);
            args << QStringLiteral("--raw-reply") << standin.root() + QStringLiteral("/reply.txt");
        } else {
            standin.addManifestLine(c.manifestLine);
        }
        startStandin(args);
        // Each unusable list ends as a service failure, just as an unreachable service does.
        EXPECT_TRUE(fIsNeedToUpdate(reportTo(ui))) << c.what;
        EXPECT_EQ(gUpdState, UpdServiceFail) << c.what;
        EXPECT_EQ(client.logLines().last(), kFailureLog) << c.what;
    }
}

TEST_F(ServiceE2E, RawReplyWithAnyEnclosingCharactersIsRead)
{
    // The enclosing characters here are x and y, and size arrives as the string "77" yet is read
    // as the number 77.
    standin.writeFile(QStringLiteral("reply.txt"),
                      R"(x{"result":{"patchList":[{"sjblb_no":"2","sjblb_mc":"c","downuri":"d/P9.zip","khdsjb_mc":"P9.zip",)"
                      R"("khdsjb_fbsj":"201401010000","khdsjb_sm":"","size":"77"}]},"msg":"ok"}y)");
    startStandin({QStringLiteral("--raw-reply"), standin.root() + QStringLiteral("/reply.txt")});
    EXPECT_TRUE(fIsNeedToUpdate(reportTo(ui)));
    EXPECT_EQ(gUpdState, UpdPatchDue);
    EXPECT_EQ(gLatestPatch.size, 77);
    EXPECT_EQ(gLatestPatch.downuri, QStringLiteral("d/P9.zip"));
}

// ---- the stand-in's download server -------------------------------------------------------------

TEST_F(ServiceE2E, DownloadServerServesArchivesAndThePage)
{
    standin.addPatch(QStringLiteral("2"), QStringLiteral("P1.zip"), QStringLiteral("201401010000"), QStringLiteral("patches/P1.zip"));
    standin.writeFile(QStringLiteral("patches/P1.zip"), QByteArray("PK\x03\x04 archive bytes"));
    standin.writeFile(QStringLiteral("secret.txt"), "not below the download path");
    startStandin({QStringLiteral("--download-url"), QStringLiteral("/dl/")});
    configure(standin.port(), standin.serviceUrl(), QStringLiteral("dl"));
    const QString serverPath = fGetServerPath();
    ASSERT_EQ(serverPath, standin.baseUrl() + QStringLiteral("dl/"));

    const HttpResult archive = httpGet(serverPath + QStringLiteral("patches/P1.zip"));
    EXPECT_EQ(archive.status, 200);
    EXPECT_EQ(archive.body, QByteArray("PK\x03\x04 archive bytes"));

    // The download path itself answers with a page linking each archive under /dl/.
    const HttpResult page = httpGet(serverPath);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("P1.zip"));
    EXPECT_TRUE(page.body.contains("href=\"/dl/patches/P1.zip\""));

    EXPECT_EQ(httpGet(serverPath + QStringLiteral("patches/none.zip")).status, 404);
    // A file outside the download path gives 404, while a path escaping it through an encoded ../
    // is refused with 403.
    EXPECT_EQ(httpGet(standin.baseUrl() + QStringLiteral("secret.txt")).status, 404) << "only the download path serves files";
    EXPECT_EQ(httpGet(serverPath + QStringLiteral("..%2Fsecret.txt")).status, 403);

    // --no-downloads turns archive requests into 404; --empty-downloads answers 200 with an empty
    // body.
    startStandin({QStringLiteral("--download-url"), QStringLiteral("dl"), QStringLiteral("--no-downloads")});
    EXPECT_EQ(httpGet(standin.baseUrl() + QStringLiteral("dl/patches/P1.zip")).status, 404);
    startStandin({QStringLiteral("--download-url"), QStringLiteral("dl"), QStringLiteral("--empty-downloads")});
    const HttpResult empty = httpGet(standin.baseUrl() + QStringLiteral("dl/patches/P1.zip"));
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.isEmpty());
}

TEST_F(ServiceE2E, UndeclaredOrUnknownOperationsAnswerAFault)
{
    startStandin();
    const auto service = fBindServiceClient();
    try {
        service->login(QStringLiteral("u"), QStringLiteral("p"));
        ADD_FAILURE() << "no fault";
    } catch (const zvn::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("SOAP fault"))) << e.what();
        EXPECT_TRUE(e.message().contains(QLatin1String("login"))) << e.what();
    }
    EXPECT_FALSE(service->getSystemTime().isEmpty()) << "the same binding serves further calls";
}
