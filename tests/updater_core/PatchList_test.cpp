/*
 * Tests fReadPatchList and fParsePatchList. fReadPatchList reads a reply wrapped in one character
 * at each end, parses result.patchList, copies the seven members of elements into two TPatchInfo
 * records and logs the element count as I017-cnt=N. fParsePatchList fetches that reply through
 * getInstitutionPatchList. The cases expect the latest record to take the element with the
 * greatest khdsjb_fbsj text, and the main record to take the greatest among elements whose
 * sjblb_no is exactly "1", falling back to element 0. Any malformed reply must raise zvn::Error
 * with both records untouched.
 */
#include "common/Error.h"
#include "tests/support/FakeService.h"
#include "tests/support/TempClient.h"
#include "tests/support/UpdateCheckState.h"
#include "updater/core/PatchInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace zvn::upd;

namespace {

// Builds one patchList element; sjblb_mc differs for type code "1", and downuri and khdsjb_sm
// derive from the name, so copied members reveal which element was picked.
QJsonObject entry(const QString &no, const QString &name, const QString &time, qint64 size = 100)
{
    QJsonObject o;
    o.insert(QLatin1String("sjblb_no"), no);
    o.insert(QLatin1String("sjblb_mc"), no == QLatin1String("1") ? QStringLiteral("主程序升级") : QStringLiteral("组件升级"));
    o.insert(QLatin1String("downuri"), QStringLiteral("patches/") + name);
    o.insert(QLatin1String("khdsjb_mc"), name);
    o.insert(QLatin1String("khdsjb_fbsj"), time);
    o.insert(QLatin1String("khdsjb_sm"), QStringLiteral("说明 ") + name);
    o.insert(QLatin1String("size"), size);
    return o;
}

// Wraps the list as {"result":{"patchList":list},"code":0} and puts open and close around the JSON
// text, because the reader drops one character at each end before parsing.
QString reply(const QJsonArray &list, const QString &open = QStringLiteral("["), const QString &close = QStringLiteral("]"))
{
    QJsonObject result;
    result.insert(QLatin1String("patchList"), list);
    QJsonObject root;
    root.insert(QLatin1String("result"), result);
    root.insert(QLatin1String("code"), 0);
    return open + QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)) + close;
}

// Sets every member to a recognisable tag and size to 7, so expectSame shows whether a call
// overwrote any member of a record.
TPatchInfo filled(const QString &tag)
{
    TPatchInfo p;
    p.sjblb_no = tag;
    p.sjblb_mc = tag;
    p.downuri = tag;
    p.khdsjb_mc = tag;
    p.khdsjb_fbsj = tag;
    p.khdsjb_sm = tag;
    p.size = 7;
    return p;
}

void expectSame(const TPatchInfo &a, const TPatchInfo &b, const char *what)
{
    EXPECT_EQ(a.sjblb_no, b.sjblb_no) << what;
    EXPECT_EQ(a.sjblb_mc, b.sjblb_mc) << what;
    EXPECT_EQ(a.downuri, b.downuri) << what;
    EXPECT_EQ(a.khdsjb_mc, b.khdsjb_mc) << what;
    EXPECT_EQ(a.khdsjb_fbsj, b.khdsjb_fbsj) << what;
    EXPECT_EQ(a.khdsjb_sm, b.khdsjb_sm) << what;
    EXPECT_EQ(a.size, b.size) << what;
}

class PatchListTest : public ::testing::Test {
protected:
    // Each test starts with reset update state and a client config naming an executable file.
    void SetUp() override
    {
        zvntest::resetUpdateCheckState();
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\n"));
    }
    void TearDown() override { zvntest::resetUpdateCheckState(); }

    // Client whose logLines() the count checks read.
    TempClient client;
};

}  // namespace

TEST_F(PatchListTest, PicksTheNewestMainUpgradeAndTheNewestEntry)
{
    struct Case {
        const char *what;
        QJsonArray list;
        QString mainName;    // khdsjb_mc expected in the main record
        QString latestName;  // and in the latest record
    };
    // First case traced: as text 201403010000 > 201402010000 > 201401010000, so latest is C2.zip,
    // while M1.exe is the only type "1" entry and becomes main though it is older. In the ties
    // case M1 and M2 share one time and C1 and C2 another, so the earlier of each pair is kept.
    const std::vector<Case> cases = {
        {"component released after a main upgrade",
         {entry("2", "C1.zip", "201402010000"), entry("1", "M1.exe", "201401010000"), entry("2", "C2.zip", "201403010000")},
         "M1.exe", "C2.zip"},
        {"main upgrade newest of all",
         {entry("2", "C1.zip", "201402010000"), entry("1", "M1.exe", "201401010000"), entry("1", "M2.exe", "201405010000")},
         "M2.exe", "M2.exe"},
        {"only component patches: the main record gets element 0",
         {entry("2", "C1.zip", "201402010000"), entry("2", "C2.zip", "201404010000"), entry("2", "C3.zip", "201403010000")},
         "C1.zip", "C2.zip"},
        {"equal release times: the earlier element wins",
         {entry("1", "M1.exe", "201405010000"), entry("2", "C1.zip", "201406010000"), entry("1", "M2.exe", "201405010000"),
          entry("2", "C2.zip", "201406010000")},
         "M1.exe", "C1.zip"},
        {"type code other than exactly \"1\" is no main upgrade",
         {entry("2", "C1.zip", "201401010000"), entry(" 1", "X.exe", "201409010000"), entry("01", "Y.exe", "201409010000")},
         "C1.zip", "X.exe"},
        {"plain text order, not dates",
         {entry("2", "C1.zip", "201401010000"), entry("2", "C9.zip", "9"), entry("2", "C2.zip", "2014123123590")},
         "C1.zip", "C9.zip"},
        {"main upgrade with an empty release time is never the best",
         {entry("2", "C1.zip", "201401010000"), entry("1", "M0.exe", "")},
         "C1.zip", "C1.zip"},
    };
    for (const Case &c : cases) {
        // Other cases: " 1" and "01" are not type "1", so main falls back to C1.zip; "9" beats
        // "2014..." because text compares from the first character; M0.exe with an empty time
        // never replaces the fallback element 0.
        TPatchInfo latest, main;
        fReadPatchList(reply(c.list), latest, main);
        EXPECT_EQ(main.khdsjb_mc, c.mainName) << c.what;
        EXPECT_EQ(latest.khdsjb_mc, c.latestName) << c.what;
    }
}

TEST_F(PatchListTest, CopiesAllSevenMembers)
{
    TPatchInfo latest, main;
    // 5000000000 is above the 32-bit range, so a narrower read anywhere would lose it.
    fReadPatchList(reply({entry("1", "M1.exe", "201401010000", 5000000000LL)}), latest, main);
    EXPECT_EQ(latest.sjblb_no, QStringLiteral("1"));
    EXPECT_EQ(latest.sjblb_mc, QStringLiteral("主程序升级"));
    EXPECT_EQ(latest.downuri, QStringLiteral("patches/M1.exe"));
    EXPECT_EQ(latest.khdsjb_mc, QStringLiteral("M1.exe"));
    EXPECT_EQ(latest.khdsjb_fbsj, QStringLiteral("201401010000"));
    EXPECT_EQ(latest.khdsjb_sm, QStringLiteral("说明 M1.exe"));
    EXPECT_EQ(latest.size, 5000000000LL) << "size is a 64-bit integer";
    expectSame(main, latest, "one entry is both picks");
    // Exactly one log line is written, carrying the element count.
    EXPECT_EQ(client.logLines(), QStringList{QStringLiteral("I017-cnt=1")});
}

TEST_F(PatchListTest, AnyOneCharacterAtEachEndIsDropped)
{
    const QJsonArray list{entry("2", "C1.zip", "201401010000")};
    // Any character pair works, including a quote, whitespace, CJK letters and an emoji that takes
    // two UTF-16 units in a QString; parsing must still succeed for each.
    for (const auto &ends : std::vector<std::pair<QString, QString>>{
             {"[", "]"}, {"(", ")"}, {"x", "y"}, {"\"", "\""}, {" ", "\n"}, {"\U0001F600", "\U0001F600"}, {"中", "文"}}) {
        TPatchInfo latest, main;
        EXPECT_NO_THROW(fReadPatchList(reply(list, ends.first, ends.second), latest, main)) << ends.first.toStdString();
        EXPECT_EQ(latest.khdsjb_mc, QStringLiteral("C1.zip")) << ends.first.toStdString();
    }
}

TEST_F(PatchListTest, EmptyListLogsZeroAndKeepsTheRecords)
{
    // Records are prefilled so the empty list is seen to leave them unchanged while still logging
    // a count of 0.
    TPatchInfo latest = filled(QStringLiteral("L")), main = filled(QStringLiteral("M"));
    fReadPatchList(reply({}), latest, main);
    expectSame(latest, filled(QStringLiteral("L")), "latest");
    expectSame(main, filled(QStringLiteral("M")), "main");
    EXPECT_EQ(client.logLines(), QStringList{QStringLiteral("I017-cnt=0")});
}

TEST_F(PatchListTest, SizeAndTextMemberForms)
{
    struct Case {
        const char *what;
        QByteArray sizeJson;
        qint64 expected;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the exact expected
    // value rules out reading size through double. Quoted decimal text is trimmed, null reads as 0
    // and 1024.0 counts as a whole number.
    const std::vector<Case> cases = {
        {"number", "2048", 2048},
        {"beyond 32 bits", "9007199254740993", 9007199254740993LL},
        {"decimal text", "\"4096\"", 4096},
        {"decimal text with blanks", "\" 12 \"", 12},
        {"null", "null", 0},
        {"whole number written with a fraction", "1024.0", 1024},
    };
    for (const Case &c : cases) {
        // Raw JSON built by hand to control the exact form of size, and to give other members a
        // number, a null and a boolean whose text readings are checked below.
        const QString text = QStringLiteral("[{\"result\":{\"patchList\":[{\"sjblb_no\":1,\"sjblb_mc\":null,\"downuri\":\"d\","
                                            "\"khdsjb_mc\":\"M.exe\",\"khdsjb_fbsj\":\"201401010000\",\"khdsjb_sm\":true,\"size\":")
                             + QString::fromUtf8(c.sizeJson) + QStringLiteral("}]}}]");
        TPatchInfo latest, main;
        // Catching here reports a rejected form under its case name and moves on to the next case
        // instead of stopping the loop.
        try {
            fReadPatchList(text, latest, main);
        } catch (const zvn::Error &e) {
            ADD_FAILURE() << c.what << ": " << e.what();
            continue;
        }
        EXPECT_EQ(latest.size, c.expected) << c.what;
        EXPECT_EQ(main.sjblb_no, QStringLiteral("1")) << "a numeric type code reads as its text";
        EXPECT_EQ(main.sjblb_mc, QString()) << "null reads as empty";
        EXPECT_EQ(main.khdsjb_sm, QStringLiteral("true"));
    }
}

TEST_F(PatchListTest, UnreadableRepliesRaiseAndLeaveTheRecords)
{
    const QString good = reply({entry("1", "M1.exe", "201401010000"), entry("2", "C1.zip", "201402010000")});
    QJsonObject missing = entry("2", "C2.zip", "201403010000");
    missing.remove(QLatin1String("khdsjb_sm"));
    // Places a faulty element after a valid main-upgrade entry, so the cases check that an error
    // in a later element still leaves both records untouched rather than half updated.
    const auto withSecond = [](const QJsonValue &second) {
        return reply({entry("1", "M1.exe", "201401010000"), second});
    };
    QJsonObject badSize = entry("2", "C2.zip", "201403010000");
    // Text that is not a plain decimal number, unlike the trimmed " 12 " accepted above.
    badSize.insert(QLatin1String("size"), QStringLiteral("12 MB"));
    QJsonObject fraction = entry("2", "C2.zip", "201403010000");
    // 1.5 has a fraction, unlike 1024.0 which is accepted.
    fraction.insert(QLatin1String("size"), 1.5);
    QJsonObject objectText = entry("2", "C2.zip", "201403010000");
    objectText.insert(QLatin1String("khdsjb_mc"), QJsonObject{{QStringLiteral("a"), 1}});

    struct Case {
        const char *what;
        QString text;
    };
    // good carries the brackets from reply, so mid(1, size - 2) removes them and the reader then
    // strips the outer braces instead, leaving text that is not JSON.
    const std::vector<Case> cases = {
        {"empty reply", QString()},
        {"one character", QStringLiteral("[")},
        {"JSON without the enclosing characters", good.mid(1, good.size() - 2)},
        {"not JSON", QStringLiteral("[<html>error</html>]")},
        {"JSON array", QStringLiteral("[[1,2]]")},
        {"no result", QStringLiteral("[{\"patchList\":[]}]")},
        {"result not an object", QStringLiteral("[{\"result\":\"ok\"}]")},
        {"no patchList", QStringLiteral("[{\"result\":{\"list\":[]}}]")},
        {"patchList not an array", QStringLiteral("[{\"result\":{\"patchList\":{}}}]")},
        {"an element lacks a member", withSecond(missing)},
        {"an element is not an object", withSecond(QJsonValue(3))},
        {"size is not a number", withSecond(badSize)},
        {"size has a fraction", withSecond(fraction)},
        {"a text member is an object", withSecond(objectText)},
    };
    for (const Case &c : cases) {
        // Prefilled records let expectSame prove nothing was written before the error was raised.
        TPatchInfo latest = filled(QStringLiteral("L")), main = filled(QStringLiteral("M"));
        EXPECT_THROW(fReadPatchList(c.text, latest, main), zvn::Error) << c.what;
        expectSame(latest, filled(QStringLiteral("L")), c.what);
        expectSame(main, filled(QStringLiteral("M")), c.what);
    }
}

TEST_F(PatchListTest, FetchesWithTheDeployTimeOnlyWhenTheNetworkCheckPassed)
{
    // The fake answers every call with a one-element list; the first half expects bindings() to
    // stay 0.
    zvntest::FakeService service(zvntest::FakeService::answering(reply({entry("2", "C1.zip", "201402010000")})));

    // With the network check failed, fParsePatchList must neither call the service, fill the
    // record nor log a count.
    gInternetCheck().FConnInternet = false;
    fParsePatchList(QStringLiteral("201301010000"), gLatestPatch, gMainPatch);
    EXPECT_EQ(service.bindings(), 0) << "no call when the network check failed";
    EXPECT_TRUE(gLatestPatch.khdsjb_mc.isEmpty());
    EXPECT_TRUE(client.logLines().isEmpty());

    gInternetCheck().FConnInternet = true;
    fParsePatchList(QStringLiteral("201301010000"), gLatestPatch, gMainPatch);
    ASSERT_EQ(service.calls().size(), 1);
    EXPECT_EQ(service.calls().first().operation, QStringLiteral("getInstitutionPatchList"));
    // The deploy time passed in is sent as the only argument.
    EXPECT_EQ(service.calls().first().args, QStringList{QStringLiteral("201301010000")});
    EXPECT_EQ(gLatestPatch.khdsjb_mc, QStringLiteral("C1.zip"));
    // With one element, C1.zip is both the newest entry and, by fallback to element 0, the main
    // record.
    EXPECT_EQ(gMainPatch.khdsjb_mc, QStringLiteral("C1.zip"));
}

TEST_F(PatchListTest, ServiceErrorsReachTheCaller)
{
    // A service fault must reach the caller as zvn::Error instead of being swallowed, and the
    // record already in gLatestPatch must survive.
    zvntest::FakeService service([](const QString &, const QStringList &) -> QString {
        throw zvn::Error(QStringLiteral("SOAP fault: down"));
    });
    gLatestPatch = filled(QStringLiteral("L"));
    EXPECT_THROW(fParsePatchList(QStringLiteral("201301010000"), gLatestPatch, gMainPatch), zvn::Error);
    expectSame(gLatestPatch, filled(QStringLiteral("L")), "record kept");
}
