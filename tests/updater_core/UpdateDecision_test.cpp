/*
 * Tests the update decision. fIsNeedToUpdate runs against a fake service that answers a JSON patch
 * list, and the tests check how it sets gUpdState, gPatchFile and the log from that list, the
 * client's DeployTime and the applied-patch record in updateNotes.cfg. Each test writes its own
 * client config and System.ini into a temporary client folder. SetUp and TearDown reset the shared
 * update-check state and point gSystemInfo at that System.ini and back. Further tests cover
 * service failures, the server URL built from System.ini, and loading an offline entry from the
 * config into gLatestPatch.
 */
#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/IniFile.h"
#include "common/SystemInfo.h"
#include "common/UpdaterConfig.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TempClient.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/DeployJournal.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/UpdaterGlobals.h"

#include "zvn_build_settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace zvn::upd;

namespace {

// One list entry shaped like the service's records; archive fills both downuri and khdsjb_mc, and
// time fills khdsjb_fbsj. In these tests, with the default config, code 1 acts as a main upgrade
// and 2 as a component patch.
QJsonObject entry(const QString &no, const QString &archive, const QString &time)
{
    return QJsonObject{{QStringLiteral("sjblb_no"), no},          {QStringLiteral("sjblb_mc"), QStringLiteral("t")},
                       {QStringLiteral("downuri"), archive},      {QStringLiteral("khdsjb_mc"), archive},
                       {QStringLiteral("khdsjb_fbsj"), time},     {QStringLiteral("khdsjb_sm"), QString()},
                       {QStringLiteral("size"), 10}};
}

// Wraps the list as the service reply, a one-element JSON array; an empty list gives
// [{"result":{"patchList":[]}}].
QString reply(const QJsonArray &list)
{
    return QStringLiteral("[")
           + QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("result"), QJsonObject{{QStringLiteral("patchList"), list}}}})
                                   .toJson(QJsonDocument::Compact))
           + QStringLiteral("]");
}

class DecisionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvntest::resetUpdateCheckState();
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\n"));
        zvn::gSystemInfo().setFilename(client.file(QStringLiteral("data/System.ini")));
        // This DeployTime is older than every release time used below, unless a test sets its own.
        setDeployTime(QStringLiteral("201301010000"));
    }
    void TearDown() override
    {
        zvntest::resetUpdateCheckState();
        zvn::gSystemInfo().setFilename(QString());
    }

    // Rewrites System.ini with only the version section; tests that need the [config] section
    // write the whole file themselves.
    void setDeployTime(const QString &time)
    {
        client.writeText(QStringLiteral("data/System.ini"), QStringLiteral("[version]\nDeployTime=") + time + QStringLiteral("\n"));
    }
    void setNotes(const QString &text) { client.writeText(QStringLiteral("update/updateNotes.cfg"), text); }

    // Runs the decision against a service answering the list.
    bool decide(const QJsonArray &list)
    {
        // The service object exists only for this call, so its answer is gone before the next
        // decide().
        zvntest::FakeService service(zvntest::FakeService::answering(reply(list)));
        return fIsNeedToUpdate(reportTo(ui));
    }

    TempClient client;
    zvntest::RecordingUi ui;
};

}  // namespace

// A component patch and a newer main upgrade: the main upgrade wins with UpdNewMain, no patch file
// is chosen, and the log shows the count, DeployTime and the main release time.
TEST_F(DecisionTest, NewerMainUpgradeGivesStateFour)
{
    EXPECT_TRUE(decide({entry("2", "C1.zip", "201311010000"), entry("1", "M1.exe", "201401010000")}));
    EXPECT_EQ(gUpdState, UpdNewMain);
    EXPECT_EQ(client.logLines(), (QStringList{QStringLiteral("I017-cnt=2"), QStringLiteral("I002-DeployTime =201301010000"),
                                              QStringLiteral("I003-main  :201401010000")}));
    EXPECT_TRUE(gPatchFile.isEmpty());
}

TEST_F(DecisionTest, MainUpgradeNotNewerIsNeededWithStateUnchanged)
{
    // The release is older than DeployTime: the call still returns true, but gUpdState stays
    // UpdNothing and no I003 line is written.
    setDeployTime(QStringLiteral("201501010000"));
    EXPECT_TRUE(decide({entry("1", "M1.exe", "201401010000")}));
    EXPECT_EQ(gUpdState, UpdNothing);
    EXPECT_FALSE(client.logLines().join(QLatin1Char('\n')).contains(QLatin1String("I003")));
}

TEST_F(DecisionTest, MainUpgradeFoundThroughTheLatestRecord)
{
    // With a type code the pick of main upgrades does not know, only the latest record has it.
    client.writeCfg(QStringLiteral("[App]\nMainUpgrage=9\nComUpgrage=8\n"));
    EXPECT_TRUE(decide({entry("8", "C1.zip", "201311010000"), entry("9", "M1.exe", "201402020000")}));
    EXPECT_EQ(gUpdState, UpdNewMain);
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("I003-main  :201402020000")));
}

TEST_F(DecisionTest, ComponentPatchAgainstTheAppliedRecord)
{
    struct Case {
        const char *what;
        QString notes;  // empty: no updateNotes.cfg
        bool due;
    };
    // Lookup of patch name P1. It counts as applied when it appears among patch1..patchN, with N
    // taken from updatecnt; section and key names ignore letter case. The value must be P1 in
    // exactly that case and without extension; entries beyond updatecnt, or a non-numeric
    // updatecnt, do not count.
    const std::vector<Case> cases = {
        {"no record file", QString(), true},
        {"listed as the last entry", QStringLiteral("[patch]\nupdatecnt=2\npatch1=P0\npatch2=P1\n"), false},
        {"listed first", QStringLiteral("[PATCH]\nUpdateCnt=3\nPatch1=P1\npatch2=P7\npatch3=P8\n"), false},
        {"listed in another letter case", QStringLiteral("[patch]\nupdatecnt=2\npatch1=P0\npatch2=p1\n"), true},
        {"listed beyond updatecnt", QStringLiteral("[patch]\nupdatecnt=1\npatch1=P0\npatch2=P1\n"), true},
        {"updatecnt not a number", QStringLiteral("[patch]\nupdatecnt=two\npatch1=P1\n"), true},
        {"listed with its extension", QStringLiteral("[patch]\nupdatecnt=1\npatch1=P1.zip\n"), true},
    };
    for (const Case &c : cases) {
        // gUpdState and gPatchFile persist between decide() calls, so they are reset per case.
        resetUpdaterGlobals();
        QFile::remove(client.file(QStringLiteral("update/updateNotes.cfg")));
        if (!c.notes.isEmpty())
            setNotes(c.notes);
        EXPECT_EQ(decide({entry("2", "P1.zip", "201312010000")}), c.due) << c.what;
        EXPECT_EQ(gUpdState, c.due ? UpdPatchDue : UpdNothing) << c.what;
        // gPatchFile is set whether or not the patch is due.
        EXPECT_EQ(gPatchFile, zvn::clientFolder() + QStringLiteral("update/P1.zip")) << c.what;
    }
    EXPECT_TRUE(client.logLines().contains(QStringLiteral("I004-com  :201312010000")));
}

// The try that recorded the patch ended before its last steps (its journal is still there):
// finding the patch recorded, the decision completes them, so that Runned does not stay "1".
TEST_F(DecisionTest, RecordedPatchWithItsJournalLeftIsFinished)
{
    setNotes(QStringLiteral("[patch]\nupdatecnt=1\npatch1=P1\n"));
    for (const bool journalLeft : {false, true}) {
        SCOPED_TRACE(journalLeft ? "journal left" : "no journal");
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\nRunned=1\n"));
        client.write(QStringLiteral("update/P1.zip"), "the archive");
        if (journalLeft) {
            // begin() on the Record step leaves P1.journal on disk beside the archive, as a try
            // that stopped there would.
            DeployJournal interrupted(client.file(QStringLiteral("update/P1.journal")), client.file(QStringLiteral("update/P1.zip")));
            interrupted.begin(DeployStep::Record, 1, true);
        }
        // The patch is already recorded, so nothing is due; Runned becomes 2 only in the round
        // with a journal, and no journal remains in either round.
        EXPECT_FALSE(decide({entry("2", "P1.zip", "201312010000")}));
        EXPECT_EQ(zvn::ini::readString(zvn::fCfgFileName(), QStringLiteral("App"), QStringLiteral("Runned"), QString()),
                  QLatin1String(journalLeft ? "2" : "1"));
        EXPECT_FALSE(client.exists(QStringLiteral("update/P1.journal")));
    }
}

TEST_F(DecisionTest, ComponentPatchIsDueWhateverItsReleaseTime)
{
    setDeployTime(QStringLiteral("201501010000"));
    // Released in 2013 against a 2015 DeployTime, yet due; Old.tar.zip also shows the archive
    // keeps its full file name.
    EXPECT_TRUE(decide({entry("2", "Old.tar.zip", "201301010000")}));
    EXPECT_EQ(gUpdState, UpdPatchDue);
    EXPECT_EQ(gPatchFile, zvn::updateFolder() + QStringLiteral("Old.tar.zip"));
}

TEST_F(DecisionTest, ArchiveNameFromTheServiceStaysInTheUpdateFolder)
{
    setNotes(QStringLiteral("[patch]\nupdatecnt=1\npatch1=evil\n"));
    // ..\..\evil.zip reduces to the patch name evil, which the record lists, so nothing is due,
    // and only evil.zip is joined to the update folder.
    EXPECT_FALSE(decide({entry("2", QStringLiteral("..\\..\\evil.zip"), "201312010000")}))
        << "the patch name comes from the file name part";
    EXPECT_EQ(gPatchFile, zvn::updateFolder() + QStringLiteral("evil.zip"));
    // ../x/P2.zip keeps only P2.zip; P2 is not recorded, so it is due.
    EXPECT_TRUE(decide({entry("2", QStringLiteral("../x/P2.zip"), "201312010000")}));
    EXPECT_EQ(gPatchFile, zvn::updateFolder() + QStringLiteral("P2.zip"));
}

TEST_F(DecisionTest, NothingListedGivesStateZero)
{
    // A non-zero state is preset so the test shows the decision clears it.
    gUpdState = UpdPatchDue;
    EXPECT_FALSE(decide({}));
    EXPECT_EQ(gUpdState, UpdNothing);
    EXPECT_EQ(client.logLines(), (QStringList{QStringLiteral("I017-cnt=0"), QStringLiteral("I002-DeployTime =201301010000")}));

    gUpdState = UpdPatchDue;
    EXPECT_FALSE(decide({entry("7", "X.zip", "201401010000")})) << "an unknown type code";
    EXPECT_EQ(gUpdState, UpdNothing);
}

TEST_F(DecisionTest, EmptyTypeCodeSettingDoesNotMatchAnEmptyList)
{
    // Both type codes are empty strings; an empty list must still give UpdNothing rather than
    // match on the empty code.
    client.writeCfg(QStringLiteral("[App]\nMainUpgrage=\nComUpgrage=\n"));
    EXPECT_FALSE(decide({}));
    EXPECT_EQ(gUpdState, UpdNothing);
}

TEST_F(DecisionTest, FailuresEndAsServiceFailure)
{
    const QString failureText = QStringLiteral("连接服务器失败，无法更新！");
    const QString failureLog = QStringLiteral("E005-获取更新信息失败(连接服务器失败)");
    struct Case {
        const char *what;
        zvntest::FakeService::Handler handler;
        bool fetched;  // the list itself was read
    };
    const auto answering = [](const QString &text) { return zvntest::FakeService::answering(text); };
    // The first three cases fail before the list is read, so no DeployTime line appears. The last
    // three read the list and fail on the component's archive name: an empty name, .zip with
    // nothing before the extension, or a name ending in a slash.
    const std::vector<Case> cases = {
        {"service error", [](const QString &, const QStringList &) -> QString { throw zvn::Error(QStringLiteral("SOAP fault")); }, false},
        {"reply not JSON", answering(QStringLiteral("[not json]")), false},
        {"empty reply", answering(QString()), false},
        {"component entry without archive name", answering(reply({entry("2", QString(), "201312010000")})), true},
        {"archive name without patch name", answering(reply({entry("2", QStringLiteral(".zip"), "201312010000")})), true},
        {"archive name is a folder", answering(reply({entry("2", QStringLiteral("sub/"), "201312010000")})), true},
    };
    for (const Case &c : cases) {
        resetUpdaterGlobals();
        ui.info.clear();
        // The log is removed per case so that last() and the DeployTime check see only this case's
        // lines.
        QFile::remove(client.file(QStringLiteral("update/upd.log")));
        zvntest::FakeService service(c.handler);
        // A service failure still makes fIsNeedToUpdate return true, with gUpdState set to
        // UpdServiceFail and fixed texts in the window and the log.
        EXPECT_TRUE(fIsNeedToUpdate(reportTo(ui))) << c.what;
        EXPECT_EQ(gUpdState, UpdServiceFail) << c.what;
        EXPECT_EQ(ui.info, failureText) << c.what;
        EXPECT_EQ(client.logLines().last(), failureLog) << c.what;
        EXPECT_EQ(client.logLines().contains(QStringLiteral("I002-DeployTime =201301010000")), c.fetched) << c.what;
    }
}

TEST_F(DecisionTest, ServiceFailureWithoutAWindow)
{
    zvntest::FakeService service([](const QString &, const QStringList &) -> QString { throw zvn::Error(QStringLiteral("down")); });
    // A default StepReport has no window attached; the failure is still recorded in gUpdState.
    EXPECT_TRUE(fIsNeedToUpdate(StepReport{}));
    EXPECT_EQ(gUpdState, UpdServiceFail);
}

TEST_F(DecisionTest, ServerPathNormalisesTheDownloadPath)
{
    struct Case {
        QString downloadUrl;
        QString path;
    };
    // One leading slash is dropped and a trailing slash added unless nothing is left: //dl gives
    // /dl/ and / gives an empty path. ServeIP is trimmed of blanks.
    const std::vector<Case> cases = {
        {QString(), QString()},
        {QStringLiteral("/"), QString()},
        {QStringLiteral("dl"), QStringLiteral("dl/")},
        {QStringLiteral("/dl"), QStringLiteral("dl/")},
        {QStringLiteral("dl/"), QStringLiteral("dl/")},
        {QStringLiteral("/dl/"), QStringLiteral("dl/")},
        {QStringLiteral("//dl"), QStringLiteral("/dl/")},
        {QStringLiteral("a/b"), QStringLiteral("a/b/")},
    };
    for (const Case &c : cases) {
        client.writeText(QStringLiteral("data/System.ini"),
                         QStringLiteral("[config]\nServeIP=  10.0.0.5 \nServePort=8080\nDownloadUrl=") + c.downloadUrl + QStringLiteral("\n"));
        EXPECT_EQ(fGetServerPath(), QStringLiteral("http://10.0.0.5:8080/") + c.path) << c.downloadUrl.toStdString();
    }
    // Without System.ini the URL falls back to the build's default host and port 9998.
    QFile::remove(client.file(QStringLiteral("data/System.ini")));
    EXPECT_EQ(fGetServerPath(), QStringLiteral("http://") + QString::fromUtf8(zvn::build::kDefaultServiceHost) + QStringLiteral(":9998/"));
}

TEST_F(DecisionTest, OfflineEntryIsLoadedIntoTheLatestRecord)
{
    // Preset fields show which ones the offline load overwrites.
    gLatestPatch.size = 99;
    gLatestPatch.khdsjb_sm = QStringLiteral("old");
    client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\n[offline]\nForceUpd=1\nupdTypeNo=2\nupdTypeName=组件\nupdUri=dl/P5.zip\n"
                                   "updName=P5.zip\nupdTime=201601010000\n"));
    // Reads the [offline] section of the client config into gLatestPatch and ForceUpd into gCfg();
    // the description has no key there and becomes empty, while size is left untouched.
    pGetOfflineUpdInfo();
    EXPECT_EQ(gLatestPatch.sjblb_no, QStringLiteral("2"));
    EXPECT_EQ(gLatestPatch.sjblb_mc, QStringLiteral("组件"));
    EXPECT_EQ(gLatestPatch.downuri, QStringLiteral("dl/P5.zip"));
    EXPECT_EQ(gLatestPatch.khdsjb_mc, QStringLiteral("P5.zip"));
    EXPECT_EQ(gLatestPatch.khdsjb_fbsj, QStringLiteral("201601010000"));
    EXPECT_EQ(gLatestPatch.khdsjb_sm, QString()) << "a missing key reads as empty";
    EXPECT_EQ(gLatestPatch.size, 99) << "size is left as it is";
    EXPECT_EQ(zvn::gCfg().ForceUpd, 1);
}
