// End to end: the version note of the built programs and the stamping tool, and a patch that
// replaces the updater itself, fetched from the stand-in service and deployed twice (hand-over,
// then the file operations after the finisher's swap).
#include "tests/support/FakeSystem.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/ZipFixture.h"

#include "common/ClientFolder.h"
#include "common/IniFile.h"
#include "common/SystemInfo.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/ExecutableVersion.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "updater/core/Deploy.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/core/ZorvanClient.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvn::upd;

namespace {

// The stamping tool is itself a built program carrying the version note, so it serves both as the
// tool and as the program the tests copy and restamp.
QString versionStamp()
{
    return QStringLiteral(ZVN_TOOLS_DIR) + QStringLiteral("/zvn_versionstamp");
}

QString buildVersion()
{
    const int *v = zvn::build::kVersion;
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

// Runs the stamping tool; its exit code, or -1 when it did not run.
int stamp(const QStringList &args, QByteArray *out = nullptr)
{
    QProcess p;
    p.start(versionStamp(), args);
    // A timeout or crash gives -1, kept apart from the tool's own exit codes 0, 1 and 2 that the
    // tests check.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return p.exitCode();
}

// A copy of a stamped program with another version.
bool stampedCopy(const QString &target, const QString &version)
{
    // The old file is removed first because QFile::copy does not overwrite an existing target, and
    // the folder is created because copy does not create it.
    QFile::remove(target);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // True only when the copy succeeded and the stamp then exited with 0; the stamp is not tried
    // when the copy fails.
    return QFile::copy(versionStamp(), target) && stamp({target, version}) == 0;
}

}  // namespace

TEST(VersionNote, BuiltProgramsCarryTheBuildVersionAndTheToolRewritesIt)
{
    ASSERT_TRUE(QFileInfo(versionStamp()).isExecutable()) << qPrintable(versionStamp());
    EXPECT_EQ(platform::fileVersion(versionStamp()), buildVersion());

    // Every ELF program in the client folder of this build carries the note.
    const QDir clientDir(QStringLiteral(ZVN_BINARY_DIR) + QStringLiteral("/client"));
    // Only *.exe files are looked at, and of those only the ones starting with the ELF magic bytes
    // are checked; any other format is skipped without a failure.
    for (const QString &name : clientDir.entryList({QStringLiteral("*.exe")}, QDir::Files)) {
        QFile f(clientDir.filePath(name));
        if (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f" "ELF")) {
            EXPECT_EQ(platform::fileVersion(f.fileName()), buildVersion()) << qPrintable(name);
        }
    }

    QTemporaryDir dir;
    const QString copy = dir.path() + QStringLiteral("/ZvnCntUpd.exe");
    ASSERT_TRUE(stampedCopy(copy, QStringLiteral("1.2.3.40")));
    EXPECT_EQ(platform::fileVersion(copy), QStringLiteral("1.2.3.40"));
    // Stamping rewrites the version in place: the copy keeps the original's exact size.
    EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(versionStamp()).size());
    // The stamped copy still runs: it reports its own version.
    QProcess self;
    // Given one argument the tool prints that file's version, so passing the copy its own path
    // shows both that it still starts and that it reads the new version.
    self.start(copy, {copy});
    ASSERT_TRUE(self.waitForFinished(30000));
    EXPECT_EQ(self.readAllStandardOutput().trimmed(), QByteArray("1.2.3.40"));

    const QString plain = dir.path() + QStringLiteral("/plain.txt");
    ASSERT_TRUE(zvntest::writeTestFile(plain, "no version here"));
    // A file without the note gives exit code 1 and is left byte for byte as it was.
    EXPECT_EQ(stamp({plain, QStringLiteral("1.0.0.0")}), 1);
    EXPECT_EQ(zvntest::readTestFile(plain), QByteArray("no version here"));
    // A version needs four numeric parts: three parts or a non-numeric part give exit code 2.
    EXPECT_EQ(stamp({copy, QStringLiteral("1.2.3")}), 2);
    EXPECT_EQ(stamp({copy, QStringLiteral("1.2.3.x")}), 2);
    QByteArray shown;
    EXPECT_EQ(stamp({copy}, &shown), 0);
    EXPECT_EQ(shown, QByteArray("1.2.3.40"));
}

class SelfUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_client = m_dir.path() + QStringLiteral("/client/");
        QDir().mkpath(m_client);
        // The faked program folder is the client folder, so the updater's files resolve under
        // path(); programs it opens are collected in sys.opened.
        sys.fakeProgramFolder(m_client).fakeShell().fakeProcesses();
        sys.killResult = false;
        // Configuration, log folder, updater globals and both patch records are reset so no
        // earlier test's state leaks in; TearDown resets them again.
        zvn::gCfg() = zvn::UpdaterConfig{};
        zvn::setLogFolder(QString());
        resetUpdaterGlobals();
        gLatestPatch = TPatchInfo{};
        gMainPatch = TPatchInfo{};
        // Both network check results are set to passed without running the check.
        gInternetCheck().FStatusList[0] = true;
        gInternetCheck().FConnInternet = true;
    }
    void TearDown() override
    {
        zvn::gSystemInfo().setFilename(QString());
        resetUpdaterGlobals();
        gLatestPatch = TPatchInfo{};
        gMainPatch = TPatchInfo{};
        zvn::gCfg() = zvn::UpdaterConfig{};
    }
    QString path(const QString &relative) const { return m_client + relative; }
    QStringList log() const
    {
        QStringList lines;
        // Each log line has a prefix ending in "]:"; everything through it is cut, leaving e.g.
        // "V002:..." to compare. A line without "]:" gets indexOf -1, so mid(1) drops only its
        // first character.
        const QString text = QString::fromUtf8(zvntest::readTestFile(path(QStringLiteral("update/upd.log"))));
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines.append(line.mid(line.indexOf(QStringLiteral("]:")) + 2));
        return lines;
    }

    zvntest::RecordingUi ui;
    zvntest::FakeSystem sys;
    // A reference into the fake's list of opened programs; the second run clears it to show
    // nothing new is started.
    QStringList &opened = sys.opened;

private:
    QTemporaryDir m_dir;
    QString m_client;
};

TEST_F(SelfUpdateTest, NewerUpdaterIsHandedOverThenThePatchIsDeployedFromDisk)
{
    zvntest::StandinProcess standin;
    QTemporaryDir work;
    // The patch: a newer updater, the finisher and one client file.
    const QString patch = work.path() + QStringLiteral("/p7/");
    ASSERT_TRUE(stampedCopy(patch + QStringLiteral("ZvnCntUpdNew.exe"), QStringLiteral("1.0.0.2")));
    ASSERT_TRUE(zvntest::writeTestFile(patch + QStringLiteral("ZvnCntUpdEx.exe"), "finisher"));
    ASSERT_TRUE(zvntest::writeTestFile(patch + QStringLiteral("files/readme.txt"), "patched"));
    ASSERT_TRUE(zvntest::writeTestFile(patch + QStringLiteral("UpdateList.lst"),
                                       "[update]\r\nupdateEx=1\r\n[copy]\r\ncnt=1\r\ncopy1=files\\readme.txt-doc\\readme.txt\r\n"));
    const QString archive = work.path() + QStringLiteral("/p7.zip");
    // The archive holds the p7 folder, zipped with the build's archive password; an empty result
    // means the zip succeeded.
    const QString zipError = zvntest::runInfoZip(work.path(), archive, QByteArray(zvn::build::kArchivePassword),
                                                 {QStringLiteral("p7")});
    ASSERT_TRUE(zipError.isEmpty()) << qPrintable(zipError);
    standin.writeFile(QStringLiteral("p7.zip"), zvntest::readTestFile(archive));
    // Release time 201406010930 is later than the client's DeployTime 201301010000, so the patch
    // is due.
    standin.addPatch(QStringLiteral("2"), QStringLiteral("p7.zip"), QStringLiteral("201406010930"));
    ASSERT_TRUE(standin.start()) << qPrintable(standin.error());

    // The installed client: updater 1.0.0.1, its settings, the client settings.
    ASSERT_TRUE(stampedCopy(path(QStringLiteral("ZvnCntUpd.exe")), QStringLiteral("1.0.0.1")));
    ASSERT_TRUE(zvntest::writeTestFile(path(QStringLiteral("ZvnCntUpd.exe.cfg")),
                                       "[App]\r\nExeFile=KW.exe\r\nRunned=0\r\n[log]\r\ndebug=1\r\n"));
    ASSERT_TRUE(zvntest::writeTestFile(
        path(QStringLiteral("data/System.ini")),
        QStringLiteral("[config]\r\nServeIP=127.0.0.1\r\nServePort=%1\r\nDownloadUrl=\r\ndefURL=%2\r\n"
                       "[version]\r\nDeployTime=201301010000\r\n")
            .arg(standin.port())
            .arg(standin.serviceUrl())
            .toUtf8()));
    // The updater settings are read, then the System.ini path is set before pGetServerInfo, which
    // takes the server settings from that file.
    zvn::pReadCfg();
    zvn::gSystemInfo().setFilename(path(QStringLiteral("data/System.ini")));
    pGetServerInfo();

    // First run: download, hand-over to the finisher.
    ASSERT_TRUE(fIsNeedToUpdate(reportTo(ui)));
    ASSERT_EQ(gUpdState, UpdPatchDue);
    EXPECT_EQ(gPatchFile, path(QStringLiteral("update/p7.zip")));
    // The first run returns false: it opens the finisher, asks the UI to quit and leaves the new
    // updater as ZvnCntUpdNew.exe, while the archive stays and no client file is copied yet.
    EXPECT_FALSE(fGetUpdate(reportTo(ui)));
    EXPECT_TRUE(ui.quitRequested);
    EXPECT_EQ(opened, QStringList{path(QStringLiteral("ZvnCntUpdEx.exe"))});
    EXPECT_EQ(platform::fileVersion(path(QStringLiteral("ZvnCntUpdNew.exe"))), QStringLiteral("1.0.0.2"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("update/p7.zip"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("doc/readme.txt"))));
    EXPECT_TRUE(log().contains(QStringLiteral("V002:将更新版本的版本号:1.0.0.2")));
    EXPECT_TRUE(log().contains(QStringLiteral("U002:退出ZvnCntUpd.exe")));

    // What the finisher does: the new updater takes the old one's place, Runned = "1".
    ASSERT_TRUE(platform::copyFile(path(QStringLiteral("ZvnCntUpdNew.exe")), path(QStringLiteral("ZvnCntUpd.exe")), true));
    ASSERT_TRUE(platform::deleteFile(path(QStringLiteral("ZvnCntUpdNew.exe"))));
    // Runned is set to 1 in the updater's own settings file; the second run is expected to raise
    // it to 2.
    ASSERT_TRUE(zvn::ini::writeString(zvn::fCfgFileName(), QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("1")));
    // Were the archive fetched again, this would be deployed instead and fail.
    standin.writeFile(QStringLiteral("p7.zip"), "not an archive");

    // Second run: same version now, the archive on disk is deployed.
    resetUpdaterGlobals();
    // The second run starts from fresh globals, a cleared quit flag and opened list, and re-read
    // settings, so it sees Runned=1.
    ui.quitRequested = false;
    opened.clear();
    zvn::pReadCfg();
    ASSERT_TRUE(fIsNeedToUpdate(reportTo(ui)));
    ASSERT_EQ(gUpdState, UpdPatchDue);
    // Now the archive already in update/ is deployed: readme.txt goes to doc/, p7 is recorded in
    // updateNotes.cfg, Runned becomes 2 and the unpacked folder update/p7 is removed.
    EXPECT_TRUE(fGetUpdate(reportTo(ui)));
    EXPECT_FALSE(ui.quitRequested);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(zvntest::readTestFile(path(QStringLiteral("doc/readme.txt"))), QByteArray("patched"));
    EXPECT_EQ(zvn::ini::readString(path(QStringLiteral("update/updateNotes.cfg")), QStringLiteral("patch"),
                                   QStringLiteral("patch1"), QString()),
              QStringLiteral("p7"));
    EXPECT_EQ(zvn::ini::readString(zvn::fCfgFileName(), QStringLiteral("App"), QStringLiteral("Runned"), QString()),
              QStringLiteral("2"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("update/p7"))));

    // Third check: the patch is recorded, nothing is due.
    resetUpdaterGlobals();
    // With p7 recorded as applied, a fresh check finds nothing due.
    EXPECT_FALSE(fIsNeedToUpdate(reportTo(ui)));
}
