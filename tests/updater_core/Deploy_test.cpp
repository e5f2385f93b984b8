// Download and deployment of component patches with real encrypted archives, a loopback HTTP
// server and an encrypted client database.
#include "tests/support/CannedHttpServer.h"
#include "tests/support/CipherDb.h"
#include "tests/support/ExecutableFixture.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempClient.h"
#include "tests/support/ZipFixture.h"

#include "common/ClientFolder.h"
#include "common/IniFile.h"
#include "common/SystemInfo.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/System.h"
#include "updater/core/Deploy.h"
#include "updater/core/DeployJournal.h"
#include "updater/core/HandOver.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvn::upd;
using zvntest::ZipCrypt;
using zvntest::ZipItem;

namespace {

// The archive password from the build settings; makeArchive encrypts every test archive with it by
// default, and the "wrong password" case passes a different one to show that unpacking then fails.
const QByteArray kPassword = QByteArray(zvn::build::kArchivePassword);
// Key of the encrypted client database; makeDatabase, tables() and the row queries all open
// data/KW.db with it.
const QByteArray kDbKey = QByteArray(zvn::build::kDatabaseKey);

// The exact question RecordingUi records when the main application is found running;
// OffersToCloseTheRunningMainApplication compares ui.questions with a list holding this text or
// nothing.
const QString kCloseQuestion = QStringLiteral("是否关闭目前打开的[星衡E澜语]以完成更新？");
// Info text expected when data/KW.db is absent: DatabaseScripts shows that the scripts are then
// skipped and the deployment still succeeds.
const QString kDbMissingText = QStringLiteral("数据库文件不存在，程序将重新初始化新的数据库！");

using Ui = zvntest::RecordingUi;

// A client folder inside an outer temporary folder, so that paths escaping the client folder
// land somewhere the test can look at.
class DeployTest : public ::testing::Test {
protected:
    // The order matters: the client folder must exist before the fake system is pointed at it, and
    // writeCfg comes last so that pReadCfg loads the test configuration into the config that was
    // just reset.
    void SetUp() override
    {
        ASSERT_TRUE(m_outer.isValid());
        // Ends in '/' so that path() can simply append a relative name.
        m_client = m_outer.path() + QStringLiteral("/client/");
        QDir().mkpath(m_client);
        // Shell, process list and windows are faked, so nothing real is started or terminated; the
        // calls are recorded in sys and reached through the reference members below.
        sys.fakeProgramFolder(m_client).fakeShell().fakeProcesses().fakeWindows();
        // System.ini lives under the client's data folder; pointAt later writes the server address
        // into this same file.
        zvn::gSystemInfo().setFilename(m_client + QStringLiteral("data/System.ini"));
        zvn::gCfg() = zvn::UpdaterConfig{};
        zvn::setLogFolder(QString());
        // Globals are reset so that a patch or state left by an earlier test cannot leak into this
        // one.
        resetUpdaterGlobals();
        gLatestPatch = TPatchInfo{};
        // Step reports go to the recording UI, so tests can check titles, info texts and
        // questions.
        report = reportTo(ui);
        // The first stage flag is saved here and restored in TearDown. Tests start with it set to
        // true; ForcedOfflineUpdateIsClearedOnlyWhenTheLocalStageFailed sets it per case.
        m_savedStage0 = gInternetCheck().FStatusList[0];
        gInternetCheck().FStatusList[0] = true;
        // Runned=0 is the baseline: a deployment that completes leaves 2 in it and a failed one
        // leaves 0, which many tests check through cfgValue.
        writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\nRunned=0\n[log]\ndebug=1\n"));
    }

    // Undoes the global changes of SetUp, so the System.ini file name no longer points into a
    // temporary folder that is about to be removed.
    void TearDown() override
    {
        zvn::gSystemInfo().setFilename(QString());
        gInternetCheck().FStatusList[0] = m_savedStage0;
        gLatestPatch = TPatchInfo{};
        resetUpdaterGlobals();
        zvn::gCfg() = zvn::UpdaterConfig{};
    }

    QString client() const { return m_client; }
    QString outer() const { return m_outer.path() + QLatin1Char('/'); }
    QString path(const QString &relative) const { return m_client + relative; }

    // An ASSERT inside a void helper ends only the helper, not the test; the relative name is
    // added to the failure message to show which file could not be written.
    void write(const QString &relative, const QByteArray &bytes) const
    {
        ASSERT_TRUE(zvntest::writeTestFile(path(relative), bytes)) << qPrintable(relative);
    }
    QByteArray read(const QString &relative) const { return zvntest::readTestFile(path(relative)); }
    bool exists(const QString &relative) const { return QFileInfo::exists(path(relative)); }

    // The text is written with CR LF line ends, so "[App]\nRunned=0\n" becomes
    // "[App]\r\nRunned=0\r\n". pReadCfg then reloads the configuration, so the new values take
    // effect at once.
    void writeCfg(const QString &text) const
    {
        QString crlf = text;
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        write(QStringLiteral("ZvnCntUpd.exe.cfg"), crlf.toUtf8());
        zvn::pReadCfg();
    }
    QString cfgValue(const QString &section, const QString &key) const
    {
        return zvn::ini::readString(path(QStringLiteral("ZvnCntUpd.exe.cfg")), section, key, QStringLiteral("<none>"));
    }
    // Reads the [patch] section of update/updateNotes.cfg, which keeps a count "updatecnt" and one
    // "patchN" entry for each recorded patch.
    QString note(const QString &key) const
    {
        return zvn::ini::readString(path(QStringLiteral("update/updateNotes.cfg")), QStringLiteral("patch"), key,
                                    QStringLiteral("<none>"));
    }

    // The parsed lines of update/upd.log; tests compare them with the exact sequence of step codes
    // expected.
    QStringList log() const { return updateLogLines(path(QStringLiteral("update/upd.log"))); }
    // Removing the log before a run makes log() show only that run's lines.
    void clearLog() const { QFile::remove(path(QStringLiteral("update/upd.log"))); }

    // Writes an archive whose one top-level folder is the patch folder: UpdateList.lst (CR LF
    // line ends; none when list is null) and the given files, relative to that folder.
    QString makeArchive(const QString &target, const QString &top, const QString &list,
                        const QList<ZipItem> &files = {}, const QByteArray &password = kPassword) const
    {
        // The first entry is the top-level folder itself, flagged as a folder, so that the archive
        // has exactly one top folder.
        QList<ZipItem> items{{top + QLatin1Char('/'), {}, true}};
        // isNull, not isEmpty: a null list leaves UpdateList.lst out entirely, while a non-null
        // string is always written, even if it holds no sections.
        if (!list.isNull()) {
            QString crlf = list;
            crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            items.append({top + QStringLiteral("/UpdateList.lst"), crlf.toUtf8()});
        }
        // Every file is placed under the top folder, so that the name "a/b.dll" with top "p1" is
        // stored as "p1/a/b.dll".
        for (const ZipItem &f : files)
            items.append({top + QLatin1Char('/') + f.name, f.data, f.folder});
        // The target's parent folder is created first, so that archives can be written into an
        // update folder that does not exist yet.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // An error is reported with EXPECT and not ASSERT, so the path is still returned and the
        // test goes on to show what the deployment does.
        const QString error = zvntest::writeZip(target, items, ZipCrypt::TradPkware, password);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return target;
    }
    // An archive in the update folder, as fDeployPatch finds it.
    QString makePatch(const QString &list, const QList<ZipItem> &files = {}, const QString &name = QStringLiteral("p1"))
    {
        // Archive and top folder share the name, so name "p2" gives update/p2.zip with the folder
        // p2 inside, and the journal beside it is update/p2.journal.
        return makeArchive(path(QStringLiteral("update/") + name + QStringLiteral(".zip")), name, list, files);
    }

    void pointAt(quint16 port, const QString &downloadUrl = QString()) const
    {
        // Points the updater at a loopback server. DownloadsAndDeploysACompletePatch shows how the
        // request is built: DownloadUrl "/files" and downuri "p1.zip" give the GET target
        // "/files/p1.zip".
        write(QStringLiteral("data/System.ini"),
              QStringLiteral("[config]\r\nServeIP=127.0.0.1\r\nServePort=%1\r\nDownloadUrl=%2\r\n")
                  .arg(port)
                  .arg(downloadUrl)
                  .toUtf8());
    }

    // Creates an encrypted data/KW.db holding a single table named base; the scripts' effects are
    // then seen as extra tables next to it.
    void makeDatabase() const
    {
        QDir().mkpath(path(QStringLiteral("data")));
        const QString error = zvntest::cipherDbExec(path(QStringLiteral("data/KW.db")), kDbKey,
                                                    QStringLiteral("CREATE TABLE base(a INTEGER);"));
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    // Ordered by name, so comparisons such as {"base", "t1"} do not depend on creation order.
    QStringList tables() const
    {
        return zvntest::cipherDbColumn(path(QStringLiteral("data/KW.db")), kDbKey,
                                       QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    }

    // Records titles, info texts, questions, pump calls and quit requests; yesAnswer chooses its
    // answer to questions.
    Ui ui;
    StepReport report;
    // Declared before the references below, so it is constructed before they bind to its fields.
    zvntest::FakeSystem sys;
    // These references let tests set and check the fake system's fields directly, for example
    // "processes = {mainApp};".
    QStringList &opened = sys.opened;
    bool &shellOpenResult = sys.shellResult;
    QStringList &processes = sys.processes;
    QStringList &killed = sys.killed;
    bool &windowExists = sys.windowExists;
    QStringList &windowTitlesAsked = sys.windowTitlesAsked;

private:
    QTemporaryDir m_outer;
    // The client folder inside m_outer, with a trailing '/'; anything that leaves it lands in
    // m_outer, where the tests can look for it.
    QString m_client;
    // Holds the first stage flag from before the test, for TearDown to put back.
    bool m_savedStage0 = false;
};

// An instruction file without any section.
const QString kNoSections = QStringLiteral("; nothing to do\n");

// The patch used by the complete runs: one entry of each kind.
const QString kFullList = QStringLiteral(
    "[upddb]\ncnt=1\nupddb1=sql\\1.sql\n"  // sections in any order: still copy, delete, move, upddb
    "[copy]\ncnt=2\ncopy1=a\\b.dll-c\\b.dll\ncopy2=\"my lib.dll\"-lib\\my.dll\n"
    "[delete]\ncnt=1\ndelete1=\\old.txt\n"
    "[move]\ncnt=1\nmove1=data\\x.ini-data/y.ini\n");

// Files for the patch folder: a folder "a" holding b.dll, a file whose name has a blank, and one
// SQL script whose statements end in "go" lines with CR LF ends. kFullList and several other lists
// refer to them.
QList<ZipItem> fullFiles()
{
    return {
        {QStringLiteral("a/"), {}, true},
        {QStringLiteral("a/b.dll"), "new-b"},
        {QStringLiteral("my lib.dll"), "my-lib"},
        {QStringLiteral("sql/1.sql"), "CREATE TABLE t1(a INTEGER)\r\ngo\r\n"},
    };
}

}  // namespace

// ---- complete runs -------------------------------------------------------------------------------

TEST_F(DeployTest, DownloadsAndDeploysACompletePatch)
{
    // The served archive is built in the outer folder, so the only copy that can appear under
    // update/ is the one that was downloaded.
    const QByteArray archive = zvntest::readTestFile(
        makeArchive(outer() + QStringLiteral("served.zip"), QStringLiteral("p1"), kFullList, fullFiles()));
    zvntest::CannedHttpServer server;
    ASSERT_TRUE(server.listen());
    // Every request is answered with status 200 and the archive bytes; requests() records what was
    // asked for.
    server.setReply(200, "application/zip", archive);
    pointAt(server.port(), QStringLiteral("/files"));
    // old.txt is there for the delete entry; x.ini and y.ini are there for the move, whose target
    // already exists and must be overwritten.
    write(QStringLiteral("old.txt"), "old");
    write(QStringLiteral("data/x.ini"), "X");
    write(QStringLiteral("data/y.ini"), "Y");
    // With a database present the upddb script really runs; DatabaseScripts shows what happens
    // without one.
    makeDatabase();
    gLatestPatch.downuri = QStringLiteral("p1.zip");
    gLatestPatch.khdsjb_mc = QStringLiteral("p1.zip");
    // The expected size equals the body length; FailedDownloadsLeaveNoArchive shows that a body
    // shorter or longer than a nonzero size fails the download.
    gLatestPatch.size = archive.size();
    // The download is saved to update/p1.zip; a sibling named with ".download" must be gone
    // afterwards.
    gPatchFile = path(QStringLiteral("update/p1.zip"));

    // fGetUpdate downloads the archive and then deploys it.
    EXPECT_TRUE(fGetUpdate(report));

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).method, QByteArray("GET"));
    EXPECT_EQ(server.requests().at(0).target, QByteArray("/files/p1.zip"));
    EXPECT_EQ(read(QStringLiteral("update/p1.zip")), archive) << "the archive is kept";
    EXPECT_FALSE(exists(QStringLiteral("update/p1.zip.download")));
    // The unpacked patch folder update/p1 is removed once the deployment ends.
    EXPECT_FALSE(exists(QStringLiteral("update/p1"))) << "the patch folder is removed";

    EXPECT_EQ(read(QStringLiteral("c/b.dll")), QByteArray("new-b")) << "folder c created";
    EXPECT_EQ(read(QStringLiteral("lib/my.dll")), QByteArray("my-lib")) << "quoted source with a blank";
    EXPECT_FALSE(exists(QStringLiteral("old.txt")));
    EXPECT_FALSE(exists(QStringLiteral("data/x.ini")));
    // The move replaced y.ini with the content of x.ini and removed x.ini.
    EXPECT_EQ(read(QStringLiteral("data/y.ini")), QByteArray("X")) << "move replaced the target";
    EXPECT_EQ(tables(), QStringList({QStringLiteral("base"), QStringLiteral("t1")}));

    // The record is appended: updatecnt goes from none to 1 and patch1 names the patch, its
    // archive name without ".zip".
    EXPECT_EQ(note(QStringLiteral("updatecnt")), QStringLiteral("1"));
    EXPECT_EQ(note(QStringLiteral("patch1")), QStringLiteral("p1"));
    EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("2"));

    // The sections are written in the order upddb, copy, delete, move, yet the log shows I009 to
    // I012 in a fixed order; AFailedStepStopsTheDeployment ties I009 to copy, I010 to delete, I011
    // to move and I012 to scripts. The extra I011 line notes that the move target already existed.
    EXPECT_EQ(log(), QStringList({
                         QStringLiteral("I008-关闭已经打开的进程"),
                         QStringLiteral("I009"),
                         QStringLiteral("I010"),
                         QStringLiteral("I011"),
                         QStringLiteral("I011-i=1:目标文件[") + path(QStringLiteral("data/y.ini"))
                             + QStringLiteral("]已经存在，覆盖已存在的目标文件。"),
                         QStringLiteral("I012"),
                         QStringLiteral("I014"),
                     }));
    EXPECT_EQ(ui.title, QStringLiteral("正在下载更新包..."));
    EXPECT_TRUE(ui.infoHistory.contains(QStringLiteral("下载完成！")));
    // The final info names the patch, here "p1".
    EXPECT_EQ(ui.info, QStringLiteral("更新p1完成，正在为您启动[星衡E澜语]"));
    EXPECT_GT(ui.pumps, 0);
    // No process list was faked, so the main application is not found running and nothing is
    // asked.
    EXPECT_TRUE(ui.questions.isEmpty()) << "the main application is not running";
    EXPECT_TRUE(opened.isEmpty());
}

// An archive already in the update folder is deployed without contacting the server; the server
// answers with bytes that are not an archive, so any fetch would show in requests().
TEST_F(DeployTest, ArchiveOnDiskIsDeployedWithoutDownloadAndRecordedAgain)
{
    zvntest::CannedHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setReply(200, "application/zip", "must not be fetched");
    pointAt(server.port());
    makePatch(QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n"), fullFiles());
    write(QStringLiteral("c/b.dll"), "old-b");
    // The notes already record p1 once; deploying it again appends a second entry instead of
    // noticing the duplicate.
    write(QStringLiteral("update/updateNotes.cfg"), "[patch]\r\nupdatecnt=1\r\npatch1=p1\r\n");
    gLatestPatch.downuri = QStringLiteral("p1.zip");
    gPatchFile = path(QStringLiteral("update/p1.zip"));

    EXPECT_TRUE(fGetUpdate(report));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(read(QStringLiteral("c/b.dll")), QByteArray("new-b")) << "an existing target is overwritten";
    // updatecnt goes from 1 to 2 and patch2 also names p1.
    EXPECT_EQ(note(QStringLiteral("updatecnt")), QStringLiteral("2")) << "no duplicate check";
    EXPECT_EQ(note(QStringLiteral("patch2")), QStringLiteral("p1"));
    EXPECT_TRUE(exists(QStringLiteral("update/p1.zip")));
    // No download title was set, so the download step did not run at all.
    EXPECT_TRUE(ui.title.isEmpty()) << "no download step";
}

TEST_F(DeployTest, PatchWithoutInstructionsIsRecorded)
{
    // Two runs on the same client folder: first without UpdateList.lst (a null list), then with a
    // list without sections. Both log the full run and are recorded.
    for (const bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "UpdateList.lst without sections" : "no UpdateList.lst");
        clearLog();
        // readme.txt is in the patch but no entry names it, so it must not appear in the client
        // folder.
        makePatch(withList ? kNoSections : QString(), {{QStringLiteral("readme.txt"), "hi"}});
        EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
        EXPECT_EQ(log(), QStringList({QStringLiteral("I008-关闭已经打开的进程"), QStringLiteral("I009"),
                                      QStringLiteral("I010"), QStringLiteral("I011"), QStringLiteral("I012"),
                                      QStringLiteral("I014")}));
        EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("2"));
        EXPECT_FALSE(exists(QStringLiteral("readme.txt")));
        EXPECT_FALSE(exists(QStringLiteral("update/p1")));
    }
    // Each of the two runs appended one record, so the count is 2.
    EXPECT_EQ(note(QStringLiteral("updatecnt")), QStringLiteral("2"));
}

// ---- download failures ------------------------------------------------------------------------

TEST_F(DeployTest, FailedDownloadsLeaveNoArchive)
{
    const QByteArray archive = zvntest::readTestFile(
        makeArchive(outer() + QStringLiteral("served.zip"), QStringLiteral("p1"), kFullList, fullFiles()));
    const QString failed = QStringLiteral("E006A-下载更新包发生异常");
    const QString empty = QStringLiteral("E006-下载更新包发生异常");
    struct Case {
        const char *name;
        std::function<void(zvntest::CannedHttpServer &)> serve;
        // Set as gLatestPatch.size; the "longer" case sets it one byte below the body length to
        // show that a body exceeding it fails too.
        qint64 size;
        QString logLine;
    };
    const QList<Case> cases = {
        {"empty body", [](auto &s) { s.setReply(200, "application/zip", ""); }, 0, empty},
        {"empty body of a sized patch", [](auto &s) { s.setReply(200, "application/zip", ""); }, archive.size(), empty},
        {"not found", [](auto &s) { s.setReply(404, "text/html", "<html>no such patch</html>"); }, 0, failed},
        {"shorter than the patch size", [&](auto &s) { s.setReply(200, "application/zip", archive.left(100)); },
         archive.size(), failed},
        {"longer than the patch size", [&](auto &s) { s.setReply(200, "application/zip", archive); },
         archive.size() - 1, failed},
        {"connection cut", [&](auto &s) {
             // The header promises 100000 bytes but only 200 follow before the reply ends, so the
             // body is cut short.
             s.setRawReply("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + archive.left(200));
         }, 0, failed},
        {"server never answers", [](auto &s) { s.setSilent(true); }, 0, failed},
        {"server stalls after the first bytes", [&](auto &s) {
             // The same short reply, but the connection is then held open without more data, so
             // only the stall timeout can end the download.
             s.setRawReply("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + archive.left(200));
             s.setStallAfterReply(true);
         }, 0, failed},
        {"nobody listening", nullptr, 0, failed},
    };
    // Short timeouts are passed in so that the silent and stalling servers fail within a fraction
    // of a second.
    const int connectTimeoutMs = 300;
    const int stallTimeoutMs = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        ui.infoHistory.clear();
        // A fresh server for each case, so no reply setting carries over.
        zvntest::CannedHttpServer server;
        quint16 port = 0;
        if (c.serve) {
            ASSERT_TRUE(server.listen());
            c.serve(server);
            port = server.port();
        } else {
            // A port is taken from a server that is then closed, so the connection to it is
            // refused.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
            probe.close();
        }
        pointAt(port);
        gLatestPatch.downuri = QStringLiteral("p1.zip");
        gLatestPatch.size = c.size;
        gPatchFile = path(QStringLiteral("update/p1.zip"));

        EXPECT_FALSE(fGetUpdate(report, connectTimeoutMs, stallTimeoutMs));
        // Exactly one log line: neither the process step I008 nor any entry step ran.
        EXPECT_EQ(log(), QStringList({c.logLine})) << "nothing deployed";
        EXPECT_FALSE(exists(QStringLiteral("update/p1.zip")));
        EXPECT_FALSE(exists(QStringLiteral("update/p1.zip.download")));
        // True exactly for the E006A cases: an empty body fails without the offline failure info.
        EXPECT_EQ(ui.infoHistory.contains(QStringLiteral("离线更新失败，无法更新！")), c.logLine == failed);
    }
    // No case got far enough to copy anything.
    EXPECT_FALSE(exists(QStringLiteral("c/b.dll")));
}

TEST_F(DeployTest, ArchiveNameOutsideTheUpdateFolderIsRefused)
{
    zvntest::CannedHttpServer server;
    ASSERT_TRUE(server.listen());
    server.setReply(200, "application/zip", "PK");
    pointAt(server.port());
    gLatestPatch.downuri = QStringLiteral("x.zip");
    // The path climbs two levels from the update folder, so it resolves to the outer folder; it is
    // refused with E010 before any request, and nothing is written there.
    gPatchFile = path(QStringLiteral("update/../../escaped.zip"));
    EXPECT_FALSE(fGetUpdate(report));
    EXPECT_EQ(log(), QStringList({QStringLiteral("E010-更新包发生异常")}));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outer() + QStringLiteral("escaped.zip")));
}

// ---- extraction ---------------------------------------------------------------------------------

TEST_F(DeployTest, ArchivesThatCannotBeUnpackedTouchNothing)
{
    // Written first so that every case can show that a failed unpacking leaves the client's files
    // untouched.
    write(QStringLiteral("c/b.dll"), "old-b");
    struct Case {
        const char *name;
        QString archive;
    };
    const QString list = QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n");
    // A 1000-byte file that merely has a .zip name.
    write(QStringLiteral("update/garbage.zip"), QByteArray("this is not a zip archive").repeated(40));
    // The folder name matches the archive, but the archive is encrypted with a different password.
    makeArchive(path(QStringLiteral("update/wrongpw.zip")), QStringLiteral("wrongpw"), list, fullFiles(), "other");
    // No patch name before the first ".": the patch folder would be the update folder itself.
    makeArchive(path(QStringLiteral("update/.zip")), QStringLiteral("x"), list, fullFiles());
    const QList<Case> cases = {
        {"not a ZIP archive", path(QStringLiteral("update/garbage.zip"))},
        {"wrong password", path(QStringLiteral("update/wrongpw.zip"))},
        {"no patch name", path(QStringLiteral("update/.zip"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        // The log shows I008 before E007, so the process step runs before unpacking; the archive
        // is kept in all three cases.
        EXPECT_FALSE(fDeployPatch(c.archive, report));
        EXPECT_EQ(log(), QStringList({QStringLiteral("I008-关闭已经打开的进程"),
                                      QStringLiteral("E007-解压") + c.archive + QStringLiteral("失败")}));
        EXPECT_EQ(read(QStringLiteral("c/b.dll")), QByteArray("old-b"));
        EXPECT_TRUE(QFileInfo::exists(c.archive)) << "the archive stays";
    }
    // No case recorded a patch, and Runned keeps its baseline 0.
    EXPECT_FALSE(exists(QStringLiteral("update/updateNotes.cfg")));
    EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("0"));
}

// ---- entries ------------------------------------------------------------------------------------

TEST_F(DeployTest, BlanksSplitUnquotedCopyEntries)
{
    // Three entries: a quoted source with a blank, an unquoted one that the blank splits, and a
    // quoted target with blanks. The patch holds both "my lib.dll" and a file named just "my".
    makePatch(QStringLiteral("[copy]\ncnt=3\ncopy1=\"my lib.dll\"-lib\\my.dll\ncopy2=my lib.dll-lib\\other.dll\n"
                             "copy3=my-\"new dir\\my copy.dll\"\n"),
              {{QStringLiteral("my lib.dll"), "my-lib"}, {QStringLiteral("my"), "plain-my"}});
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    EXPECT_EQ(read(QStringLiteral("lib/my.dll")), QByteArray("my-lib"));
    // Unquoted, the blank ends the source: "my" is copied to the second part, "lib.dll".
    EXPECT_EQ(read(QStringLiteral("lib.dll")), QByteArray("plain-my"));
    // With "my lib.dll-lib\other.dll" unquoted the part after the blank became the target, so
    // lib/other.dll is never written.
    EXPECT_FALSE(exists(QStringLiteral("lib/other.dll")));
    // The quoted target keeps its blanks, and its folder "new dir" is created.
    EXPECT_EQ(read(QStringLiteral("new dir/my copy.dll")), QByteArray("plain-my"));
}

TEST_F(DeployTest, AFailedStepStopsTheDeployment)
{
    struct Case {
        const char *name;
        QString list;
        QString lastLine;
        std::function<void()> check;
    };
    // Each case fails at a known entry: the log's last line names the step and the entry number,
    // e.g. "I009-i=2" for the second copy. The check shows that entries done before the failure
    // stay done.
    const QList<Case> cases = {
        {"copy source missing", QStringLiteral("[copy]\ncnt=2\ncopy1=a\\b.dll-c\\b.dll\ncopy2=absent.dll-c\\x.dll\n"),
         QStringLiteral("I009-i=2"),
         [this] { EXPECT_EQ(read(QStringLiteral("c/b.dll")), QByteArray("new-b")) << "done steps stay done"; }},
        {"delete of a missing file", QStringLiteral("[delete]\ncnt=2\ndelete1=old.txt\ndelete2=none.txt\n"),
         QStringLiteral("I010-i=2"), [this] { EXPECT_FALSE(exists(QStringLiteral("old.txt"))); }},
        {"move source missing", QStringLiteral("[move]\ncnt=1\nmove1=nothing.ini-data\\y.ini\n"),
         QStringLiteral("I011-i=1:源文件[") + path(QStringLiteral("nothing.ini")) + QStringLiteral("]不存在。"),
         [this] { EXPECT_EQ(read(QStringLiteral("data/y.ini")), QByteArray("Y")); }},
        {"move onto a folder", QStringLiteral("[move]\ncnt=1\nmove1=data\\x.ini-data\n"), QStringLiteral("I011-i=1"),
         [this] { EXPECT_EQ(read(QStringLiteral("data/x.ini")), QByteArray("X")); }},
    };
    // The files are rewritten for each case, since earlier cases delete and move them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        write(QStringLiteral("old.txt"), "old");
        write(QStringLiteral("data/x.ini"), "X");
        write(QStringLiteral("data/y.ini"), "Y");
        makePatch(c.list, fullFiles());
        EXPECT_FALSE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
        // value() returns an empty string for an empty log, so a missing line fails the comparison
        // instead of crashing.
        EXPECT_EQ(log().value(log().size() - 1), c.lastLine);
        // I014 only ends a completed run, so its absence confirms the deployment stopped.
        EXPECT_FALSE(log().contains(QStringLiteral("I014")));
        EXPECT_FALSE(exists(QStringLiteral("update/p1"))) << "the patch folder is removed";
        c.check();
    }
    // None of the failed patches was recorded, and Runned stayed at 0 throughout.
    EXPECT_FALSE(exists(QStringLiteral("update/updateNotes.cfg"))) << "a failed patch is not recorded";
    EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("0"));
}

TEST_F(DeployTest, DatabaseScripts)
{
    // The second script has a syntax error, so running it fails.
    const QList<ZipItem> scripts = {
        {QStringLiteral("sql/1.sql"), "CREATE TABLE t1(a INTEGER)\r\ngo\r\n"},
        {QStringLiteral("sql/2.sql"), "CREATE TABLEX broken\r\ngo\r\n"},
    };
    // No client database: the scripts are skipped and the deployment succeeds.
    makePatch(QStringLiteral("[upddb]\ncnt=1\nupddb1=sql\\1.sql\n"), scripts);
    // Without data/KW.db the scripts are skipped, the info tells of the missing database, and the
    // patch is still recorded as patch1.
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    EXPECT_EQ(ui.info, kDbMissingText);
    EXPECT_FALSE(exists(QStringLiteral("data/KW.db"))) << "no empty database is made";
    EXPECT_EQ(note(QStringLiteral("patch1")), QStringLiteral("p1"));

    // A failing second script stops the deployment; the first one's table stays.
    makeDatabase();
    clearLog();
    // A second patch, p2, with both scripts against the new database.
    makePatch(QStringLiteral("[upddb]\ncnt=2\nupddb1=sql\\1.sql\nupddb2=sql\\2.sql\n"), scripts, QStringLiteral("p2"));
    EXPECT_FALSE(fDeployPatch(path(QStringLiteral("update/p2.zip")), report));
    EXPECT_EQ(log().value(log().size() - 1), QStringLiteral("I012-i=2"));
    EXPECT_EQ(ui.info, QStringLiteral("更新数据库未完成,程序下次启动时更新！"));
    // t1 from the first script is still there after the second one failed, so each script's work
    // stands on its own.
    EXPECT_EQ(tables(), QStringList({QStringLiteral("base"), QStringLiteral("t1")}));
    // Only p1 is recorded; p2 failed, so the count stays 1.
    EXPECT_EQ(note(QStringLiteral("updatecnt")), QStringLiteral("1"));
}

// A file of the patch that several entries use (two copies, in any letter case; a copy and a
// script) is there for each of them.
TEST_F(DeployTest, AFileUsedByLaterEntriesStaysForThem)
{
    makeDatabase();
    // "A\B.DLL" differs from "a\b.dll" only in case, and sql\1.sql is both copied and run; every
    // entry must still find its source after the earlier ones have used it.
    makePatch(QStringLiteral("[copy]\ncnt=3\ncopy1=a\\b.dll-one.dll\ncopy2=A\\B.DLL-two.dll\ncopy3=sql\\1.sql-docs\\1.sql\n"
                             "[upddb]\ncnt=1\nupddb1=sql\\1.sql\n"),
              fullFiles());
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report)) << qPrintable(log().join(QLatin1Char('|')));
    EXPECT_EQ(read(QStringLiteral("one.dll")), QByteArray("new-b"));
    EXPECT_EQ(read(QStringLiteral("two.dll")), QByteArray("new-b"));
    EXPECT_EQ(read(QStringLiteral("docs/1.sql")), QByteArray("CREATE TABLE t1(a INTEGER)\r\ngo\r\n"));
    EXPECT_EQ(tables(), QStringList({QStringLiteral("base"), QStringLiteral("t1")}));
}

// secret.txt and evil.sql lie in the outer folder. Seen from the patch folder update/p1,
// "..\..\..\" climbs to update, then the client folder, then the outer folder.
TEST_F(DeployTest, EntriesReachingOutsideTheirFolderAreRefused)
{
    ASSERT_TRUE(zvntest::writeTestFile(outer() + QStringLiteral("secret.txt"), "S"));
    ASSERT_TRUE(zvntest::writeTestFile(outer() + QStringLiteral("evil.sql"), "CREATE TABLE evil(a)\r\ngo\r\n"));
    makeDatabase();
    struct Case {
        const char *name;
        QString list;
        // An empty line marks the one case that must succeed: its ".." parts resolve back inside,
        // to a\b.dll and c\inside.dll.
        QString failLine;  // empty: the entry is allowed
    };
    const QList<Case> cases = {
        {"copy target climbs out", QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-..\\escaped.dll\n"), QStringLiteral("I009-i=1")},
        {"copy target is a UNC path", QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-\\\\host\\escaped.dll\n"), QStringLiteral("I009-i=1")},
        {"copy target has a drive", QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-C:\\escaped.dll\n"), QStringLiteral("I009-i=1")},
        {"copy source outside the patch", QStringLiteral("[copy]\ncnt=1\ncopy1=..\\..\\..\\secret.txt-stolen.txt\n"), QStringLiteral("I009-i=1")},
        {"delete outside", QStringLiteral("[delete]\ncnt=1\ndelete1=..\\secret.txt\n"), QStringLiteral("I010-i=1")},
        {"move source outside", QStringLiteral("[move]\ncnt=1\nmove1=..\\secret.txt-stolen.txt\n"), QStringLiteral("I011-i=1")},
        {"move target outside", QStringLiteral("[move]\ncnt=1\nmove1=data\\x.ini-..\\escaped.ini\n"), QStringLiteral("I011-i=1")},
        {"script outside the patch", QStringLiteral("[upddb]\ncnt=1\nupddb1=..\\..\\..\\evil.sql\n"), QStringLiteral("I012-i=1")},
        {"\"..\" that stays inside", QStringLiteral("[copy]\ncnt=1\ncopy1=a\\..\\a\\b.dll-c\\..\\c\\inside.dll\n"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        write(QStringLiteral("data/x.ini"), "X");
        makePatch(c.list, fullFiles());
        // Success is expected only for the case without a fail line.
        EXPECT_EQ(fDeployPatch(path(QStringLiteral("update/p1.zip")), report), c.failLine.isEmpty());
        if (!c.failLine.isEmpty()) {
            EXPECT_EQ(log().value(log().size() - 1), c.failLine);
        }
        // After every case the outer file is unchanged, nothing named "escaped" exists anywhere
        // under the outer folder, nothing was copied or moved to stolen.txt, and data/x.ini keeps
        // its content.
        EXPECT_EQ(zvntest::readTestFile(outer() + QStringLiteral("secret.txt")), QByteArray("S"));
        EXPECT_EQ(zvntest::listTree(outer()).filter(QStringLiteral("escaped")), QStringList());
        EXPECT_FALSE(exists(QStringLiteral("stolen.txt")));
        EXPECT_EQ(read(QStringLiteral("data/x.ini")), QByteArray("X"));
    }
    // Only the case whose ".." stays inside actually copied.
    EXPECT_EQ(read(QStringLiteral("c/inside.dll")), QByteArray("new-b"));
    // The script from the outer folder was never run.
    EXPECT_FALSE(tables().contains(QStringLiteral("evil")));
}

TEST_F(DeployTest, MalformedEntryIsAnUnexpectedErrorThatStillCleansUp)
{
    // A move entry with one part only.
    makePatch(QStringLiteral("[move]\ncnt=1\nmove1=lonely\n"), fullFiles());
    // The entry "lonely" has no '-' separating a target, so the move cannot be carried out.
    EXPECT_FALSE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report))
        << "the patch was not applied: a failed update, not a completed one";
    const QStringList lines = log();
    ASSERT_FALSE(lines.isEmpty());
    // The log ends with E011 right after I011, so the error arose inside the move step; the patch
    // folder is still removed and nothing is recorded.
    EXPECT_EQ(lines.last(), QStringLiteral("E011-发布失败"));
    EXPECT_EQ(lines.value(lines.size() - 2), QStringLiteral("I011"));
    EXPECT_FALSE(exists(QStringLiteral("update/p1")));
    EXPECT_FALSE(exists(QStringLiteral("update/updateNotes.cfg")));
    EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("0"));
}

// ---- retries ------------------------------------------------------------------------------------

// A step fails half-way (the move's target folder is blocked by a file). The next try of the
// same archive goes on where the first stopped: the delete that the first try did is not done
// again, so the retry does not fail at it.
TEST_F(DeployTest, RetryAfterAFailedStepGoesOnWhereItStopped)
{
    write(QStringLiteral("old.txt"), "old");
    write(QStringLiteral("data/x.ini"), "X");
    // A file named "blocked" stands where the move needs a folder, so the move to blocked\y.ini
    // fails on the first try.
    write(QStringLiteral("blocked"), "a file where a folder is needed");
    makeDatabase();
    const QString list = QStringLiteral(
        "[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n[delete]\ncnt=1\ndelete1=old.txt\n"
        "[move]\ncnt=1\nmove1=data\\x.ini-blocked\\y.ini\n[upddb]\ncnt=1\nupddb1=sql\\1.sql\n");
    makePatch(list, fullFiles());

    // Copy and delete are done before the move fails; the journal update/p1.journal stays behind
    // for the next try.
    EXPECT_FALSE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    EXPECT_EQ(log().value(log().size() - 1), QStringLiteral("I011-i=1"));
    EXPECT_FALSE(exists(QStringLiteral("old.txt")));
    EXPECT_TRUE(exists(QStringLiteral("update/p1.journal")));

    // The blockage is gone; meanwhile someone removed the copied file: done entries stay done.
    QFile::remove(path(QStringLiteral("blocked")));
    QFile::remove(path(QStringLiteral("c/b.dll")));
    clearLog();
    // The second try logs every step and succeeds. The delete is not repeated, since old.txt is
    // already gone and deleting a missing file would fail.
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    EXPECT_EQ(log(), QStringList({QStringLiteral("I008-关闭已经打开的进程"), QStringLiteral("I009"),
                                  QStringLiteral("I010"), QStringLiteral("I011"), QStringLiteral("I012"),
                                  QStringLiteral("I014")}));
    EXPECT_FALSE(exists(QStringLiteral("c/b.dll"))) << "the copy was done by the first try";
    EXPECT_EQ(read(QStringLiteral("blocked/y.ini")), QByteArray("X"));
    EXPECT_EQ(tables(), QStringList({QStringLiteral("base"), QStringLiteral("t1")}));
    EXPECT_EQ(note(QStringLiteral("updatecnt")), QStringLiteral("1"));
    // The journal is removed once the record is written.
    EXPECT_FALSE(exists(QStringLiteral("update/p1.journal"))) << "removed once the patch is recorded";

    // A new try of the recorded archive starts afresh: nothing is left to resume.
    write(QStringLiteral("old.txt"), "old again");
    // The journal is gone, so this try starts from the first entry: it deletes old.txt again, then
    // fails at the move, because data/x.ini was already moved by the earlier try.
    EXPECT_FALSE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    EXPECT_FALSE(exists(QStringLiteral("old.txt")));
}

// A try that ended in the middle of an entry (the program was ended, the power failed): the
// retry carries that entry out again, allowing for an effect that may already be there; the
// entries before it are not repeated.
TEST_F(DeployTest, InterruptedEntryIsCarriedOutAgainAllowingForItsEffect)
{
    struct Case {
        const char *name;
        QString list;
        // The step that the simulated earlier try had begun and never finished; entries of earlier
        // steps count as done.
        DeployStep step;
        std::function<void()> before;  // the state the interrupted try left
        std::function<void()> check;
    };
    const QString copyThenDelete = QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n[delete]\ncnt=1\ndelete1=old.txt\n");
    const QString copyThenMove = QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n[move]\ncnt=1\nmove1=data\\x.ini-data\\y.ini\n");
    // Each case sets the state an interrupted try could leave before the retry. An interrupted
    // delete whose file is already gone succeeds, even though a plain delete of a missing file
    // fails.
    const QList<Case> cases = {
        {"delete already done", copyThenDelete, DeployStep::Delete, [] {},
         [this] { EXPECT_FALSE(exists(QStringLiteral("c/b.dll"))) << "the copy before it is not repeated"; }},
        {"delete not yet done", copyThenDelete, DeployStep::Delete,
         [this] { write(QStringLiteral("old.txt"), "old"); },
         [this] { EXPECT_FALSE(exists(QStringLiteral("old.txt"))); }},
        {"move already done", copyThenMove, DeployStep::Move,
         [this] { write(QStringLiteral("data/y.ini"), "X"); },
         [this] { EXPECT_EQ(read(QStringLiteral("data/y.ini")), QByteArray("X")); }},
        {"move between its two halves", copyThenMove, DeployStep::Move,
         [this] {
             // A move caught between its halves: the source and the target both hold "X", and a
             // half-written temporary copy is left beside the target.
             write(QStringLiteral("data/x.ini"), "X");
             write(QStringLiteral("data/y.ini"), "X");
             write(QStringLiteral("data/y.ini.zvn-copy-k2"), "half");
         },
         [this] {
             EXPECT_EQ(read(QStringLiteral("data/y.ini")), QByteArray("X"));
             EXPECT_FALSE(exists(QStringLiteral("data/x.ini")));
             // After the retry only y.ini is left in data: the source and the temporary copy are
             // both gone.
             EXPECT_EQ(zvntest::listTree(path(QStringLiteral("data"))), QStringList{QStringLiteral("y.ini")});
         }},
        {"copy under way", copyThenDelete, DeployStep::Copy,
         [this] {
             // A copy caught while writing: a partial temporary file sits beside the target, which
             // is still missing.
             write(QStringLiteral("old.txt"), "old");
             write(QStringLiteral("c/b.dll.zvn-copy-x1"), "half-written");
         },
         [this] {
             EXPECT_EQ(read(QStringLiteral("c/b.dll")), QByteArray("new-b"));
             // The retry writes the full content and no temporary file is left in c.
             EXPECT_EQ(zvntest::listTree(path(QStringLiteral("c"))), QStringList{QStringLiteral("b.dll")});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        // c/b.dll and the data folder are reset for each case, so every case starts only from its
        // own "before" state.
        QFile::remove(path(QStringLiteral("c/b.dll")));
        QDir(path(QStringLiteral("data"))).removeRecursively();
        const QString archive = makePatch(c.list, fullFiles());
        c.before();
        {
            DeployJournal interrupted(path(QStringLiteral("update/p1.journal")), archive);
            interrupted.begin(c.step, 1, true);
        }
        EXPECT_TRUE(fDeployPatch(archive, report)) << qPrintable(log().join(QLatin1Char('|')));
        c.check();
        EXPECT_FALSE(exists(QStringLiteral("update/p1.journal")));
    }
}

// A script whose transaction the interrupted try committed is not run again (here a second run
// would fail on the primary key); one that did not commit runs again.
TEST_F(DeployTest, InterruptedScriptRunsAgainOnlyWhenItDidNotCommit)
{
    makeDatabase();
    // The script creates table r only if it is missing and inserts key 1, so a second run against
    // the same database fails on the primary key.
    const QList<ZipItem> scripts = {{QStringLiteral("sql/rows.sql"),
                                     "CREATE TABLE IF NOT EXISTS r(k INTEGER PRIMARY KEY)\r\ngo\r\n"
                                     "INSERT INTO r VALUES(1)\r\ngo\r\n"}};
    const QString list = QStringLiteral("[upddb]\ncnt=1\nupddb1=sql\\rows.sql\n");
    const auto rows = [this] {
        return zvntest::cipherDbColumn(path(QStringLiteral("data/KW.db")), kDbKey, QStringLiteral("SELECT k FROM r"));
    };

    // Ended before its commit: nothing of it is in the database, it runs again.
    QString archive = makePatch(list, scripts);
    {
        // The script had begun but never reached its commit, so the retry runs it in full and the
        // table gets its one row.
        DeployJournal interrupted(path(QStringLiteral("update/p1.journal")), archive);
        interrupted.begin(DeployStep::Script, 1, false);
    }
    EXPECT_TRUE(fDeployPatch(archive, report));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1")});

    // Ended after its commit: not run again.
    archive = makePatch(list, scripts, QStringLiteral("p2"));
    {
        // This time the journal saw the commit coming in "delete" mode, and no rollback journal
        // lies beside KW.db, so the script counts as committed and is skipped.
        DeployJournal interrupted(path(QStringLiteral("update/p2.journal")), archive);
        interrupted.begin(DeployStep::Script, 1, false);
        interrupted.committing(1, QStringLiteral("delete"));
    }
    EXPECT_TRUE(fDeployPatch(archive, report)) << qPrintable(ui.info);
    // Still one row: had the script run again, the deployment would have failed on the duplicate
    // key.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(note(QStringLiteral("patch2")), QStringLiteral("p2"));
}

// ---- record and settings ------------------------------------------------------------------------

TEST_F(DeployTest, ForcedOfflineUpdateIsClearedOnlyWhenTheLocalStageFailed)
{
    struct Case {
        bool localStagePassed;
        int forceUpd;
        const char *after;
    };
    // ForceUpd 1 becomes 0 only when the local stage failed; it stays 1 when that stage passed,
    // and the value 2 stays 2.
    const Case cases[] = {{false, 1, "0"}, {true, 1, "1"}, {false, 2, "2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.localStagePassed ? "local stage passed" : "local stage failed");
        writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\n[offline]\nForceUpd=%1\n[log]\ndebug=1\n").arg(c.forceUpd));
        // Sets the first stage flag for this case; TearDown restores the saved value afterwards.
        gInternetCheck().FStatusList[0] = c.localStagePassed;
        makePatch(kNoSections);
        EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
        EXPECT_EQ(cfgValue(QStringLiteral("offline"), QStringLiteral("ForceUpd")), QString::fromLatin1(c.after));
    }
}

TEST_F(DeployTest, UnwritableRecordIsLoggedAndTheDeploymentGoesOn)
{
    // A folder where updateNotes.cfg should be, so the record cannot be written.
    QDir().mkpath(path(QStringLiteral("update/updateNotes.cfg")));  // a folder in the file's place
    write(QStringLiteral("old.txt"), "old");
    makePatch(QStringLiteral("[delete]\ncnt=1\ndelete1=old.txt\n"));
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    const QStringList lines = log();
    ASSERT_GE(lines.size(), 2);
    // E008 is logged for the record, yet I014 follows and Runned becomes 2: the deployment counts
    // as complete.
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({QStringLiteral("E008"), QStringLiteral("I014")}));
    EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("2"));

    // Not recorded: the next start deploys the patch again and only records it.
    EXPECT_TRUE(exists(QStringLiteral("update/p1.journal")));
    QDir(path(QStringLiteral("update/updateNotes.cfg"))).removeRecursively();
    clearLog();
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    // The delete is not repeated, as old.txt is already gone; this time the record is written and
    // the journal removed.
    EXPECT_FALSE(log().contains(QStringLiteral("I010-i=1")));
    EXPECT_EQ(note(QStringLiteral("patch1")), QStringLiteral("p1"));
    EXPECT_FALSE(exists(QStringLiteral("update/p1.journal")));
}

// The try that ended while appending the record: the record is not appended twice.
TEST_F(DeployTest, InterruptedRecordIsNotAppendedTwice)
{
    const QString archive = makePatch(kNoSections);
    // The notes already hold the record and the journal says the record step was under way, so the
    // retry must not append a second entry: updatecnt stays 1.
    write(QStringLiteral("update/updateNotes.cfg"), "[patch]\r\nupdatecnt=1\r\npatch1=p1\r\n");
    {
        DeployJournal interrupted(path(QStringLiteral("update/p1.journal")), archive);
        interrupted.begin(DeployStep::Record, 1, true);
    }
    EXPECT_TRUE(fDeployPatch(archive, report));
    EXPECT_EQ(note(QStringLiteral("updatecnt")), QStringLiteral("1"));
    EXPECT_FALSE(exists(QStringLiteral("update/p1.journal")));
}

// ---- main application and updater hand-over -----------------------------------------------------

TEST_F(DeployTest, OffersToCloseTheRunningMainApplication)
{
    struct Case {
        const char *name;
        QStringList processes;
        bool answer;
        bool asked;
        bool killed;
    };
    // Built from ExeFile=KW.exe in the config; only a process whose full path equals it is treated
    // as the main application.
    const QString mainApp = path(QStringLiteral("KW.exe"));
    // Each case gives the process list, the user's answer, and whether a question is expected and
    // whether the process is terminated. A different letter case or another client folder does not
    // match.
    const QList<Case> cases = {
        {"running, Yes", {QStringLiteral("/sbin/init"), mainApp}, true, true, true},
        {"running, No", {mainApp}, false, true, false},
        {"listed after the desktop shell", {QStringLiteral("/usr/bin/EXPLORER.EXE"), mainApp}, true, true, true},
        {"other case only", {path(QStringLiteral("kw.exe"))}, true, false, false},
        {"of another client folder", {outer() + QStringLiteral("other/KW.exe")}, true, false, false},
        {"not running", {QStringLiteral("/bin/bash")}, true, false, false},
    };
    // A window is reported for every title asked for; the last part of the test turns this off.
    windowExists = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        processes = c.processes;
        ui.yesAnswer = c.answer;
        ui.questions.clear();
        killed.clear();
        windowTitlesAsked.clear();
        makePatch(QStringLiteral("[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n"), fullFiles());
        EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report)) << "the deployment goes on";
        EXPECT_EQ(ui.questions, c.asked ? QStringList{kCloseQuestion} : QStringList{});
        // The window asked for is titled "KW", the executable's name without its extension, and
        // only when the user said Yes.
        EXPECT_EQ(windowTitlesAsked, c.killed ? QStringList{QStringLiteral("KW")} : QStringList{});
        EXPECT_EQ(killed, c.killed ? QStringList{mainApp} : QStringList{}) << "named by its whole path";
        // I008 opens the log in every case, whether a question was asked or not.
        EXPECT_EQ(log().value(0), QStringLiteral("I008-关闭已经打开的进程"));
    }
    // No window titled "KW": nothing is terminated.
    windowExists = false;
    processes = {mainApp};
    ui.yesAnswer = true;
    killed.clear();
    makePatch(kNoSections);
    EXPECT_TRUE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
    EXPECT_TRUE(killed.isEmpty());
}

TEST_F(DeployTest, NewerUpdaterIsHandedOverToTheFinisher)
{
    struct Case {
        const char *name;
        std::optional<zvntest::Version4> installed;
        std::optional<zvntest::Version4> delivered;
        // The version read from the patch's new updater; it is empty when that file carries no
        // version.
        const char *logged;  // the version in the V002 line
        bool handOver;
        bool finisherInstalled = true;
    };
    const QList<Case> cases = {
        {"same version", zvntest::Version4{1, 0, 0, 1}, zvntest::Version4{1, 0, 0, 1}, "1.0.0.1", false},
        {"newer version", zvntest::Version4{1, 0, 0, 1}, zvntest::Version4{1, 0, 0, 2}, "1.0.0.2", true},
        {"newer, first install of the finisher", zvntest::Version4{1, 0, 0, 1}, zvntest::Version4{2, 0, 0, 0}, "2.0.0.0", true, false},
        {"compared as numbers", zvntest::Version4{1, 0, 0, 9}, zvntest::Version4{1, 0, 0, 10}, "1.0.0.10", true},
        {"older as numbers, newer as text", zvntest::Version4{1, 0, 0, 10}, zvntest::Version4{1, 0, 0, 9}, "1.0.0.9", false},
        {"first number decides", zvntest::Version4{9, 9, 9, 9}, zvntest::Version4{10, 0, 0, 0}, "10.0.0.0", true},
        {"no version in the patch", zvntest::Version4{1, 0, 0, 1}, std::nullopt, "", false},
        {"no installed updater", std::nullopt, zvntest::Version4{1, 0, 0, 1}, "1.0.0.1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\nRunned=0\n[log]\ndebug=1\n"));
        opened.clear();
        ui.quitRequested = false;
        QFile::remove(path(QStringLiteral("c/b.dll")));
        QFile::remove(path(QStringLiteral("ZvnCntUpdNew.exe")));
        QFile::remove(path(QStringLiteral("ZvnCntUpdEx.exe")));
        QFile::remove(path(QStringLiteral("ZvnCntUpd.exe")));
        if (c.installed)
            write(QStringLiteral("ZvnCntUpd.exe"), zvntest::makeElfFile(*c.installed));
        if (c.finisherInstalled)
            write(QStringLiteral("ZvnCntUpdEx.exe"), "installed finisher");
        // Bytes that are not an ELF file, from which no version can be read.
        const QByteArray newUpdater = c.delivered ? zvntest::makeElfFile(*c.delivered) : QByteArray("no version");
        // The [update] section with updateEx=1, together with a new updater and a finisher in the
        // patch, is what enables the hand-over.
        makePatch(QStringLiteral("[update]\nupdateEx=1\n[copy]\ncnt=1\ncopy1=a\\b.dll-c\\b.dll\n"),
                  fullFiles() + QList<ZipItem>{{QStringLiteral("ZvnCntUpdNew.exe"), newUpdater},
                                               {QStringLiteral("ZvnCntUpdEx.exe"), "patch finisher"}});

        const bool result = fDeployPatch(path(QStringLiteral("update/p1.zip")), report);
        const QStringList lines = log();
        const QString v002 = QStringLiteral("V002:将更新版本的版本号:") + QString::fromLatin1(c.logged);
        // The second log line names the delivered version, empty when none was found.
        EXPECT_EQ(lines.value(1), v002);
        EXPECT_FALSE(exists(QStringLiteral("update/p1")));
        EXPECT_TRUE(exists(QStringLiteral("update/p1.zip")));
        if (c.handOver) {
            // After a hand-over fDeployPatch returns false: it started the finisher and requested
            // quitting, and copied no file. The new updater is left in the client folder, and an
            // installed finisher is kept over the patch's one.
            EXPECT_FALSE(result);
            const QString finisher = path(QStringLiteral("ZvnCntUpdEx.exe"));
            EXPECT_EQ(lines.mid(2), QStringList({QStringLiteral("ZvnUpdExExe= ") + finisher,
                                                 QStringLiteral("U001:启动ZvnCntUpdEx.exe"),
                                                 QStringLiteral("U002:退出ZvnCntUpd.exe")}));
            EXPECT_EQ(opened, QStringList{finisher});
            EXPECT_TRUE(ui.quitRequested);
            EXPECT_EQ(read(QStringLiteral("ZvnCntUpdNew.exe")), newUpdater);
            EXPECT_EQ(read(QStringLiteral("ZvnCntUpdEx.exe")),
                      QByteArray(c.finisherInstalled ? "installed finisher" : "patch finisher"))
                << "an installed finisher is kept";
            EXPECT_FALSE(exists(QStringLiteral("c/b.dll"))) << "no file operation before the hand-over";
            EXPECT_EQ(cfgValue(QStringLiteral("App"), QStringLiteral("Runned")), QStringLiteral("0"));
        } else {
            // Without a hand-over the entries run normally, and the new updater is not left in the
            // client folder.
            EXPECT_TRUE(result);
            EXPECT_EQ(lines.value(2), QStringLiteral("I009"));
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_FALSE(ui.quitRequested);
            EXPECT_EQ(read(QStringLiteral("c/b.dll")), QByteArray("new-b"));
            EXPECT_FALSE(exists(QStringLiteral("ZvnCntUpdNew.exe")));
        }
    }
}

TEST_F(DeployTest, HandOverFailuresReportAFailedUpdate)
{
    write(QStringLiteral("ZvnCntUpd.exe"), zvntest::makeElfFile({1, 0, 0, 1}));
    const QByteArray newUpdater = zvntest::makeElfFile({1, 0, 0, 2});
    struct Case {
        const char *name;
        QList<ZipItem> files;
        bool shellStarts;
    };
    const QList<Case> cases = {
        {"finisher missing everywhere", {{QStringLiteral("ZvnCntUpdNew.exe"), newUpdater}}, true},
        {"finisher cannot be started",
         {{QStringLiteral("ZvnCntUpdNew.exe"), newUpdater}, {QStringLiteral("ZvnCntUpdEx.exe"), "fin"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        ui.quitRequested = false;
        // No installed finisher, so the first case has none in the patch and none in the client
        // folder either.
        QFile::remove(path(QStringLiteral("ZvnCntUpdEx.exe")));
        // For the second case the fake shell reports that the finisher could not be started.
        shellOpenResult = c.shellStarts;
        makePatch(QStringLiteral("[update]\nupdateEx=1\n"), c.files);
        EXPECT_FALSE(fDeployPatch(path(QStringLiteral("update/p1.zip")), report));
        // The hand-over fails without requesting quit, so the updater can still start the main
        // application.
        EXPECT_FALSE(ui.quitRequested) << "the updater stays to start the main application";
        EXPECT_FALSE(log().contains(QStringLiteral("U001:启动ZvnCntUpdEx.exe")));
        EXPECT_FALSE(exists(QStringLiteral("update/p1")));
    }
}

// ---- supporting functions -----------------------------------------------------------------------

TEST(DeployHelpers, UpdaterVersionsCompareAsFourNumbers)
{
    struct Case {
        const char *candidate;
        const char *reference;
        bool newer;
    };
    // A candidate counts only with four numeric parts: "1.0.0" and "1.0.0.x" are never newer, and
    // an empty candidate is never newer. An empty reference makes any valid candidate newer, even
    // 0.0.0.0.
    const Case cases[] = {
        {"1.0.0.10", "1.0.0.9", true},   {"1.0.0.9", "1.0.0.10", false}, {"1.0.0.1", "1.0.0.1", false},
        {"2.0.0.0", "1.9.9.9", true},    {"1.10.0.0", "1.9.0.0", true},  {"", "1.0.0.1", false},
        {"1.0.0", "0.0.0.1", false},     {"1.0.0.x", "0.0.0.1", false},  {"1.0.0.1", "", true},
        {"0.0.0.0", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.candidate) + " vs " + c.reference);
        EXPECT_EQ(fIsNewerVersion(QString::fromLatin1(c.candidate), QString::fromLatin1(c.reference)), c.newer);
    }
}

TEST(DeployHelpers, ProcessRunningMatchesTheExactName)
{
    zvntest::FakeSystem sys;
    // The fake list holds bare names, not paths.
    sys.fakeProcesses({QStringLiteral("EXPLORER.EXE"), QStringLiteral("KW.exe")});
    EXPECT_TRUE(fIsProcessRunning(QStringLiteral("KW.exe")));
    // The match is exact: a different letter case or a name without its extension is not found.
    EXPECT_FALSE(fIsProcessRunning(QStringLiteral("kw.exe")));
    EXPECT_FALSE(fIsProcessRunning(QStringLiteral("KW")));
    QStringList list{QStringLiteral("stale")};
    // The list is replaced, not appended to: "stale" is gone afterwards.
    pGetProcessList(list);
    EXPECT_EQ(list, QStringList({QStringLiteral("EXPLORER.EXE"), QStringLiteral("KW.exe")}));
}
