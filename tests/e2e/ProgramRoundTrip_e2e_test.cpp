// The built programs themselves, offscreen, against the stand-in service: the updater hands a
// patch with a newer updater over to the finisher, which replaces and restarts it; the restarted
// updater deploys the patch already on disk and starts the main application.
#include "tests/support/BuiltClient.h"
#include "tests/support/ProbeSite.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/ZipFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zvntest;

TEST(ProgramRoundTrip, UpdaterHandsOverToTheFinisherAndTheRestartedUpdaterDeploys)
{
    if (const QString reason = BuiltClient::unusableReason(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    ProbeSite probe;
    ASSERT_TRUE(probe.ensureUp());
    StandinProcess standin;
    ASSERT_TRUE(standin.start({QStringLiteral("--download-url"), QStringLiteral("download")}))
        << qPrintable(standin.error());

    // The client folder: the three programs and their settings.
    BuiltClient client;
    ASSERT_TRUE(client.install());
    ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), "[App]\r\nExeFile=KW.exe\r\nRunned=1\r\n[log]\r\ndebug=1\r\n"));
    ASSERT_TRUE(client.pointAt(standin, QStringLiteral("download")));

    // The patch: a newer updater and one file.
    const QString src = client.outside(QStringLiteral("src/rt_patch/"));
    ASSERT_TRUE(writeTestFile(src + QStringLiteral("UpdateList.lst"),
                              "[update]\r\nupdateEx=1\r\n[copy]\r\ncnt=1\r\ncopy1=lib\\a.dat-lib\\a.dat\r\n"));
    ASSERT_TRUE(writeTestFile(src + QStringLiteral("lib/a.dat"), "unit 1"));
    ASSERT_TRUE(QFile::copy(BuiltClient::programsFolder() + QStringLiteral("ZvnCntUpd.exe"), src + QStringLiteral("ZvnCntUpdNew.exe")));
    ASSERT_EQ(BuiltClient::runTool(QStringLiteral("zvn_versionstamp"), {src + QStringLiteral("ZvnCntUpdNew.exe"), QStringLiteral("9.0.0.0")}), 0);
    ASSERT_EQ(BuiltClient::runTool(QStringLiteral("zvn_patch_builder"),
                                   {src, standin.root() + QStringLiteral("/rt_patch.zip"), QStringLiteral("--manifest"),
                                    standin.manifestPath(), QStringLiteral("--time"), QStringLiteral("201501010000")}),
              0);

    // The updater's output goes into pipes, as when a program with a console starts it. Once the
    // first updater has handed over and ended, their reader closes them: the programs started
    // after it (finisher, restarted updater, main application) must not depend on them.
    ASSERT_TRUE(client.startUpdater({}, true));
    EXPECT_TRUE(client.waitForUpdater(60000));
    // The finisher (about 4 s) and the second run.
    client.waitForLog(
        [](const QStringList &log) {
            return log.contains(QStringLiteral("Ex:end")) && log.last().startsWith(QStringLiteral("TotalTickCount:"));
        },
        90000);

    const QStringList log = client.log();
    const auto at = [&log](const QString &line) { return log.indexOf(line); };
    ASSERT_GE(at(QStringLiteral("U002:退出ZvnCntUpd.exe")), 0) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_EQ(log.count(QStringLiteral("V002:将更新版本的版本号:9.0.0.0")), 2)
        << "newer than the installed updater in the first run, the same in the second";
    EXPECT_LT(at(QStringLiteral("U001:启动ZvnCntUpdEx.exe")), at(QStringLiteral("Ex:begin")));
    EXPECT_LT(at(QStringLiteral("Ex:end")), at(QStringLiteral("V001:当前版本号:9.0.0.0")))
        << "the restarted updater is the new one";
    EXPECT_LT(at(QStringLiteral("V001:当前版本号:9.0.0.0")), at(QStringLiteral("I014")));
    EXPECT_EQ(log.count(QStringLiteral("I009")), 1) << "the file operations ran once, after the restart";
    EXPECT_TRUE(log.contains(QStringLiteral("finished")));

    EXPECT_EQ(client.read(QStringLiteral("lib/a.dat")), QByteArray("unit 1"));
    EXPECT_FALSE(client.exists(QStringLiteral("ZvnCntUpdNew.exe")));
    EXPECT_TRUE(client.exists(QStringLiteral("update/rt_patch.zip"))) << "the archive stays";
    EXPECT_FALSE(client.exists(QStringLiteral("update/rt_patch"))) << "the patch folder is removed";
    const QByteArray cfg = client.read(QStringLiteral("ZvnCntUpd.exe.cfg"));
    EXPECT_TRUE(cfg.contains("Runned=2\r\n")) << cfg.constData();
    EXPECT_EQ(client.read(QStringLiteral("update/updateNotes.cfg")),
              QByteArray("[patch]\r\nupdatecnt=1\r\npatch1=rt_patch\r\n"));

    // The main application was started by the restarted updater.
    EXPECT_TRUE(client.waitForMain(5000));
}
