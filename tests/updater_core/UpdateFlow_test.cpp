/*
 * Drives UpdateFlow through a fake window, fake update steps and a fake shell inside a temporary
 * client folder, checking start-up, the timed update check, the countdown after a failure and
 * which program or page is finally opened. Each test writes the updater's .cfg, then start()
 * creates and shows the flow. check() runs the update-timer handler once, and tick() runs one
 * countdown tick. The flow reads and writes shared globals such as gUpdState, gCountdown,
 * gNeedUpdate, gCfg and gSystemInfo. These are reset around every test, and again for every case
 * in the looping tests. Results are read back from the fakes and from the log file in the client
 * folder.
 */
#include "common/ClientFolder.h"
#include "common/SystemInfo.h"
#include "common/UpdaterConfig.h"
#include "platform/System.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/FakeUpdaterUi.h"
#include "tests/support/FakeUpdateSteps.h"
#include "tests/support/TempClient.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/UpdateFlow.h"
#include "updater/core/UpdaterGlobals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using namespace zvn::upd;

namespace {

// Names KW.exe as the main application, which SetUp creates. Tests append further sections to this
// text.
const QString kBaseCfg = QStringLiteral("[App]\nExeFile=KW.exe\n");

class UpdateFlowTest : public ::testing::Test {
protected:
    // The state is reset before the files are written, so nothing from a previous test leaks in.
    // Programs and pages the flow opens land in opened. ServeIP is padded with blanks, and the
    // creation test expects it logged trimmed as 10.1.2.3.
    void SetUp() override
    {
        zvntest::resetUpdateCheckState();
        sys.fakeShell();
        client.writeText(QStringLiteral("data/System.ini"),
                         QStringLiteral("[config]\nServeIP= 10.1.2.3 \nServePort=8080\n"));
        client.write(QStringLiteral("KW.exe"), "program");
    }
    // The flow is destroyed before the shared state is reset, and the System.ini path is cleared
    // so that later tests do not inherit it.
    void TearDown() override
    {
        flow.reset();
        zvntest::resetUpdateCheckState();
        zvn::gSystemInfo().setFilename(QString());
    }

    // Creates and shows the window's flow with these settings.
    void start(const QString &cfg = kBaseCfg)
    {
        // The cfg must exist before construction, because FormCreate reads the settings from it;
        // the tests check gCfg() right after start().
        client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), cfg);
        flow = std::make_unique<UpdateFlow>(ui, steps);
        flow->FormCreate();
        flow->FormShow();
    }
    // The update check, as its timer would run it.
    void check() { flow->tmrUpdateTimer(); }
    // One countdown tick; the status line afterwards.
    QString tick()
    {
        flow->tmrInfoTimer();
        return ui.info;
    }
    QString mainApp() const { return client.file(QStringLiteral("KW.exe")); }
    // Log lines from "V001" on (the start-up lines left out).
    QStringList checkLog() const
    {
        // Creation logs "Start", the server address and the port first. Dropping everything before
        // the V001 line leaves only the check's own lines. If no V001 line exists, the result is
        // empty.
        QStringList lines = client.logLines();
        while (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("V001")))
            lines.removeFirst();
        return lines;
    }

    TempClient client;
    zvntest::FakeUpdaterUi ui;
    zvntest::FakeUpdateSteps steps;
    // Declared after ui and steps, so it is destroyed before the fakes it was built with.
    std::unique_ptr<UpdateFlow> flow;
    zvntest::FakeSystem sys;
    QStringList &opened = sys.opened;
};

}  // namespace

TEST_F(UpdateFlowTest, CreationReadsSettingsAndLogsTheServer)
{
    // AllTickCount=3 wins over ConnNetFail=9, so the connection-failure countdown is 3. The
    // failed-patch test shows the same precedence for UpdFail.
    start(kBaseCfg + QStringLiteral("[TickCount]\nAllTickCount=3\nConnNetFail=9\n"));
    EXPECT_EQ(zvn::gSystemInfo().Filename(), client.file(QStringLiteral("data/System.ini")));
    EXPECT_EQ(zvn::gCfg().ConnNetFail, 3);
    EXPECT_EQ(steps.calls.value(0), QStringLiteral("getServerInfo"));
    // Exactly three lines: the start marker, the trimmed IP and the port.
    EXPECT_EQ(client.logLines(), (QStringList{QStringLiteral("Start"), QStringLiteral("10.1.2.3"), QStringLiteral("8080")}));
    EXPECT_EQ(steps.ui(), &ui) << "the steps report to the window";
    EXPECT_FALSE(ui.quitRequested);
    // Shown: the close button is enabled and the check is armed for one second later.
    EXPECT_TRUE(ui.closeEnabled);
    // After FormShow only the update check (1 s) and the background animation (400 ms) run. The
    // countdown timer waits until a check needs it.
    EXPECT_TRUE(flow->tmrUpdate().isActive());
    EXPECT_EQ(flow->tmrUpdate().interval(), 1000);
    EXPECT_EQ(flow->tmrInfo().interval(), 1000);
    EXPECT_FALSE(flow->tmrInfo().isActive());
    EXPECT_TRUE(flow->tmrDownload().isActive());
    EXPECT_EQ(flow->tmrDownload().interval(), 400);
}

TEST_F(UpdateFlowTest, CreationErrorLogsE001AndQuits)
{
    steps.serverInfoThrows = true;
    start();
    // Only the E001 line is written, so the start marker and server lines are not logged when
    // server info throws.
    EXPECT_EQ(client.logLines(), QStringList{QStringLiteral("E001-启动时发生异常")});
    EXPECT_TRUE(ui.quitRequested);
}

TEST_F(UpdateFlowTest, ShowLoadsOnlyThePicturesThatExist)
{
    // Only Logo.ico, the default image for index 2 and the cfg's image for index 4 exist. Indexes
    // whose files are missing are not reported at all.
    client.write(QStringLiteral("Resource/Logo.ico"), "x");
    client.write(QStringLiteral("pic/Upgrage/imgBg2.png"), "x");
    client.write(QStringLiteral("art/four.png"), "x");
    // The cfg path uses "\" separators, yet it resolves to art/four.png in the client folder.
    start(kBaseCfg + QStringLiteral("[image]\nbackgroundPath4=art\\four.png\n"));
    EXPECT_EQ(ui.iconPath, client.file(QStringLiteral("Resource/Logo.ico")));
    ASSERT_EQ(ui.backgrounds.size(), 2);
    EXPECT_EQ(ui.backgrounds[0], qMakePair(2, client.file(QStringLiteral("pic/Upgrage/imgBg2.png"))));
    EXPECT_EQ(ui.backgrounds[1], qMakePair(4, client.file(QStringLiteral("art/four.png"))));
}

TEST_F(UpdateFlowTest, UpToDateOnlineStartsTheMainApplicationAtOnce)
{
    start();
    check();
    // The check stops its own timer, so it runs once per window.
    EXPECT_FALSE(flow->tmrUpdate().isActive());
    EXPECT_EQ(steps.versionAskedFor, client.file(QStringLiteral("ZvnCntUpd.exe")));
    EXPECT_EQ(steps.checkedUrl, steps.server);
    EXPECT_EQ(flow->serverPath(), steps.server);
    EXPECT_EQ(ui.infoHistory.value(0), QStringLiteral("正在为你检查更新......"));
    EXPECT_EQ(checkLog(), (QStringList{QStringLiteral("V001:当前版本号:1.0.0.1"), QStringLiteral("I016-在线，不需要更新")}));
    EXPECT_EQ(opened, QStringList{mainApp()});
    EXPECT_TRUE(ui.quitRequested);
    EXPECT_EQ(ui.confirmShown, 0);
    // The countdown timer runs, but its ticks do nothing in state 0.
    EXPECT_TRUE(flow->tmrInfo().isActive());
    // In state 0 a tick neither rewrites the text nor opens the main application a second time.
    const QString before = ui.info;
    tick();
    EXPECT_EQ(ui.info, before);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(UpdateFlowTest, FailedNetworkStagesShowTheirResultsAndCountDown)
{
    struct Case {
        bool stages[3];
        const char *suffixes[3];
        bool localFailLogged;
    };
    // Each row gives the three stage results, the word expected after each caption, and whether
    // the local-failure line I001 is logged. It is logged only when the first stage fails.
    const Case cases[] = {
        {{false, false, false}, {"失败", "失败", "失败"}, true},
        {{true, true, false}, {"成功", "成功", "失败"}, false},
        {{true, false, true}, {"成功", "失败", "成功"}, false},
    };
    for (const Case &c : cases) {
        // Globals, window, opened list and the update folder (which holds the log) are cleared per
        // case, so checkLog() sees only this case's lines.
        zvntest::resetUpdateCheckState();
        ui = zvntest::FakeUpdaterUi{};
        ui.stageCaption[0] = QStringLiteral("①本地网络连接");
        ui.stageCaption[1] = QStringLiteral("②网站网络连接");
        ui.stageCaption[2] = QStringLiteral("③服务接口连接");
        opened.clear();
        QDir(client.file(QStringLiteral("update"))).removeRecursively();
        std::copy(std::begin(c.stages), std::end(c.stages), std::begin(steps.stages));
        start(kBaseCfg + QStringLiteral("[TickCount]\nConnNetFail=2\n"));
        check();

        SCOPED_TRACE(std::string(c.suffixes[0]) + c.suffixes[1] + c.suffixes[2]);
        EXPECT_EQ(ui.stageCaption[0], QStringLiteral("①本地网络连接") + QString::fromUtf8(c.suffixes[0]));
        EXPECT_EQ(ui.stageCaption[1], QStringLiteral("②网站网络连接") + QString::fromUtf8(c.suffixes[1]));
        EXPECT_EQ(ui.stageCaption[2], QStringLiteral("③服务接口连接") + QString::fromUtf8(c.suffixes[2]));
        EXPECT_TRUE(ui.stageVisible[0] && ui.stageVisible[1] && ui.stageVisible[2]);
        EXPECT_EQ(ui.info, QStringLiteral("网络连接失败，无法更新！"));
        // Any failed stage ends the check in UpdConnFail with gCountdown taken from ConnNetFail=2.
        // The need-to-update question is never asked, and no TotalTickCount line is written.
        EXPECT_EQ(gUpdState, UpdConnFail);
        EXPECT_EQ(gCountdown, 2);
        EXPECT_TRUE(flow->tmrInfo().isActive());
        EXPECT_EQ(checkLog().contains(QStringLiteral("I001-本地网络连接失败")), c.localFailLogged);
        EXPECT_FALSE(steps.calls.contains(QStringLiteral("isNeedToUpdate")));
        EXPECT_FALSE(checkLog().join(QLatin1Char('|')).contains(QLatin1String("TotalTickCount")));

        // [2], [1], then [0] with the main application started.
        EXPECT_EQ(tick(), QStringLiteral("[2]网络连接失败，无法更新！"));
        EXPECT_EQ(tick(), QStringLiteral("[1]网络连接失败，无法更新！"));
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_FALSE(ui.quitRequested);
        EXPECT_EQ(tick(), QStringLiteral("[0]网络连接失败，无法更新！"));
        EXPECT_EQ(checkLog().last(), QStringLiteral("I005"));
        EXPECT_EQ(opened, QStringList{mainApp()});
        EXPECT_TRUE(ui.quitRequested);
        EXPECT_FALSE(flow->tmrInfo().isActive());
        EXPECT_FALSE(flow->tmrDownload().isActive());
        EXPECT_TRUE(ui.closeEnabled);
        flow.reset();
        // The fake steps are replaced after start() reused them, so the next case begins with
        // default stages before its own are copied in.
        steps = zvntest::FakeUpdateSteps{};
    }
}

TEST_F(UpdateFlowTest, CountdownLengthsOfZeroAndBelowEndAtTheFirstTick)
{
    // Lengths of 0 and -3 both show [0] on the first tick and finish at once.
    for (const char *length : {"0", "-3"}) {
        SCOPED_TRACE(length);
        zvntest::resetUpdateCheckState();
        ui = zvntest::FakeUpdaterUi{};
        opened.clear();
        steps.stages[0] = false;
        start(kBaseCfg + QStringLiteral("[TickCount]\nConnNetFail=") + QLatin1String(length) + QLatin1Char('\n'));
        check();
        EXPECT_EQ(tick(), QStringLiteral("[0]网络连接失败，无法更新！"));
        EXPECT_EQ(opened, QStringList{mainApp()});
        EXPECT_TRUE(ui.quitRequested);
        EXPECT_FALSE(flow->tmrInfo().isActive());
        flow.reset();
    }
}

TEST_F(UpdateFlowTest, CountdownKeepsTheTextAfterTheFirstBracket)
{
    start();
    // The state and count are set by hand to test only the tick's text handling.
    gUpdState = UpdFailed;
    gCountdown = 7;
    ui.info = QStringLiteral("a]b]c");
    // The tick keeps what follows the first "]" and prefixes the count: "a]b]c" with 7 becomes
    // "[7]b]c". Text without a "]", as in the network case, is kept whole.
    EXPECT_EQ(tick(), QStringLiteral("[7]b]c"));
    EXPECT_EQ(gCountdown, 6);
}

TEST_F(UpdateFlowTest, ServiceFailureCountsDownWithTheCloseButtonEnabled)
{
    steps.needUpdate = true;
    steps.decidedState = UpdServiceFail;
    // The decide callback sets the message the countdown will repeat. With UpdServiceFail, no
    // confirmation is asked and the close button stays enabled.
    steps.decide = [this] {
        ui.setInfoText(QStringLiteral("连接服务器失败，无法更新！"));
        return true;
    };
    start(kBaseCfg + QStringLiteral("[TickCount]\nGetUpdInfFail=1\n"));
    check();
    EXPECT_EQ(ui.confirmShown, 0);
    EXPECT_TRUE(ui.closeEnabled);
    EXPECT_TRUE(flow->tmrInfo().isActive());
    EXPECT_EQ(tick(), QStringLiteral("[1]连接服务器失败，无法更新！"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(tick(), QStringLiteral("[0]连接服务器失败，无法更新！"));
    EXPECT_EQ(opened, QStringList{mainApp()});
    EXPECT_TRUE(ui.quitRequested);
}

TEST_F(UpdateFlowTest, NewMainVersionOpensTheDownloadPageAfterItsCountdown)
{
    steps.needUpdate = true;
    steps.decidedState = UpdNewMain;
    // The confirmation is shown once, close is disabled, and a TotalTickCount line with a number
    // closes the check's log.
    start(kBaseCfg + QStringLiteral("[TickCount]\nUpdMain=1\n"));
    check();
    EXPECT_EQ(ui.confirmShown, 1);
    EXPECT_FALSE(ui.closeEnabled);
    EXPECT_EQ(ui.info, QStringLiteral("正在为你下载更新......"));
    EXPECT_TRUE(checkLog().last().contains(QRegularExpression(QStringLiteral("^TotalTickCount:\\d+$"))));
    EXPECT_EQ(gCountdown, 1);

    // The first tick shows the new-version notice without a count prefix and logs "finished" plus
    // an empty line. The next tick opens steps.server, the download page, instead of the main
    // application and logs I006.
    EXPECT_EQ(tick(), QStringLiteral("新版本已发布，必须安装新版软件方可使用！"));
    EXPECT_EQ(checkLog().mid(checkLog().size() - 2), (QStringList{QStringLiteral("finished"), QString()}));
    EXPECT_FALSE(ui.closeEnabled);
    EXPECT_TRUE(opened.isEmpty());
    tick();
    EXPECT_EQ(opened, QStringList{steps.server});
    EXPECT_TRUE(ui.quitRequested);
    EXPECT_EQ(checkLog().mid(checkLog().size() - 3),
              (QStringList{QStringLiteral("I006"), QStringLiteral("finished"), QString()}));
    EXPECT_FALSE(flow->tmrInfo().isActive());
}

TEST_F(UpdateFlowTest, NewMainVersionWithZeroCountdownOpensTheBrowserAtTheFirstTick)
{
    steps.needUpdate = true;
    steps.decidedState = UpdNewMain;
    start(kBaseCfg + QStringLiteral("[TickCount]\nUpdMain=0\n"));
    check();
    tick();
    EXPECT_EQ(opened, QStringList{steps.server});
    EXPECT_TRUE(ui.quitRequested);
}

TEST_F(UpdateFlowTest, DuePatchDeployedStartsTheMainApplication)
{
    steps.needUpdate = true;
    steps.decidedState = UpdPatchDue;
    bool animatedDuringTheUpdate = false;
    // The callback samples the animation timer while the patch is being fetched, which proves it
    // runs during the update, not only afterwards.
    steps.duringUpdate = [&] { animatedDuringTheUpdate = flow->tmrDownload().isActive(); };
    start();
    check();
    EXPECT_TRUE(steps.calls.contains(QStringLiteral("getUpdate")));
    EXPECT_TRUE(animatedDuringTheUpdate) << "the background moves while the patch is fetched and deployed";
    EXPECT_FALSE(ui.closeEnabled);
    EXPECT_TRUE(flow->tmrDownload().isActive());
    EXPECT_EQ(opened, QStringList{mainApp()});
    EXPECT_TRUE(ui.quitRequested);
    const QStringList log = checkLog();
    // V001, "finished", an empty line, then TotalTickCount, in that order.
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log.mid(1, 2), (QStringList{QStringLiteral("finished"), QString()}));
    EXPECT_TRUE(log[3].startsWith(QLatin1String("TotalTickCount:")));
}

TEST_F(UpdateFlowTest, FailedPatchShowsTheFailureAndCountsDown)
{
    steps.needUpdate = true;
    steps.decidedState = UpdPatchDue;
    steps.updateResult = false;
    // AllTickCount=1 overrides UpdFail=9, so the failure counts down from 1.
    start(kBaseCfg + QStringLiteral("[TickCount]\nAllTickCount=1\nUpdFail=9\n"));
    check();
    EXPECT_EQ(ui.info, QStringLiteral("更新失败！"));
    EXPECT_TRUE(ui.arrowCursor);
    EXPECT_EQ(gUpdState, UpdFailed);
    EXPECT_EQ(gCountdown, 1);
    EXPECT_FALSE(ui.closeEnabled);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(ui.quitRequested);
    // The countdown enables the close button again and stops the animation.
    EXPECT_EQ(tick(), QStringLiteral("[1]更新失败！"));
    // The first tick re-enables close and stops the background animation that ran during the
    // update.
    EXPECT_TRUE(ui.closeEnabled);
    EXPECT_FALSE(flow->tmrDownload().isActive());
    EXPECT_EQ(tick(), QStringLiteral("[0]更新失败！"));
    EXPECT_EQ(opened, QStringList{mainApp()});
}

TEST_F(UpdateFlowTest, ConfirmationAnswers)
{
    struct Case {
        int result;
        bool throws;
        bool updated;
    };
    // No starts the main application; Yes and any other way of closing count as consent.
    for (const Case c : {Case{mrNo, false, false}, Case{mrYes, false, true}, Case{0, false, true}, Case{2, false, true}}) {
        SCOPED_TRACE(c.result);
        zvntest::resetUpdateCheckState();
        ui = zvntest::FakeUpdaterUi{};
        steps = zvntest::FakeUpdateSteps{};
        opened.clear();
        QDir(client.file(QStringLiteral("update"))).removeRecursively();
        steps.needUpdate = true;
        steps.decidedState = UpdPatchDue;
        ui.confirmResult = c.result;
        start();
        check();
        EXPECT_EQ(ui.confirmShown, 1);
        EXPECT_EQ(steps.calls.contains(QStringLiteral("getUpdate")), c.updated);
        EXPECT_EQ(opened, QStringList{mainApp()});
        if (!c.updated) {
            // A declined update logs the cancel line and "finished", and gives the close button
            // back.
            EXPECT_EQ(checkLog().mid(1), (QStringList{QStringLiteral("需要更新用户取消更新"), QStringLiteral("finished")}));
            EXPECT_TRUE(ui.closeEnabled);
        } else {
            EXPECT_EQ(ui.infoHistory.last(), QStringLiteral("正在为你下载更新......"));
        }
        flow.reset();
    }
}

TEST_F(UpdateFlowTest, RestartAfterTheFinisherSkipsTheConfirmation)
{
    steps.needUpdate = true;
    steps.decidedState = UpdPatchDue;
    // Appended to the [App] section. With it set, the confirmation is skipped and the text says
    // the package is being installed, not downloaded.
    start(kBaseCfg + QStringLiteral("Runned=1\n"));
    check();
    EXPECT_EQ(ui.confirmShown, 0);
    EXPECT_TRUE(ui.infoHistory.contains(QStringLiteral("正在为你安装更新包......")));
    EXPECT_FALSE(ui.infoHistory.contains(QStringLiteral("正在为你下载更新......")));
    EXPECT_TRUE(steps.calls.contains(QStringLiteral("getUpdate")));
}

TEST_F(UpdateFlowTest, ConfirmationThatCannotBeShownLogsE002AndQuits)
{
    steps.needUpdate = true;
    steps.decidedState = UpdPatchDue;
    ui.confirmThrows = true;
    start();
    check();
    // E002 follows the V001 line. The quit is only requested, so the handler still fetches the
    // update and logs TotalTickCount.
    EXPECT_EQ(checkLog().value(1), QStringLiteral("E002-显示时发生异常"));
    EXPECT_TRUE(ui.quitRequested);
    EXPECT_FALSE(flow->tmrUpdate().isActive());
    // The handler runs to its end as if the question had been answered.
    EXPECT_TRUE(steps.calls.contains(QStringLiteral("getUpdate")));
    EXPECT_TRUE(checkLog().last().startsWith(QLatin1String("TotalTickCount:")));
}

TEST_F(UpdateFlowTest, DecisionNeededWithNothingDueStartsTheMainApplicationAfterTheQuestion)
{
    steps.needUpdate = true;
    // The need-to-update answer is yes, but the decided state is UpdNothing. The question is still
    // asked, but no patch is fetched.
    steps.decidedState = UpdNothing;
    start();
    check();
    EXPECT_EQ(ui.confirmShown, 1);
    EXPECT_FALSE(steps.calls.contains(QStringLiteral("getUpdate")));
    EXPECT_EQ(opened, QStringList{mainApp()});
    EXPECT_TRUE(checkLog().last().startsWith(QLatin1String("TotalTickCount:")));
}

TEST_F(UpdateFlowTest, OfflineEntryWhenTheLocalNetworkFails)
{
    struct Case {
        const char *releaseTime;
        bool started;
    };
    // Here the outcome depends only on the offline release time the fake returns. Each row states
    // whether the main application is started.
    for (const Case c : {Case{"201301010000", true}, Case{"", true}, Case{"201401010000", false}}) {
        SCOPED_TRACE(c.releaseTime);
        zvntest::resetUpdateCheckState();
        ui = zvntest::FakeUpdaterUi{};
        steps = zvntest::FakeUpdateSteps{};
        opened.clear();
        QDir(client.file(QStringLiteral("update"))).removeRecursively();
        steps.stages[0] = false;
        steps.offlineTime = QString::fromLatin1(c.releaseTime);
        // ForceUpd=1 in [offline] makes a local-network failure consult getOfflineUpdInfo.
        start(kBaseCfg + QStringLiteral("[offline]\nForceUpd=1\n"));
        check();
        EXPECT_TRUE(steps.calls.contains(QStringLiteral("getOfflineUpdInfo")));
        // When an offline update is needed, nothing is opened and I015 is not logged. The
        // connection-failure message is shown in both outcomes.
        EXPECT_EQ(gNeedUpdate, !c.started);
        EXPECT_EQ(checkLog().contains(QStringLiteral("I015-离线，不需要更新")), c.started);
        EXPECT_EQ(opened.size(), c.started ? 1 : 0);
        // Either way the connection failure is shown.
        EXPECT_EQ(gUpdState, UpdConnFail);
        EXPECT_EQ(ui.info, QStringLiteral("网络连接失败，无法更新！"));
        flow.reset();
    }
}

TEST_F(UpdateFlowTest, MissingMainApplicationIsLoggedAndTheUpdaterQuits)
{
    // No ExeFile entry, so the main application cannot be found. I014 names the client folder and
    // the updater quits without opening anything.
    start(QStringLiteral("[App]\nZvnUpdExe=ZvnCntUpd.exe\n"));
    flow->pStartupMainApp();
    EXPECT_EQ(client.logLines().last(), QStringLiteral("I014:主程序") + zvn::clientFolder() + QStringLiteral("不存在"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(ui.quitRequested);

    // A name from the file with "\" separators finds its file.
    client.write(QStringLiteral("bin/Main.exe"), "program");
    // Rewriting the cfg after start() still changes the result, so pStartupMainApp reads ExeFile
    // on each call.
    client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), QStringLiteral("[App]\nExeFile=bin\\Main.exe\n"));
    flow->pStartupMainApp();
    EXPECT_EQ(opened, QStringList{client.file(QStringLiteral("bin/Main.exe"))});
}

TEST_F(UpdateFlowTest, ButtonsAndBusyAnimation)
{
    start();
    // A failed website stage leaves the window counting down. Closing then quits without starting
    // the main application.
    steps.stages[1] = false;
    check();
    flow->pngBtnMinClick();
    EXPECT_EQ(ui.minimised, 1);
    flow->pngBtnCloseClick();
    EXPECT_TRUE(ui.quitRequested);
    EXPECT_TRUE(opened.isEmpty());

    QList<int> frames;
    for (int i = 0; i < 6; ++i) {
        flow->tmrDownloadTimer();
        frames.append(ui.background);
    }
    // Frames cycle 1 to 4 and wrap: six ticks give 1, 2, 3, 4, 1, 2.
    EXPECT_EQ(frames, (QList<int>{1, 2, 3, 4, 1, 2}));
    const int before = ui.background;
    // No image is loaded for index 5, and asking for it leaves the current background as it was.
    flow->pGetBackground(5);
    EXPECT_EQ(ui.background, before);
}

TEST_F(UpdateFlowTest, UnwritableLogDoesNotStopTheRun)
{
    start();
    // A folder in the place of the log file: every line fails.
    QFile::remove(client.file(QStringLiteral("update/upd.log")));
    // A folder at the log's path makes every log write fail. The flow must still reach its
    // countdown and finish.
    ASSERT_TRUE(QDir().mkpath(client.file(QStringLiteral("update/upd.log"))));
    steps.stages[2] = false;
    check();
    EXPECT_EQ(gUpdState, UpdConnFail);
    // Forcing the count to 0 makes the single tick end the run.
    gCountdown = 0;
    tick();
    EXPECT_EQ(opened, QStringList{mainApp()});
    EXPECT_TRUE(ui.quitRequested);
}
