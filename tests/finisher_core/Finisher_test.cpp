/*
 * Drives the finisher's flow without a window. A fake UI records the info text, errors and quit
 * calls, a fake system records which programs are opened and killed, and a temporary client folder
 * holds the updater, its new copy and the settings file. Each test creates the client folder and
 * system fake, then FinisherRun, whose constructor calls FormCreate. It then fires one timer tick
 * by hand through tmrUpdateTimer and checks the files, the recorded calls and the log lines.
 */
#include "common/Error.h"
#include "common/UpdaterConfig.h"
#include "platform/System.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"
#include "update_finisher/core/FinisherFlow.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zvn;

namespace {

// Stands in for the finisher's window. info starts with the text the window shows at creation, so
// a test can tell whether the flow replaced it; errors and quits count what the flow asked for.
struct FakeFinisherUi : fin::FinisherUi {
    void setInfoText(const QString &text) override { info = text; }
    void showError(const QString &text) override { errors << text; }
    void quit() override { ++quits; }
    QString info = QStringLiteral("正在为你安装更新包......");
    QStringList errors;
    int quits = 0;
};

// Records what the finisher starts and kills instead of doing it.
struct SystemDouble : zvntest::FakeSystem {
    // Fakes the shell, gives fakeWindows false, and fakes a process list of only bash and
    // ZvnCntUpdEx.exe, so no real process or window is looked up.
    SystemDouble()
    {
        fakeShell().fakeWindows(false).fakeProcesses({QStringLiteral("bash"), QStringLiteral("ZvnCntUpdEx.exe")});
    }
};

// The wait is set to zero before FormCreate, so the tick the tests fire runs with no wait. The
// flow holds the fake UI declared just above it for its whole life.
struct FinisherRun {
    FakeFinisherUi ui;
    fin::FinisherFlow finisher{ui};
    FinisherRun()
    {
        finisher.setWaitMs(0);
        finisher.FormCreate();
    }
};

}  // namespace

// On the success path the new copy's bytes replace the updater and the copy is removed. The
// updater is killed and started by its full path, and the UI quits once. Runned goes from 0 to 1,
// and the settings file is rewritten with CRLF line ends and its key order kept.
TEST(Finisher, ReplacesTheUpdaterStartsItAndRemovesTheNewCopy)
{
    TempClient client;
    SystemDouble system;
    client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), QStringLiteral("[App]\nRunned=0\nExeFile=KW.exe\n[log]\ndebug=1\n"));
    client.write(QStringLiteral("ZvnCntUpd.exe"), "old");
    client.write(QStringLiteral("ZvnCntUpdNew.exe"), "new");

    FinisherRun run;
    run.finisher.tmrUpdateTimer();

    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe")), QByteArray("new"));
    EXPECT_FALSE(client.exists(QStringLiteral("ZvnCntUpdNew.exe")));
    EXPECT_EQ(system.opened, QStringList{client.file(QStringLiteral("ZvnCntUpd.exe"))});
    EXPECT_EQ(system.killed, QStringList{client.file(QStringLiteral("ZvnCntUpd.exe"))})
        << "the updater of this client folder, named by its whole path, ended if it still runs";
    EXPECT_EQ(run.ui.quits, 1);
    EXPECT_EQ(run.ui.info, QStringLiteral("正在为你安装更新包......"));
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")),
              QByteArray("[App]\r\nRunned=1\r\nExeFile=KW.exe\r\n[log]\r\ndebug=1\r\n"));
    // The steps Ex:0001 to Ex:0005 come in this order between Ex:begin and Ex:end. The line naming
    // the new copy carries its whole path after a space.
    EXPECT_EQ(client.logLines(),
              (QStringList{QStringLiteral("Ex:FormCreate-begin"), QStringLiteral("Ex:FormCreate-end"),
                           QStringLiteral("Ex:begin"), QStringLiteral("Ex:0001"),
                           QStringLiteral("Ex:ZvnUpdExExe= ") + client.file(QStringLiteral("ZvnCntUpdNew.exe")),
                           QStringLiteral("Ex:0002"), QStringLiteral("Ex:0003"), QStringLiteral("Ex:0004"),
                           QStringLiteral("Ex:0005"), QStringLiteral("Ex:end")}));
}

// Without a new copy the info text reports the failed overwrite, yet the old updater is still
// started and the UI still quits.
TEST(Finisher, MissingNewExecutableStillStartsTheOldUpdater)
{
    TempClient client;
    SystemDouble system;
    client.write(QStringLiteral("ZvnCntUpd.exe"), "old");

    FinisherRun run;
    run.finisher.tmrUpdateTimer();

    EXPECT_EQ(run.ui.info, QStringLiteral("覆盖更新程序失败！"));
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe")), QByteArray("old"));
    EXPECT_EQ(system.opened, QStringList{client.file(QStringLiteral("ZvnCntUpd.exe"))});
    EXPECT_EQ(run.ui.quits, 1);
    // no settings file: the defaults were used and a file holding only the run marker is made
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")), QByteArray("[App]\r\nRunned=1\r\n"));
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("Ex:0003")));
}

TEST(Finisher, NamesFromTheSettingsAndTheUpdaterOfThisFolderIsTerminated)
{
    TempClient client;
    SystemDouble system;
    client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"),
                     QStringLiteral("[App]\nZvnUpdExe=ZvnUpd.exe\nZvnUpdNewExe=sub\\Next.exe\n"));
    client.write(QStringLiteral("ZvnUpd.exe"), "old");
    client.write(QStringLiteral("sub/Next.exe"), "new");

    FinisherRun run;
    run.finisher.tmrUpdateTimer();

    EXPECT_EQ(system.killed, QStringList{client.file(QStringLiteral("ZvnUpd.exe"))});
    EXPECT_EQ(client.read(QStringLiteral("ZvnUpd.exe")), QByteArray("new"));
    EXPECT_FALSE(client.exists(QStringLiteral("sub/Next.exe")));
    EXPECT_EQ(system.opened, QStringList{client.file(QStringLiteral("ZvnUpd.exe"))});
}

// A settings file that cannot be written ends the tick first. It gives exactly one error naming
// the file, no quit and nothing started, and leaves both executables as they were.
TEST(Finisher, ReadOnlySettingsStopTheTickBeforeAnythingElse)
{
    TempClient client;
    SystemDouble system;
    client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), QStringLiteral("[App]\nRunned=0\n"));
    QFile::setPermissions(client.file(QStringLiteral("ZvnCntUpd.exe.cfg")), QFileDevice::ReadOwner);
    client.write(QStringLiteral("ZvnCntUpd.exe"), "old");
    client.write(QStringLiteral("ZvnCntUpdNew.exe"), "new");

    FinisherRun run;
    run.finisher.tmrUpdateTimer();
    ASSERT_EQ(run.ui.errors.size(), 1);
    EXPECT_TRUE(run.ui.errors.first().contains(QStringLiteral("ZvnCntUpd.exe.cfg"))) << run.ui.errors.first().toStdString();
    EXPECT_EQ(run.ui.quits, 0) << "the finisher stays open";
    EXPECT_TRUE(system.opened.isEmpty());
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe")), QByteArray("old"));
    EXPECT_TRUE(client.exists(QStringLiteral("ZvnCntUpdNew.exe")));
}
