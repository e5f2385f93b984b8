/*
 * Tests the core installation against a small package written into a temporary client folder.
 * SetUp lays out the program files and an Install.qvr, and each test may swap its ins1 copy entry
 * through qvr. install then runs TInstallation::pInstall for one target folder and records the
 * status texts, progress percentages and pump calls. The tests check the copied files, the
 * progress sequence, the InstallDir value under the settings path, desktop launchers, refused copy
 * entries, permission changes, the kept user database on reinstall, and a launcher failure.
 */
#include "platform/SettingsStore.h"
#include "setup/core/Installation.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvn::setup;

namespace {

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Known folders point under the temporary folder, so launchers are expected in sys/desktop
        // there and not in the user's real desktop.
        sys.fakeKnownFolders(dir.path() + QStringLiteral("sys"));
        dir.write(QStringLiteral("pkg/Client/KW.exe"), "kw");
        dir.write(QStringLiteral("pkg/Client/data/System.ini"), "[version]\r\nversion=1\r\n");
        dir.write(QStringLiteral("pkg/Client/data/KQD.db"), "empty database");
        dir.write(QStringLiteral("pkg/Client/Resource/Logo.ico"), "icon");
        // With the default entry "Client\-\", the Client tree is copied straight into the chosen
        // folder: pkg/Client/data/System.ini arrives as out/KW/data/System.ini.
        qvr(QStringLiteral("Client\\-\\"));
    }

    // Rewrites the whole Install.qvr each time, so a later call fully replaces the earlier entry.
    // extra is appended verbatim after the [Deskshortcut] section, which lets a test add a
    // [QuickStart] section.
    void qvr(const QString &ins1, const QString &extra = QString())
    {
        dir.writeText(QStringLiteral("pkg/Resource/Install.qvr"),
                      QStringLiteral("[installtitle]\ntitle=E澜语\n[install]\nins1=") + ins1 +
                          QStringLiteral("\n[reg]\nregPath=SOFTWARE\\Zorvan\\KW\nregkey=Version\nregkeyval=1\n"
                                         "[Deskshortcut]\nDeskshortcnt=1\nDeskshortcut1=\\KW.exe-E澜语-\\Resource\\Logo.ico\n") +
                          extra);
    }

    // statuses and percents are cleared so each call's checks see only its own run. pumps is not
    // reset and keeps counting across calls in one test.
    bool install(const QString &folder, bool shortcuts = true)
    {
        statuses.clear();
        percents.clear();
        InstallReport report;
        report.status = [this](const QString &t) { statuses << t; };
        report.progress = [this](int p) { percents << p; };
        report.pump = [this] { ++pumps; };
        const QString package = dir.path() + QStringLiteral("pkg/");
        TInstallation installation(package, zvn::PackageSettings::under(package), report);
        InstallChoices choices;
        choices.installDir = folder;
        choices.desktopShortcuts = shortcuts;
        choices.quickStartShortcuts = shortcuts;
        return installation.pInstall(choices);
    }

    TempClient dir;
    zvntest::FakeSystem sys;
    QStringList statuses;
    QList<int> percents;
    int pumps = 0;
};

}  // namespace

TEST_F(InstallationTest, CopiesRecordsAndReportsEachStep)
{
    const QString target = dir.path() + QStringLiteral("out/KW");
    ASSERT_TRUE(install(target));
    EXPECT_EQ(dir.read(QStringLiteral("out/KW/data/System.ini")), QByteArray("[version]\r\nversion=1\r\n"));
    // Ten steps of 10% each when both shortcut kinds are chosen.
    EXPECT_EQ(percents, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(statuses.last(), QStringLiteral("已成功安装[E澜语]请点击完成！"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("创建目录 ") + target + QStringLiteral("/data")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("拷贝 KW.exe")));
    // SetUp writes four package files, and there are ten steps, so at least 4 + 10 = 14 pumps are
    // expected.
    EXPECT_GE(pumps, 4 + 10) << "after each step and before every file";
    // The install folder is recorded under the [reg] regPath from Install.qvr.
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir")), target);
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
    EXPECT_FALSE(dir.exists(QStringLiteral("out/KW/RemoveRO.bat"))) << "no script is written";
}

TEST_F(InstallationTest, SourceWithASeparatorAndTargetWithout)
{
    // The part after the second separator names a folder inside the target: with target out, the
    // files land in out/app.
    qvr(QStringLiteral("Client\\-\\app"));
    ASSERT_TRUE(install(dir.path() + QStringLiteral("out")));
    EXPECT_EQ(dir.read(QStringLiteral("out/app/data/KQD.db")), QByteArray("empty database"));
    EXPECT_EQ(dir.read(QStringLiteral("out/app/KW.exe")), QByteArray("kw"));
}

TEST_F(InstallationTest, UnusableCopyEntriesFailWithTheCopyText)
{
    // None of these entries gives a usable source and target. Each is refused before the target
    // folder is created, so bad never appears.
    for (const char *entry : {"", "Client", "-\\", "\".\"-\\", "..\\-\\"}) {
        SCOPED_TRACE(entry);
        qvr(QString::fromUtf8(entry));
        EXPECT_FALSE(install(dir.path() + QStringLiteral("bad")));
        EXPECT_EQ(statuses.last(), TInstallation::copyFailedText());
        EXPECT_FALSE(dir.exists(QStringLiteral("bad")));
    }
    // No refused run records InstallDir.
    EXPECT_FALSE(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir")));
    // A target inside the source is refused before anything is copied.
    qvr(QStringLiteral("Client\\-\\"));
    // Even with a valid entry, a target under pkg/Client must fail, and the folder must not be
    // created.
    EXPECT_FALSE(install(dir.path() + QStringLiteral("pkg/Client/inner")));
    EXPECT_FALSE(dir.exists(QStringLiteral("pkg/Client/inner")));
}

TEST_F(InstallationTest, ReadOnlyClearingTouchesOnlyTheCopiedTree)
{
    // The target part KW puts the copy at shared/KW, next to the unrelated shared/other.txt that
    // was made read-only.
    qvr(QStringLiteral("Client\\-\\KW"));
    dir.write(QStringLiteral("shared/other.txt"), "someone else's");
    QFile::setPermissions(dir.file(QStringLiteral("shared/other.txt")), QFile::ReadOwner);
    // The source KW.exe is read-only but executable. The copy must gain owner write and keep the
    // execute bit.
    QFile::setPermissions(dir.file(QStringLiteral("pkg/Client/KW.exe")), QFile::ReadOwner | QFile::ExeOwner);
    // Shortcuts are off here, so the 70% and 80% steps must not be reported.
    ASSERT_TRUE(install(dir.path() + QStringLiteral("shared"), false));
    EXPECT_EQ(QFileInfo(dir.file(QStringLiteral("shared/KW/KW.exe"))).permissions() & (QFile::WriteOwner | QFile::ExeOwner),
              QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(QFileInfo(dir.file(QStringLiteral("shared/other.txt"))).permissions() & QFile::WriteOwner);
    EXPECT_FALSE(percents.contains(70));
    EXPECT_FALSE(percents.contains(80));
}

TEST_F(InstallationTest, ReinstallKeepsTheUserDatabaseAndOverwritesTheRest)
{
    const QString target = dir.path() + QStringLiteral("out");
    ASSERT_TRUE(install(target));
    // Written with different letter case from the package's data/KQD.db. The second install must
    // leave its content while the damaged KW.exe is restored.
    dir.write(QStringLiteral("out/Data/kqd.DB"), "answers");
    dir.write(QStringLiteral("out/KW.exe"), "damaged");
    ASSERT_TRUE(install(target));
    EXPECT_EQ(dir.read(QStringLiteral("out/Data/kqd.DB")), QByteArray("answers"));
    EXPECT_EQ(dir.read(QStringLiteral("out/KW.exe")), QByteArray("kw"));
}

TEST_F(InstallationTest, LauncherFailureStopsWithItsReason)
{
    // A quick-start entry naming ".." as its launcher cannot be created. The run stops with the
    // launcher failure status and never reaches 90%.
    qvr(QStringLiteral("Client\\-\\"), QStringLiteral("[QuickStart]\nQuickcnt=1\nQuickStart1=\\KW.exe-..-\\x\n"));
    EXPECT_FALSE(install(dir.path() + QStringLiteral("out")));
    EXPECT_TRUE(statuses.last().startsWith(QStringLiteral("创建快捷方式失败"))) << qPrintable(statuses.last());
    EXPECT_FALSE(percents.contains(90));
}
