// The built updater and finisher as schools meet them: patches made on Chinese Windows systems,
// a retry after a failed step, a download server that stalls, an unexpected error in a
// deployment, updater versions such as 1.0.0.10, a confirmation window that cannot be shown, a
// main application that has ended but is still listed, an updater of another client folder, a
// full log, and the windows' captions as the desktop shows them.
#include "platform/WindowLookup.h"
#include "tests/support/BuiltClient.h"
#include "tests/support/CipherDb.h"
#include "tests/support/ProbeSite.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/ZipFixture.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace zvntest;

namespace {

const QByteArray kPassword(zvn::build::kArchivePassword);
const QByteArray kDbKey(zvn::build::kDatabaseKey);

// A client that deploys without asking (as after the finisher) and ends each countdown at its
// first tick.
const QString kSettings = QStringLiteral(
    "[App]\r\nExeFile=KW.exe\r\nRunned=1\r\n[TickCount]\r\nConnNetFail=0\r\nGetUpdInfFail=0\r\nUpdFail=0\r\n"
    "[log]\r\ndebug=1\r\n");

QByteArray cp936(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

bool hasLine(const QStringList &log, const QString &line)
{
    return log.contains(line);
}

// Lines that report a failed entry of a deployment ("I009-i=1", "I011-i=2:源文件[...").
QStringList failedEntries(const QStringList &log)
{
    QStringList failed;
    for (const QString &line : log) {
        if (line.contains(QLatin1String("-i=")) && !line.contains(QStringLiteral("已经存在")))
            failed << line;
    }
    return failed;
}

class FieldE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = BuiltClient::unusableReason(); !reason.isEmpty())
            GTEST_SKIP() << qPrintable(reason);
        ASSERT_TRUE(probe.ensureUp());
        ASSERT_TRUE(client.install());
        ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), kSettings.toUtf8()));
    }

    // Packs source/<top> with the Info-ZIP program, as makers do, and publishes it.
    void publish(const QString &source, const QString &top, const QString &released = QStringLiteral("201501010000"))
    {
        const QString archive = top + QStringLiteral(".zip");
        ASSERT_EQ(runInfoZip(source, standin.root() + QLatin1Char('/') + archive, kPassword, {top}), QString());
        standin.addPatch(QStringLiteral("2"), archive, released);
    }
    void startStandin(const QStringList &options = {})
    {
        ASSERT_TRUE(standin.start(options)) << qPrintable(standin.error());
        ASSERT_TRUE(client.pointAt(standin));
    }
    // Runs the updater until it has ended by itself; the log lines it wrote.
    QStringList runUpdater(int ms = 60000)
    {
        const qsizetype before = client.log().size();
        EXPECT_TRUE(client.startUpdater());
        EXPECT_TRUE(client.waitForUpdater(ms)) << qPrintable(client.log().join(QLatin1Char('\n')));
        return client.log().mid(before);
    }
    QString source(const QString &relative) const { return client.outside(QStringLiteral("src/") + relative); }

    ProbeSite probe;
    StandinProcess standin;
    BuiltClient client;
};

}  // namespace

// A patch made on a Chinese Windows system: entry names in code page 936 without the UTF-8 flag,
// UpdateList.lst, the script and the client's settings in code page 936. Every Chinese path is
// found, the settings file is written back in code page 936.
TEST_F(FieldE2E, PatchMadeOnChineseWindowsIsDeployed)
{
    const QString src = source(QString());
    ASSERT_TRUE(writeTestFileNamedInBytes(src, "P936/" + cp936(QStringLiteral("中文/说明.txt")), cp936(QStringLiteral("听说训练说明"))));
    ASSERT_TRUE(writeTestFileNamedInBytes(src, "P936/" + cp936(QStringLiteral("数据/升级.sql")),
                                          cp936(QStringLiteral("CREATE TABLE 成绩(姓名 TEXT)\r\ngo\r\n"
                                                               "INSERT INTO 成绩 VALUES('张三')\r\ngo\r\n"))));
    ASSERT_TRUE(writeTestFileNamedInBytes(src, "P936/UpdateList.lst",
                                          cp936(QStringLiteral("[copy]\r\ncnt=1\r\ncopy1=中文\\说明.txt-文档\\说明.txt\r\n"
                                                               "[delete]\r\ncnt=1\r\ndelete1=旧文件.txt\r\n"
                                                               "[move]\r\ncnt=1\r\nmove1=资料\\甲.ini-资料\\乙.ini\r\n"
                                                               "[upddb]\r\ncnt=1\r\nupddb1=数据\\升级.sql\r\n"))));
    publish(src, QStringLiteral("P936"));
    ASSERT_TRUE(standin.start()) << qPrintable(standin.error());
    ASSERT_TRUE(client.write(QStringLiteral("data/System.ini"),
                             cp936(QStringLiteral("; 客户端设置\r\n[config]\r\nServeIP=127.0.0.1\r\nServePort=%1\r\n"
                                                  "DownloadUrl=\r\ndefURL=%2\r\n[version]\r\nDeployTime=201301010000\r\n"
                                                  "version=星衡E澜语 2.0\r\n")
                                       .arg(standin.port())
                                       .arg(standin.serviceUrl()))));
    const QString settings = QStringLiteral("; 自动更新设置\r\n") + kSettings;
    ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), cp936(settings)));
    ASSERT_TRUE(client.write(QStringLiteral("旧文件.txt"), "old"));
    ASSERT_TRUE(client.write(QStringLiteral("资料/甲.ini"), "[a]\r\nb=1\r\n"));
    QDir().mkpath(client.file(QStringLiteral("data")));
    ASSERT_EQ(cipherDbExec(client.file(QStringLiteral("data/KW.db")), kDbKey, QStringLiteral("CREATE TABLE base(a)")), QString());

    const QStringList log = runUpdater();
    for (const char *line : {"I009", "I010", "I011", "I012", "I014", "finished"})
        EXPECT_TRUE(hasLine(log, QString::fromLatin1(line))) << line << "\n" << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_EQ(failedEntries(log), QStringList());
    EXPECT_EQ(client.read(QStringLiteral("文档/说明.txt")), cp936(QStringLiteral("听说训练说明")));
    EXPECT_FALSE(client.exists(QStringLiteral("旧文件.txt")));
    EXPECT_FALSE(client.exists(QStringLiteral("资料/甲.ini")));
    EXPECT_EQ(client.read(QStringLiteral("资料/乙.ini")), QByteArray("[a]\r\nb=1\r\n"));
    EXPECT_EQ(cipherDbColumn(client.file(QStringLiteral("data/KW.db")), kDbKey, QStringLiteral("SELECT 姓名 FROM 成绩")),
              QStringList{QStringLiteral("张三")});
    EXPECT_EQ(client.read(QStringLiteral("update/updateNotes.cfg")), QByteArray("[patch]\r\nupdatecnt=1\r\npatch1=P936\r\n"));
    QString after = settings;
    after.replace(QStringLiteral("Runned=1"), QStringLiteral("Runned=2"));
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")), cp936(after)) << "written back in code page 936";
    EXPECT_TRUE(client.waitForMain(10000));
}

// A deployment fails half-way (the move's target folder is blocked). The next start, once the
// blockage is gone, completes the patch instead of failing at the delete the first try did; the
// start after that finds nothing to do.
TEST_F(FieldE2E, FailedDeploymentIsCompletedByTheNextStart)
{
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P2/UpdateList.lst")),
                              "[copy]\r\ncnt=1\r\ncopy1=a.txt-lib\\a.txt\r\n[delete]\r\ncnt=1\r\ndelete1=old.txt\r\n"
                              "[move]\r\ncnt=1\r\nmove1=data\\x.ini-conf\\x.ini\r\n"));
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P2/a.txt")), "A"));
    publish(source(QString()), QStringLiteral("P2"));
    startStandin();
    ASSERT_TRUE(client.write(QStringLiteral("old.txt"), "old"));
    ASSERT_TRUE(client.write(QStringLiteral("data/x.ini"), "X"));
    ASSERT_TRUE(client.write(QStringLiteral("conf"), "a file where the target folder belongs"));

    QStringList log = runUpdater();
    EXPECT_TRUE(hasLine(log, QStringLiteral("I011-i=1"))) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_TRUE(hasLine(log, QStringLiteral("I005")));
    EXPECT_FALSE(client.exists(QStringLiteral("old.txt")));
    EXPECT_TRUE(client.waitForMain(10000));
    client.endPrograms();

    QFile::remove(client.file(QStringLiteral("conf")));
    log = runUpdater();
    EXPECT_EQ(failedEntries(log), QStringList()) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_TRUE(hasLine(log, QStringLiteral("I014")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("finished")));
    EXPECT_EQ(client.read(QStringLiteral("conf/x.ini")), QByteArray("X"));
    EXPECT_EQ(client.read(QStringLiteral("lib/a.txt")), QByteArray("A"));
    EXPECT_EQ(client.read(QStringLiteral("update/updateNotes.cfg")), QByteArray("[patch]\r\nupdatecnt=1\r\npatch1=P2\r\n"));
    EXPECT_EQ(QDir(client.file(QStringLiteral("update"))).entryList({QStringLiteral("*.journal")}), QStringList());
    EXPECT_TRUE(client.waitForMain(10000));
    client.endPrograms();

    log = runUpdater();
    EXPECT_TRUE(hasLine(log, QStringLiteral("I016-在线，不需要更新"))) << qPrintable(log.join(QLatin1Char('\n')));
}

// A download server that sends its headers and then nothing: given up after 60 s without data,
// reported as a failed download, the partial file removed, the main application started.
TEST_F(FieldE2E, StalledDownloadIsGivenUpAndTheMainApplicationStarts)
{
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P4/UpdateList.lst")), "[copy]\r\ncnt=1\r\ncopy1=a.txt-a.txt\r\n"));
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P4/a.txt")), QByteArray(300000, 'a')));
    publish(source(QString()), QStringLiteral("P4"));
    startStandin({QStringLiteral("--stall-downloads")});

    const QStringList log = runUpdater(150000);
    EXPECT_TRUE(hasLine(log, QStringLiteral("E006A-下载更新包发生异常"))) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_TRUE(hasLine(log, QStringLiteral("I005")));
    EXPECT_EQ(QDir(client.file(QStringLiteral("update"))).entryList(QDir::Files), QStringList{QStringLiteral("upd.log")})
        << "neither the archive nor its partial file";
    EXPECT_TRUE(client.waitForMain(10000));
}

// An unexpected error in a deployment (a copy entry with one field) is a failed update: the
// failure countdown, then the main application; the patch is not recorded.
TEST_F(FieldE2E, UnexpectedDeploymentErrorIsAFailedUpdate)
{
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P5/UpdateList.lst")), "[copy]\r\ncnt=1\r\ncopy1=lonely\r\n"));
    publish(source(QString()), QStringLiteral("P5"));
    startStandin();

    const QStringList log = runUpdater();
    const qsizetype error = log.indexOf(QStringLiteral("E011-发布失败"));
    ASSERT_GE(error, 0) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_GT(log.indexOf(QStringLiteral("I005")), error) << "the failure countdown ran out";
    EXPECT_FALSE(hasLine(log, QStringLiteral("finished")));
    EXPECT_FALSE(client.exists(QStringLiteral("update/updateNotes.cfg")));
    EXPECT_TRUE(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")).contains("Runned=1\r\n"));
    EXPECT_TRUE(client.waitForMain(10000));
}

// The updater's version and the patch's are compared as four numbers: 1.0.0.10 replaces
// 1.0.0.9 (through the finisher), 1.0.0.9 never replaces 1.0.0.10.
TEST_F(FieldE2E, UpdaterVersionsCompareAsNumbers)
{
    struct Case {
        const char *installed;
        const char *delivered;
        bool handOver;
    };
    for (const Case c : {Case{"1.0.0.9", "1.0.0.10", true}, Case{"1.0.0.10", "1.0.0.9", false}}) {
        SCOPED_TRACE(std::string(c.installed) + " installed, " + c.delivered + " delivered");
        BuiltClient here;
        ASSERT_TRUE(here.install());
        ASSERT_TRUE(here.write(QStringLiteral("ZvnCntUpd.exe.cfg"), kSettings.toUtf8()));
        ASSERT_EQ(BuiltClient::runTool(QStringLiteral("zvn_versionstamp"),
                                       {here.file(QStringLiteral("ZvnCntUpd.exe")), QString::fromLatin1(c.installed)}),
                  0);
        const QString top = QStringLiteral("V") + QString::fromLatin1(c.delivered).remove(QLatin1Char('.'));
        const QString patch = here.outside(QStringLiteral("src/") + top + QLatin1Char('/'));
        ASSERT_TRUE(writeTestFile(patch + QStringLiteral("UpdateList.lst"),
                                  "[update]\r\nupdateEx=1\r\n[copy]\r\ncnt=1\r\ncopy1=a.txt-a.txt\r\n"));
        ASSERT_TRUE(writeTestFile(patch + QStringLiteral("a.txt"), "A"));
        ASSERT_TRUE(QFile::copy(BuiltClient::programsFolder() + QStringLiteral("ZvnCntUpd.exe"),
                                patch + QStringLiteral("ZvnCntUpdNew.exe")));
        ASSERT_EQ(BuiltClient::runTool(QStringLiteral("zvn_versionstamp"),
                                       {patch + QStringLiteral("ZvnCntUpdNew.exe"), QString::fromLatin1(c.delivered)}),
                  0);
        StandinProcess server;
        ASSERT_EQ(runInfoZip(here.outside(QStringLiteral("src")), server.root() + QLatin1Char('/') + top + QStringLiteral(".zip"),
                             kPassword, {top}),
                  QString());
        server.addPatch(QStringLiteral("2"), top + QStringLiteral(".zip"), QStringLiteral("201501010000"));
        ASSERT_TRUE(server.start()) << qPrintable(server.error());
        ASSERT_TRUE(here.pointAt(server));

        ASSERT_TRUE(here.startUpdater());
        const QString delivered = QStringLiteral("V002:将更新版本的版本号:") + QString::fromLatin1(c.delivered);
        // With a hand-over the finisher restarts the updater, which then deploys.
        ASSERT_TRUE(here.waitForLog(
            [&](const QStringList &log) {
                return !log.isEmpty() && log.last().startsWith(QStringLiteral("TotalTickCount:"))
                       && log.contains(QStringLiteral("I014"));
            },
            90000))
            << qPrintable(here.log().join(QLatin1Char('\n')));
        const QStringList log = here.log();
        EXPECT_EQ(log.contains(QStringLiteral("U001:启动ZvnCntUpdEx.exe")), c.handOver);
        EXPECT_EQ(log.count(delivered), c.handOver ? 2 : 1);
        const QString running = QStringLiteral("V001:当前版本号:") + QString::fromLatin1(c.handOver ? c.delivered : c.installed);
        EXPECT_EQ(log.filter(QStringLiteral("V001:")).last(), running);
        EXPECT_EQ(here.read(QStringLiteral("a.txt")), QByteArray("A"));
        EXPECT_TRUE(here.waitForMain(10000));
    }
}

// The confirmation window cannot show its picture ("E002"): the run goes on as if confirmed,
// downloads and deploys the patch, starts the main application and only then ends.
TEST_F(FieldE2E, FailingConfirmationWindowStillDeploysAndStartsTheMainApplication)
{
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P7/UpdateList.lst")), "[copy]\r\ncnt=1\r\ncopy1=a.txt-lib\\a.txt\r\n"));
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P7/a.txt")), QByteArray(2 << 20, 'a')));
    publish(source(QString()), QStringLiteral("P7"));
    startStandin();
    QString settings = kSettings;
    settings.replace(QStringLiteral("Runned=1"), QStringLiteral("Runned=0"));
    settings += QStringLiteral("[image]\r\nConfirmBackgroud=pic\\no such picture.png\r\n");
    ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), settings.toUtf8()));

    const QStringList log = runUpdater();
    const qsizetype e002 = log.indexOf(QStringLiteral("E002-显示时发生异常"));
    ASSERT_GE(e002, 0) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_FALSE(hasLine(log, QStringLiteral("E006A-下载更新包发生异常")));
    EXPECT_GT(log.indexOf(QStringLiteral("I014")), e002);
    EXPECT_GT(log.indexOf(QStringLiteral("finished")), e002);
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("TotalTickCount:")));
    EXPECT_EQ(client.read(QStringLiteral("lib/a.txt")).size(), 2 << 20);
    EXPECT_TRUE(client.waitForMain(10000));
}

// A main application that has ended but is still in the process table (not yet collected) is
// not running, and one of another client folder does not share this client's files: nobody is
// asked to close either, a run with nobody at the screen completes, and the other client's main
// application runs on.
TEST_F(FieldE2E, OnlyARunningMainApplicationOfThisFolderIsOfferedToBeClosed)
{
    const QString truth = QStandardPaths::findExecutable(QStringLiteral("true"));
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (truth.isEmpty() || sleep.isEmpty())
        GTEST_SKIP() << "needs the true and sleep programs";
    const QString otherMain = client.outside(QStringLiteral("other client/KW.exe"));
    QDir().mkpath(QFileInfo(otherMain).absolutePath());
    ASSERT_TRUE(QFile::copy(sleep, otherMain));
    QProcess otherRunning;
    otherRunning.setStandardOutputFile(QProcess::nullDevice());
    otherRunning.start(otherMain, {QStringLiteral("120")});
    ASSERT_TRUE(otherRunning.waitForStarted(5000));
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P8/UpdateList.lst")), "[copy]\r\ncnt=1\r\ncopy1=a.txt-a.txt\r\n"));
    ASSERT_TRUE(writeTestFile(source(QStringLiteral("P8/a.txt")), "A"));
    publish(source(QString()), QStringLiteral("P8"));
    startStandin();

    // This client's "KW.exe" ends at once, and nobody collects it.
    const QString ended = client.file(QStringLiteral("KW.exe"));
    QFile::remove(ended);
    ASSERT_TRUE(QFile::copy(truth, ended));
    const EndedProcess endedMain(ended);
    ASSERT_TRUE(endedMain.waitUntilEnded());

    const QStringList log = runUpdater(60000);
    EXPECT_TRUE(hasLine(log, QStringLiteral("I008-关闭已经打开的进程")));
    EXPECT_TRUE(hasLine(log, QStringLiteral("finished"))) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_EQ(client.read(QStringLiteral("a.txt")), QByteArray("A"));
    EXPECT_FALSE(otherRunning.waitForFinished(1000)) << "the other client's main application runs on";
    otherRunning.kill();
    otherRunning.waitForFinished(5000);
}

// The finisher ends the updater of its own client folder, never one of another client folder
// that happens to carry the same program name.
TEST_F(FieldE2E, FinisherEndsOnlyTheUpdaterOfItsOwnFolder)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "no sleep program";
    const QString other = client.outside(QStringLiteral("other client/ZvnCntUpd.exe"));
    QDir().mkpath(QFileInfo(other).absolutePath());
    QFile::remove(client.file(QStringLiteral("ZvnCntUpd.exe")));
    for (const QString &updater : {client.file(QStringLiteral("ZvnCntUpd.exe")), other})
        ASSERT_TRUE(QFile::copy(sleep, updater));
    // The new updater the finisher puts in place: it leaves a mark when started.
    ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpdNew.exe"),
                             "#!/bin/sh\necho restarted > \"$(dirname \"$0\")/restarted\"\n"));
    QProcess mine, theirs;
    for (QProcess *p : {&mine, &theirs})
        p->setStandardOutputFile(QProcess::nullDevice());
    mine.start(client.file(QStringLiteral("ZvnCntUpd.exe")), {QStringLiteral("120")});
    theirs.start(other, {QStringLiteral("120")});
    ASSERT_TRUE(mine.waitForStarted(5000));
    ASSERT_TRUE(theirs.waitForStarted(5000));

    QProcess finisher;
    finisher.setStandardOutputFile(QProcess::nullDevice());
    finisher.setStandardErrorFile(QProcess::nullDevice());
    finisher.setWorkingDirectory(client.path());
    finisher.start(client.file(QStringLiteral("ZvnCntUpdEx.exe")), {});
    ASSERT_TRUE(finisher.waitForStarted(5000));
    EXPECT_TRUE(finisher.waitForFinished(30000));
    EXPECT_TRUE(mine.waitForFinished(5000)) << "the updater of this folder is ended";
    EXPECT_EQ(mine.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(theirs.waitForFinished(1000)) << "the other folder's updater runs on";
    EXPECT_TRUE(waitFor([this] { return client.exists(QStringLiteral("restarted")); }, 10000));
    theirs.kill();
    theirs.waitForFinished(5000);
}

// Once the log has reached its size limit it is put aside whole and the live log starts again.
TEST_F(FieldE2E, FullLogIsPutAsideAndTheLiveLogStartsAgain)
{
    startStandin();
    QString settings = kSettings;
    settings.replace(QStringLiteral("debug=1"), QStringLiteral("debug=1\r\nSize=1"));
    ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), settings.toUtf8()));
    const QByteArray old = QByteArray("[2025-09-01 08:00:00:000]:I016-在线，不需要更新\r\n").repeated(20000);
    ASSERT_GE(old.size(), 1048576);
    ASSERT_TRUE(client.write(QStringLiteral("update/upd.log"), old));

    runUpdater();
    const QStringList aside = QDir(client.file(QStringLiteral("update"))).entryList({QStringLiteral("upd_*.log")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(client.read(QStringLiteral("update/") + aside.first()), old) << "the old lines, once";
    // The live log holds this run only, from its first line.
    const QStringList log = client.log();
    EXPECT_EQ(log.value(0), QStringLiteral("Start"));
    EXPECT_TRUE(hasLine(log, QStringLiteral("I016-在线，不需要更新"))) << qPrintable(log.join(QLatin1Char('\n')));
    EXPECT_LT(log.size(), 20);
}

// On the desktop every window shows its own caption exactly, the updater's "E澜语" and the
// finisher's "frmMain", with nothing appended.
TEST_F(FieldE2E, DesktopShowsEachWindowsOwnCaption)
{
    if (const QString missing = missingDesktopTool(); !missing.isEmpty())
        GTEST_SKIP() << "needs " << qPrintable(missing);
    VirtualDisplay display;
    ASSERT_TRUE(display.start());
    display.useInThisProcess();
    QProcessEnvironment desktop;
    desktop.insert(QStringLiteral("DISPLAY"), display.name());
    desktop.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    // The updater stays on screen in its connection-failure countdown.
    QString settings = kSettings;
    settings.replace(QStringLiteral("ConnNetFail=0"), QStringLiteral("ConnNetFail=60"));
    ASSERT_TRUE(client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), settings.toUtf8()));
    ASSERT_TRUE(client.startUpdater(desktop));
    EXPECT_TRUE(waitFor([] { return platform::windowWithTitleExists(QStringLiteral("E澜语")); }, 20000));
    EXPECT_FALSE(platform::windowWithTitleExists(QStringLiteral("E澜语 — 星衡E澜语-自动更新")));
    client.killUpdater();

    QProcess finisher;
    finisher.setProcessEnvironment([&] {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(desktop);
        return environment;
    }());
    finisher.setStandardOutputFile(QProcess::nullDevice());
    finisher.setStandardErrorFile(QProcess::nullDevice());
    finisher.start(client.file(QStringLiteral("ZvnCntUpdEx.exe")), {});
    ASSERT_TRUE(finisher.waitForStarted(5000));
    EXPECT_TRUE(waitFor([] { return platform::windowWithTitleExists(QStringLiteral("frmMain")); }, 20000));
    finisher.kill();
    finisher.waitForFinished(5000);
}
