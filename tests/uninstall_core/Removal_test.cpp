// The removal and the close-time steps against an installation made by the installer's
// procedure, with the launchers and the Startup folder in a test folder.
#include "common/PackageSettings.h"
#include "platform/Launchers.h"
#include "setup/core/Installation.h"
#include "uninstall/core/Removal.h"
#include "uninstall/core/RemovalHelpers.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"
#include "tests/support/TreeSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvn::uninstall;

namespace {

// The explicit length 36 keeps the embedded NUL and the text after it, which a plain C-string
// constructor would cut at the NUL. Byte comparisons therefore prove the database came back whole.
const QByteArray kDatabase("SQLite format 3\0 the pupils' answers", 36);

class RemovalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without USERPROFILE the launchers land in the faked sys folders.
        qunsetenv("USERPROFILE");
        sys.fakeKnownFolders(dir.path() + QStringLiteral("sys"));
        dir.write(QStringLiteral("pkg/Client/KW.exe"), "kw");
        dir.write(QStringLiteral("pkg/Client/ZvnCntUpd.exe"), "updater");
        dir.write(QStringLiteral("pkg/Client/UnInstall.exe"), "uninstaller");
        dir.write(QStringLiteral("pkg/Client/data/System.ini"), "[version]\r\nversion=1.0\r\n");
        dir.write(QStringLiteral("pkg/Client/data/KQD.db"), kDatabase);
        dir.write(QStringLiteral("pkg/Client/pic/bg.png"), "png");
        dir.write(QStringLiteral("pkg/Client/Resource/Logo.ico"), "icon");
        // The default list names four folders. "response" is among them, yet the tests below
        // expect it kept when keep is true.
        settings(QStringLiteral("DelDirCnt=4\nDelDir1=data\nDelDir2=Resource\nDelDir3=pic\nDelDir4=response\n"));
    }

    // The package's settings, copied into its client tree too, with this [DelDir] section.
    void settings(const QString &delDir, const QString &quickStart = QStringLiteral("\\ZvnCntUpd.exe-E澜语-\\Resource\\Logo.ico"))
    {
        // The same text is written into the package and into its client tree. After installing,
        // the client holds its own copy, which removal reads through
        // PackageSettings::under(client()).
        const QString text = QStringLiteral("[installtitle]\ntitle=E澜语\n[install]\nins1=Client\\-\\\n"
                                            "[Deskshortcut]\nDeskshortcnt=1\nDeskshortcut1=\\ZvnCntUpd.exe-E澜语-\\Resource\\Logo.ico\n"
                                            "[QuickStart]\nQuickcnt=1\nQuickStart1=") +
                             quickStart + QStringLiteral("\n[DelDir]\n") + delDir;
        dir.writeText(QStringLiteral("pkg/Resource/Install.qvr"), text);
        dir.writeText(QStringLiteral("pkg/Client/Resource/Install.qvr"), text);
    }

    // Installs the package into opt/KW by the installer's procedure and adds the pupils' answers.
    void install()
    {
        const QString package = dir.path() + QStringLiteral("pkg/");
        zvn::setup::TInstallation installation(package, zvn::PackageSettings::under(package), {});
        zvn::setup::InstallChoices choices;
        choices.installDir = dir.path() + QStringLiteral("opt/KW");
        ASSERT_TRUE(installation.pInstall(choices));
        // The answers are added after installing, as pupils' data that the package never
        // contained.
        dir.write(QStringLiteral("opt/KW/response/unit1/answer.wav"), "wave");
        // The machine's Startup folder: a launcher of this installation, and one of another.
        platform::Launcher launcher;
        launcher.name = QStringLiteral("E澜语");
        launcher.target = client() + QStringLiteral("ZvnCntUpd.exe");
        // Two Startup launchers: one runs this client's updater, the other a program elsewhere, so
        // removal should take only the first.
        ASSERT_TRUE(platform::writeLauncher(dir.file(QStringLiteral("sys/autostart")), launcher, false));
        launcher.target = QStringLiteral("/usr/bin/other");
        launcher.name = QStringLiteral("其他");
        ASSERT_TRUE(platform::writeLauncher(dir.file(QStringLiteral("sys/autostart")), launcher, false));
    }

    QString client() const { return dir.path() + QStringLiteral("opt/KW/"); }

    TRemoval removal(RemovalReport report = {})
    {
        return TRemoval(client(), zvn::PackageSettings::under(client()), std::move(report));
    }

    // The whole removal as the window runs it: the removal, then the close-time steps.
    CloseOutcome removeAll(bool keep)
    {
        // One TRemoval runs both steps in the window's order: Uninstall first, then closeTimeSteps
        // with the uninstaller's own path.
        TRemoval r = removal();
        r.Uninstall(GetSpecialFolder());
        return r.closeTimeSteps(keep, client() + QStringLiteral("UnInstall.exe"));
    }

    QStringList clientEntries() const { return zvntest::snapshotTree(client()).keys(); }

    TempClient dir;
    zvntest::FakeSystem sys;
};

}  // namespace

TEST_F(RemovalTest, RemovalDeletesClientFilesAndLaunchersInSteps)
{
    install();
    ASSERT_TRUE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
    ASSERT_TRUE(dir.exists(QStringLiteral("sys/applications/E澜语.desktop")));
    QList<int> percents;
    QStringList statuses;
    int pumps = 0;
    RemovalReport report;
    report.progress = [&](int p) { percents << p; };
    report.status = [&](const QString &s) { statuses << s; };
    report.pump = [&] { ++pumps; };
    // Only Uninstall runs here, without the close-time steps, so the listed folders are still
    // present afterwards.
    removal(report).Uninstall(GetSpecialFolder());

    // Five steps, each reported as 20 percent more, with one pump per step.
    EXPECT_EQ(percents, (QList<int>{20, 40, 60, 80, 100}));
    EXPECT_EQ(pumps, 5);
    EXPECT_EQ(statuses.last(), QStringLiteral("程序文件和快捷方式已删除"));
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW/KW.exe")));
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW/ZvnCntUpd.exe")));
    EXPECT_TRUE(dir.exists(QStringLiteral("opt/KW/UnInstall.exe")));
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), kDatabase) << "folders wait for the close";
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/applications/E澜语.desktop")));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/autostart/E澜语.desktop")));
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/autostart/其他.desktop")));
}

TEST_F(RemovalTest, KeepingLeavesResponseAndTheDatabaseOnly)
{
    install();
    const CloseOutcome outcome = removeAll(true);
    // data, Resource and pic went; the database was put back into data, and response was skipped.
    EXPECT_EQ(clientEntries(), (QStringList{QStringLiteral("data"), QStringLiteral("data/KQD.db"), QStringLiteral("response"),
                                            QStringLiteral("response/unit1"), QStringLiteral("response/unit1/answer.wav")}));
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), kDatabase);
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/response/unit1/answer.wav")), QByteArray("wave"));
    EXPECT_TRUE(outcome.dataKept);
    EXPECT_TRUE(outcome.heldCopy.isEmpty());
    EXPECT_TRUE(outcome.programRemoved);
    EXPECT_FALSE(outcome.folderRemoved);
    // Folders are reported in the order of the [DelDir] list.
    EXPECT_EQ(outcome.removedFolders, (QStringList{QStringLiteral("data"), QStringLiteral("Resource"), QStringLiteral("pic")}));
    EXPECT_EQ(outcome.skippedEntries, QStringList{QStringLiteral("response")});
    // No holding place is left behind, beside the client folder or in it.
    EXPECT_EQ(zvntest::snapshotTree(dir.file(QStringLiteral("opt"))).keys().filter(QStringLiteral(".zvn")), QStringList());
}

TEST_F(RemovalTest, ResponseIsKeptWhateverCaseTheListUses)
{
    // "DATA" and "Response\" still match the real folders. Response is kept, the database is put
    // back, and the rest of data goes.
    settings(QStringLiteral("DelDirCnt=2\nDelDir1=DATA\nDelDir2=Response\\\n"));
    install();
    removeAll(true);
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/response/unit1/answer.wav")), QByteArray("wave"));
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), kDatabase);
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW/data/System.ini")));
}

TEST_F(RemovalTest, WithoutKeepingEverythingGoesAndTheEmptyFolderToo)
{
    install();
    const CloseOutcome outcome = removeAll(false);
    EXPECT_TRUE(outcome.programRemoved);
    EXPECT_TRUE(outcome.folderRemoved);
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW")));
    EXPECT_TRUE(dir.exists(QStringLiteral("opt"))) << "the folder above stays";
    // All four listed folders go, response included, because nothing is kept.
    EXPECT_EQ(outcome.removedFolders.size(), 4);
}

TEST_F(RemovalTest, ADatabaseOfThatNameStaysAndTheHeldCopyIsNotLost)
{
    // "data" is not listed: the database is held and put back, unless a file of its name (names
    // match without regard to case) is there.
    settings(QStringLiteral("DelDirCnt=1\nDelDir1=pic\n"));
    install();
    CloseOutcome outcome = removeAll(true);
    EXPECT_TRUE(outcome.dataKept);
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), kDatabase);

    // A file whose name differs only in case now blocks putting the database back. The held copy
    // survives, with its path reported, and the new file keeps its own bytes.
    dir.write(QStringLiteral("opt/KW/data/kqd.db"), "another");
    outcome = removeAll(true);
    EXPECT_FALSE(outcome.dataKept);
    ASSERT_FALSE(outcome.heldCopy.isEmpty());
    QFile held(outcome.heldCopy);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(held.readAll(), kDatabase);
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/kqd.db")), QByteArray("another"));
}

TEST_F(RemovalTest, HostileEntriesRemoveNothingOutsideTheClientFolder)
{
    dir.write(QStringLiteral("opt/neighbour/keep.txt"), "neighbour");
    dir.write(QStringLiteral("sys/home/doc.txt"), "doc");
    dir.write(QStringLiteral("sys/desktop/doc.txt"), "doc");
    install();
    // The installed settings name what must never be reached.
    dir.writeText(QStringLiteral("opt/KW/Resource/Install.qvr"),
                  QStringLiteral("[Deskshortcut]\nDeskshortcnt=3\nDeskshortcut1=\\KW.exe-../home/doc.txt\n"
                                 "Deskshortcut2=\\KW.exe-/\nDeskshortcut3=\\KW.exe-E澜语\n"
                                 "[QuickStart]\nQuickcnt=2\nQuickStart1=\\KW.exe-..\\desktop\\doc.txt\n"
                                 "QuickStart2=\\KW.exe-E澜语\n"
                                 "[DelDir]\nDelDirCnt=9\nDelDir1=..\nDelDir2=../neighbour\nDelDir3=") +
                      dir.path() +
                      QStringLiteral("opt/neighbour\nDelDir4=/\nDelDir5=.\nDelDir6=\\\nDelDir7=data\\..\\..\n"
                                     "DelDir8=pic\\link\\keep.txt\nDelDir9=pic/link\n"));
    // The link inside pic makes "pic/link" an entry that names a link. DelDir8 goes through that
    // link and is refused.
    QFile::link(dir.file(QStringLiteral("opt/neighbour")), dir.file(QStringLiteral("opt/KW/pic/link")));
    // A folder link at the top survives, since DelDirectoryFile keeps every folder and folder
    // link.
    QFile::link(dir.file(QStringLiteral("opt/neighbour")), dir.file(QStringLiteral("opt/KW/link")));
    const zvntest::TreeSnapshot neighbour = zvntest::snapshotTree(dir.file(QStringLiteral("opt/neighbour")));
    const zvntest::TreeSnapshot places = zvntest::snapshotTree(dir.file(QStringLiteral("sys")));

    const CloseOutcome outcome = removeAll(false);
    EXPECT_EQ(zvntest::snapshotTree(dir.file(QStringLiteral("opt/neighbour"))), neighbour);
    EXPECT_EQ(outcome.removedFolders, QStringList{QStringLiteral("pic/link")}) << "the link alone";
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("opt/KW/link"))).isSymLink()) << "a folder link is no client file";
    // Eight of the nine entries are refused; only "pic/link" is taken.
    EXPECT_EQ(outcome.skippedEntries.size(), 8);
    EXPECT_TRUE(dir.exists(QStringLiteral("opt/KW/data/KQD.db"))) << "not listed";
    // Only this installation's launchers went.
    QStringList changes = zvntest::treeChanges(places, zvntest::snapshotTree(dir.file(QStringLiteral("sys"))));
    changes.sort();
    EXPECT_EQ(changes, (QStringList{QStringLiteral("missing applications/E澜语.desktop"),
                                    QStringLiteral("missing autostart/E澜语.desktop"),
                                    QStringLiteral("missing desktop/E澜语.desktop")}));
}

TEST_F(RemovalTest, DataStaysWhenTheDatabaseCannotBeHeld)
{
    // The database on another volume than the client folder (its folder a link there): it
    // cannot be renamed aside, so its folder is not removed.
    QTemporaryDir other(QStringLiteral("/dev/shm/zvn-test-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "no second volume at /dev/shm";
    settings(QStringLiteral("DelDirCnt=3\nDelDir1=data\nDelDir2=pic\nDelDir3=Resource\n"));
    install();
    const QString data = client() + QStringLiteral("data");
    // The real data folder is replaced by a link to the other volume.
    ASSERT_TRUE(QDir(data).removeRecursively());
    QFile db(other.path() + QStringLiteral("/KQD.db"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(kDatabase);
    db.close();
    ASSERT_TRUE(QFile::link(other.path(), data));

    const CloseOutcome outcome = removeAll(true);
    // data is listed but skipped, while pic, also listed, is still removed.
    EXPECT_TRUE(outcome.skippedEntries.contains(QStringLiteral("data")));
    EXPECT_TRUE(outcome.dataKept);
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), kDatabase);
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW/pic")));
}

// Without the client's Install.qvr, no folders and no launchers are removed, yet the top-level
// client files still go.
TEST_F(RemovalTest, MissingSettingsRemoveOnlyTheClientFiles)
{
    install();
    QFile::remove(client() + QStringLiteral("Resource/Install.qvr"));
    const CloseOutcome outcome = removeAll(false);
    EXPECT_TRUE(outcome.removedFolders.isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("opt/KW/data/KQD.db")), kDatabase);
    EXPECT_FALSE(dir.exists(QStringLiteral("opt/KW/KW.exe")));
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop"))) << "no list, no launchers";
}
