// The unattended removal: its command line and the removal of an installation made by the
// installer's procedure, with and without the pupils' data kept.
#include "common/PackageSettings.h"
#include "setup/core/Installation.h"
#include "uninstall/core/SilentUninstall.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"
#include "tests/support/TreeSnapshot.h"

#include <gtest/gtest.h>

using namespace zvn::uninstall;
using zvn::UnattendedCommand;

namespace {

class SilentUninstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // USERPROFILE is unset so the launchers stay in the faked sys folders.
        qunsetenv("USERPROFILE");
        sys.fakeKnownFolders(dir.path() + QStringLiteral("sys"));
        dir.write(QStringLiteral("pkg/Client/KW.exe"), "kw");
        dir.write(QStringLiteral("pkg/Client/UnInstall.exe"), "uninstaller");
        dir.write(QStringLiteral("pkg/Client/data/KQD.db"), "answers");
        const QString qvr = QStringLiteral("[installtitle]\ntitle=E澜语\n[install]\nins1=Client\\-\\\n"
                                           "[Deskshortcut]\nDeskshortcnt=1\nDeskshortcut1=\\KW.exe-E澜语\n"
                                           "[DelDir]\nDelDirCnt=3\nDelDir1=data\nDelDir2=Resource\nDelDir3=response\n");
        dir.writeText(QStringLiteral("pkg/Resource/Install.qvr"), qvr);
        dir.writeText(QStringLiteral("pkg/Client/Resource/Install.qvr"), qvr);
        const QString package = dir.path() + QStringLiteral("pkg/");
        zvn::setup::TInstallation installation(package, zvn::PackageSettings::under(package), {});
        zvn::setup::InstallChoices choices;
        choices.installDir = dir.path() + QStringLiteral("opt/KW");
        ASSERT_TRUE(installation.pInstall(choices));
        dir.write(QStringLiteral("opt/KW/response/a.wav"), "wave");
        // The command line carries no folder (--dir is refused below), so the faked program folder
        // and file are what tie the removal to opt/KW.
        sys.fakeProgramFolder(client()).fakeProgramFile(client() + QStringLiteral("UnInstall.exe"));
    }

    QString client() const { return dir.path() + QStringLiteral("opt/KW/"); }

    int remove(const QStringList &arguments)
    {
        // out is cleared so each call's console text stands alone.
        out.clear();
        // The program name is put in front, as argv[0] would be. A parse that is not Run is
        // reported, but the removal still runs with the options that were parsed.
        const UninstallCommand command = parseUninstallCommand(QStringList{QStringLiteral("UnInstall.exe")} + arguments);
        EXPECT_EQ(command.kind, UnattendedCommand::Kind::Run) << qPrintable(command.text);
        zvn::UnattendedReport::Console console;
        console.write = [this](const QByteArray &bytes) { out += QString::fromUtf8(bytes); };
        zvn::UnattendedReport report(console);
        // The returned number is the removal's exit code.
        return runSilentRemoval(command.options, report);
    }

    TempClient dir;
    zvntest::FakeSystem sys;
    QString out;
};

}  // namespace

TEST(SilentUninstallCommand, OptionsAndMistakes)
{
    // --keep-data is accepted only together with --silent, and --log needs "=value".
    UninstallCommand command = parseUninstallCommand({"UnInstall.exe", "--silent", "--keep-data", "--log=/tmp/u.log"});
    ASSERT_EQ(command.kind, UnattendedCommand::Kind::Run);
    EXPECT_TRUE(command.options.keepData);
    EXPECT_FALSE(parseUninstallCommand({"UnInstall.exe", "--silent"}).options.keepData);
    command = parseUninstallCommand({"UnInstall.exe", "--help"});
    ASSERT_EQ(command.kind, UnattendedCommand::Kind::Help);
    EXPECT_TRUE(command.text.contains(QStringLiteral("--keep-data")));
    EXPECT_TRUE(command.text.contains(QStringLiteral("Exit codes:")));
    for (const QStringList &bad : {QStringList{"UnInstall.exe", "--keep-data"}, QStringList{"UnInstall.exe", "--silent", "--dir=/x"},
                                   QStringList{"UnInstall.exe", "--silent", "--log"}}) {
        EXPECT_EQ(parseUninstallCommand(bad).kind, UnattendedCommand::Kind::Error) << qPrintable(bad.join(QLatin1Char(' ')));
    }
}

TEST_F(SilentUninstallTest, RemovesKeepingThePupilsData)
{
    // Exit code 0 with data kept: data/KQD.db and response stay, and everything else goes.
    EXPECT_EQ(remove({"--silent", "--keep-data"}), 0);
    EXPECT_EQ(zvntest::snapshotTree(client()).keys(),
              (QStringList{QStringLiteral("data"), QStringLiteral("data/KQD.db"), QStringLiteral("response"),
                           QStringLiteral("response/a.wav")}));
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), QByteArray("answers"));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
    EXPECT_TRUE(out.contains(QStringLiteral("[100%] ")));
    EXPECT_TRUE(out.contains(QStringLiteral("正在删除目录 data")));
    EXPECT_TRUE(out.contains(QStringLiteral("未删除目录 response")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("已成功卸载[E澜语]\n"))) << qPrintable(out);
}

TEST_F(SilentUninstallTest, RemovesEverythingWithoutKeeping)
{
    EXPECT_EQ(remove({"--silent"}), 0);
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW")));
    EXPECT_TRUE(dir.exists(QStringLiteral("opt")));
}

TEST_F(SilentUninstallTest, AFolderWithoutAnInstallationIsRefused)
{
    QFile::remove(client() + QStringLiteral("Resource/Install.qvr"));
    const zvntest::TreeSnapshot before = zvntest::snapshotTree(dir.path());
    // With no Install.qvr the removal exits with 3 and nothing in the whole test folder changes.
    EXPECT_EQ(remove({"--silent"}), 3);
    EXPECT_TRUE(out.contains(QStringLiteral("找不到安装信息"))) << qPrintable(out);
    EXPECT_EQ(zvntest::snapshotTree(dir.path()), before);
}

TEST_F(SilentUninstallTest, ADatabaseThatCannotBePutBackIsReported)
{
    dir.write(QStringLiteral("opt/KW/data/kqd.DB"), "another");
    // data is not listed, so the database is held. The kqd.DB file already there stops it from
    // going back, and the exit code is 8.
    dir.writeText(QStringLiteral("opt/KW/Resource/Install.qvr"), QStringLiteral("[DelDir]\nDelDirCnt=1\nDelDir1=Resource\n"));
    EXPECT_EQ(remove({"--silent", "--keep-data"}), 8);
    EXPECT_TRUE(out.contains(QStringLiteral("用户数据库保存在 "))) << qPrintable(out);
    // The held path follows "保存在 ", whose four characters the +4 skips. Cutting dir.path() off its
    // front gives the relative path that dir.read takes.
    const QString held = out.mid(out.indexOf(QStringLiteral("保存在 ")) + 4).trimmed();
    EXPECT_EQ(dir.read(held.mid(dir.path().size())), QByteArray("answers"));
}
