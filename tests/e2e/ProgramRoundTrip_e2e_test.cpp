// The built programs themselves, offscreen, against the stand-in service: the updater hands a
// patch with a newer updater over to the finisher, which replaces and restarts it; the restarted
// updater deploys the patch already on disk and starts the main application.
#include "tests/support/ProbeSite.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

using namespace zvntest;

namespace {

const QString kPrograms = QStringLiteral(ZVN_BINARY_DIR "/client/");
const QString kTools = QStringLiteral(ZVN_TOOLS_DIR "/");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(kTools + tool, args);
    if (!p.waitForFinished(120000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Ids of the processes started from programs in folder.
QList<int> processesUnder(const QString &folder)
{
    QList<int> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (exe.startsWith(folder))
            pids << pid;
    }
    return pids;
}

QStringList logLines(const QString &client)
{
    return updateLogLines(client + QStringLiteral("update/upd.log"));
}

class ProgramRoundTrip : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int pid : processesUnder(client))
            ::kill(pid, SIGKILL);
    }
    QTemporaryDir dir;
    QString client = dir.path() + QStringLiteral("/client/");
};

}  // namespace

TEST_F(ProgramRoundTrip, UpdaterHandsOverToTheFinisherAndTheRestartedUpdaterDeploys)
{
    if (!ProbeSite::isLoopback())
        GTEST_SKIP() << qPrintable(ProbeSite::unusableReason());
    if (!QFile::exists(kPrograms + QStringLiteral("ZvnCntUpdEx.exe")))
        GTEST_SKIP() << "the window programs are not part of this build";
    ProbeSite probe;
    ASSERT_TRUE(probe.ensureUp());
    StandinProcess standin;
    ASSERT_TRUE(standin.start({QStringLiteral("--download-url"), QStringLiteral("download")}))
        << qPrintable(standin.error());

    // The client folder: the three programs and their settings.
    ASSERT_TRUE(QDir().mkpath(client));
    for (const char *program : {"ZvnCntUpd.exe", "ZvnCntUpdEx.exe", "KW.exe"})
        ASSERT_TRUE(QFile::copy(kPrograms + QLatin1String(program), client + QLatin1String(program))) << program;
    ASSERT_TRUE(writeFile(client + QStringLiteral("ZvnCntUpd.exe.cfg"),
                          "[App]\r\nExeFile=KW.exe\r\nRunned=1\r\n[log]\r\ndebug=1\r\n"));
    ASSERT_TRUE(writeFile(client + QStringLiteral("data/System.ini"),
                          QStringLiteral("[config]\r\nServeIP=127.0.0.1\r\nServePort=%1\r\nDownloadUrl=download\r\n"
                                         "defURL=%2\r\n[version]\r\nDeployTime=201301010000\r\n")
                              .arg(standin.port())
                              .arg(standin.serviceUrl())
                              .toUtf8()));

    // The patch: a newer updater and one file.
    const QString src = dir.path() + QStringLiteral("/src/rt_patch/");
    ASSERT_TRUE(writeFile(src + QStringLiteral("UpdateList.lst"),
                          "[update]\r\nupdateEx=1\r\n[copy]\r\ncnt=1\r\ncopy1=lib\\a.dat-lib\\a.dat\r\n"));
    ASSERT_TRUE(writeFile(src + QStringLiteral("lib/a.dat"), "unit 1"));
    ASSERT_TRUE(QFile::copy(kPrograms + QStringLiteral("ZvnCntUpd.exe"), src + QStringLiteral("ZvnCntUpdNew.exe")));
    ASSERT_EQ(runTool(QStringLiteral("zvn_versionstamp"), {src + QStringLiteral("ZvnCntUpdNew.exe"), QStringLiteral("9.0.0.0")}), 0);
    ASSERT_EQ(runTool(QStringLiteral("zvn_patch_builder"),
                      {src, standin.root() + QStringLiteral("/rt_patch.zip"), QStringLiteral("--manifest"),
                       standin.manifestPath(), QStringLiteral("--time"), QStringLiteral("201501010000")}),
              0);

    QProcess updater;
    updater.setWorkingDirectory(client);
    updater.start(client + QStringLiteral("ZvnCntUpd.exe"), {});
    ASSERT_TRUE(updater.waitForStarted());
    // The first run, the finisher (about 4 s) and the second run.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 90000) {
        const QStringList log = logLines(client);
        if (log.contains(QStringLiteral("Ex:end")) && log.last().startsWith(QStringLiteral("TotalTickCount:")))
            break;
        QThread::msleep(100);
    }
    updater.waitForFinished(5000);

    const QStringList log = logLines(client);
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

    EXPECT_EQ(readFile(client + QStringLiteral("lib/a.dat")), QByteArray("unit 1"));
    EXPECT_FALSE(QFile::exists(client + QStringLiteral("ZvnCntUpdNew.exe")));
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("update/rt_patch.zip"))) << "the archive stays";
    EXPECT_FALSE(QFile::exists(client + QStringLiteral("update/rt_patch"))) << "the patch folder is removed";
    const QByteArray cfg = readFile(client + QStringLiteral("ZvnCntUpd.exe.cfg"));
    EXPECT_TRUE(cfg.contains("Runned=2\r\n")) << cfg.constData();
    EXPECT_EQ(readFile(client + QStringLiteral("update/updateNotes.cfg")),
              QByteArray("[patch]\r\nupdatecnt=1\r\npatch1=rt_patch\r\n"));

    // The main application was started by the restarted updater.
    bool mainRunning = false;
    for (int i = 0; i < 50 && !mainRunning; ++i) {
        for (int pid : processesUnder(client))
            mainRunning |= QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/KW.exe"));
        if (!mainRunning)
            QThread::msleep(100);
    }
    EXPECT_TRUE(mainRunning);
}
