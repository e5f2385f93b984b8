/*
 * Checks the finisher's real window over the fake system: its size, centring, frameless style,
 * caption and label texts. It also checks that the one-second timer armed at creation does the
 * flow's work once when fired. Each test fires the timer's timeout signal by hand instead of
 * waiting, and installs a quit handler so the window's quit is counted.
 */
#include "platform/System.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"
#include "update_finisher/ui/TfrmMain.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

struct FinisherWindowTest : ::testing::Test {
    // killResult false makes every kill report failure. The first test still expects a quit and a
    // started updater, so a failed kill does not stop the finisher.
    void SetUp() override
    {
        sys.fakeShell().fakeProcesses().fakeWindows(false);
        sys.killResult = false;
    }
    TempClient client;
    zvntest::FakeSystem sys;
    // Alias of the fake's list of started programs.
    QStringList &opened = sys.opened;
};

}  // namespace

TEST_F(FinisherWindowTest, LooksAsLaidOutAndFinishesByItself)
{
    client.write(QStringLiteral("ZvnCntUpd.exe"), "old");
    client.write(QStringLiteral("ZvnCntUpdNew.exe"), "new");
    zvn::fin::TfrmMain window;
    int quits = 0;
    window.setQuitHandler([&] { ++quits; });
    window.flow().setWaitMs(0);
    window.show();

    EXPECT_EQ(window.size(), QSize(560, 251));
    ASSERT_NE(window.screen(), nullptr);
    EXPECT_LE((window.geometry().center() - window.screen()->availableGeometry().center()).manhattanLength(), 2)
        << "centred on the desktop";
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("frmMain"));
    EXPECT_EQ(window.lbInfo->text(), QStringLiteral("正在为你安装更新包......"));
    EXPECT_EQ(window.lbInfo->geometry(), QRect(23, 206, 346, 25));
    EXPECT_EQ(window.Label1->text(), QStringLiteral("EX"));
    EXPECT_TRUE(window.flow().tmrUpdate().isActive()) << "armed at window creation";
    EXPECT_EQ(window.flow().tmrUpdate().interval(), 1000);

    // Emits the timeout signal directly with an empty private-signal tag, so the tick runs at once
    // rather than after 1000 ms.
    window.flow().tmrUpdate().timeout({});
    EXPECT_FALSE(window.flow().tmrUpdate().isActive()) << "the work runs once";
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(opened, QStringList{client.file(QStringLiteral("ZvnCntUpd.exe"))});
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe")), QByteArray("new"));
}

TEST_F(FinisherWindowTest, UnwritableSettingsShowAnErrorAndKeepTheWindowOpen)
{
    client.writeText(QStringLiteral("ZvnCntUpd.exe.cfg"), QStringLiteral("[App]\nRunned=0\n"));
    QFile::setPermissions(client.file(QStringLiteral("ZvnCntUpd.exe.cfg")), QFileDevice::ReadOwner);
    zvn::fin::TfrmMain window;
    int quits = 0;
    window.setQuitHandler([&] { ++quits; });
    window.flow().setWaitMs(0);
    window.show();
    window.flow().tmrUpdate().timeout({});

    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(opened.isEmpty());
    // The error appears as a message box that is a child of the window. It must be the only one
    // and still be visible.
    const auto boxes = window.findChildren<QMessageBox *>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first()->isVisible());
    EXPECT_TRUE(boxes.first()->text().contains(QStringLiteral("ZvnCntUpd.exe.cfg")));
}
