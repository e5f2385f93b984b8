/*
 * Tests the update log under a TempClient: the time text and file stamp, lines written by
 * pWriteLog to update/upd.log, switching it off with debug=-9999, and putting the live log aside
 * under a stamped name once it reaches the [log] Size limit in MiB. Each test writes the cfg file
 * first, since its values decide whether and where lines go. FixedClock pins the time, so line
 * prefixes and copy names are known in advance.
 */
#include "common/Error.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zvn;

namespace {

// 32 milliseconds appear as "032" in both the line text and the stamp.
const QDateTime kTime(QDate(2026, 3, 7), QTime(9, 5, 4, 32));

// fixedNow can be changed later to move the clock, as the size-zero test does.
struct FixedClock : zvntest::FakeSystem {
    FixedClock() { fakeClock(kTime); }
};

QStringList stampedCopies(const TempClient &client)
{
    // Sorting by name puts copies in time order, since the stamp runs from year down to
    // milliseconds.
    return QDir(client.file(QStringLiteral("update"))).entryList({QStringLiteral("upd_*.log")}, QDir::Files, QDir::Name);
}

}  // namespace

TEST(UpdateLog, TimeTextAndStamp)
{
    EXPECT_EQ(fNowText(kTime), QStringLiteral("2026-03-07 09:05:04:032"));
    // The stamp starts with an underscore and is placed between "upd" and ".log" to name a copy.
    EXPECT_EQ(fNowFileStamp(kTime), QStringLiteral("_20260307-090504032"));
}

TEST(UpdateLog, FirstLineCreatesTheUpdateFolderAndLog)
{
    TempClient client;
    FixedClock clock;
    client.writeCfg(QStringLiteral("[log]\ndebug=1\n"));
    ASSERT_FALSE(client.exists(QStringLiteral("update")));
    pWriteLog(QStringLiteral("Start"));
    // An empty message still gets a line of its own with the time prefix.
    pWriteLog(QString());
    pWriteLog(QStringLiteral("I014:主程序不存在"));
    // Lines end in CRLF and are compared byte for byte, including the UTF-8 bytes of the Chinese
    // text.
    EXPECT_EQ(client.read(QStringLiteral("update/upd.log")),
              QByteArray("[2026-03-07 09:05:04:032]:Start\r\n"
                         "[2026-03-07 09:05:04:032]:\r\n"
                         "[2026-03-07 09:05:04:032]:I014:主程序不存在\r\n"));
}

TEST(UpdateLog, SwitchOffWritesNothing)
{
    TempClient client;
    // Before any cfg is read, debug is -9999, so this line writes nothing either.
    pWriteLog(QStringLiteral("before the settings are read"));
    client.writeCfg(QStringLiteral("[log]\ndebug=-9999\n"));
    pWriteLog(QStringLiteral("Start"));
    EXPECT_FALSE(client.exists(QStringLiteral("update")));
}

TEST(UpdateLog, SizeZeroPutsTheLogAsideOnEveryLine)
{
    TempClient client;
    FixedClock clock;
    client.writeCfg(QStringLiteral("[log]\nSize=0\n"));
    // With a limit of 0, any existing live log is put aside before each new line, but on the first
    // line there is no log yet.
    pWriteLog(QStringLiteral("one"));
    EXPECT_TRUE(stampedCopies(client).isEmpty()) << "nothing to copy before the first line";
    pWriteLog(QStringLiteral("two"));
    EXPECT_EQ(stampedCopies(client), QStringList{QStringLiteral("upd_20260307-090504032.log")});
    EXPECT_EQ(client.read(QStringLiteral("update/upd_20260307-090504032.log")),
              QByteArray("[2026-03-07 09:05:04:032]:one\r\n"));

    // Moving the clock by 1 ms gives the next copy its own name, ending 033 instead of 032.
    clock.fixedNow = kTime.addMSecs(1);
    pWriteLog(QStringLiteral("three"));
    EXPECT_EQ(stampedCopies(client).size(), 2);
    // The copy holds "two" with the time it was written, not the time it was put aside.
    EXPECT_EQ(client.read(QStringLiteral("update/upd_20260307-090504033.log")),
              QByteArray("[2026-03-07 09:05:04:032]:two\r\n"));
    EXPECT_EQ(client.logLines(), QStringList{QStringLiteral("three")}) << "the live log starts again";
}

TEST(UpdateLog, EmptyLiveLogIsCopiedWhenTheLimitIsZero)
{
    TempClient client;
    FixedClock clock;
    client.writeCfg(QStringLiteral("[log]\nSize=0\n"));
    // An existing empty log is 0 bytes, which is not below a limit of 0, so it is copied.
    client.write(QStringLiteral("update/upd.log"), {});
    pWriteLog(QStringLiteral("x"));
    EXPECT_EQ(stampedCopies(client).size(), 1);
}

TEST(UpdateLog, LogBelowTheLimitIsNotCopied)
{
    TempClient client;
    client.writeCfg(QStringLiteral("[log]\nSize=1\n"));
    // Size=1 means 1048576 bytes; one byte less stays below the limit.
    client.write(QStringLiteral("update/upd.log"), QByteArray(1048575, 'x'));
    pWriteLog(QStringLiteral("a"));
    EXPECT_TRUE(stampedCopies(client).isEmpty());
    // Each line adds 1 + 23 + 2 + 1 + 2 = 29 bytes ("[", time, "]:", "a", CRLF). That puts the log
    // at 1048604, so it is put aside before "b".
    pWriteLog(QStringLiteral("b"));  // now past 1 MiB
    ASSERT_EQ(stampedCopies(client).size(), 1);
    const QByteArray aside = client.read(QStringLiteral("update/") + stampedCopies(client).first());
    EXPECT_EQ(aside.size(), 1048575 + 29) << "the old lines, each once";
    EXPECT_TRUE(aside.endsWith("]:a\r\n"));
    EXPECT_EQ(client.logLines(), QStringList{QStringLiteral("b")});
    pWriteLog(QStringLiteral("c"));
    // The new live log is only 29 bytes, far below the limit.
    EXPECT_EQ(stampedCopies(client).size(), 1) << "below the limit again: no copy of every new line";
    EXPECT_EQ(client.logLines(), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(UpdateLog, LogFolderCanBeSetAndFileSizeOfMissingFileIsZero)
{
    TempClient client;
    client.writeCfg(QString());
    // The folder is given with a backslash and is found afterwards with a slash.
    setLogFolder(client.file(QStringLiteral("elsewhere\\logs")));
    pWriteLog(QStringLiteral("Ex:begin"));
    EXPECT_TRUE(client.exists(QStringLiteral("elsewhere/logs/upd.log")));
    EXPECT_EQ(fGetFileSize(client.file(QStringLiteral("nothing.log"))), 0);
}

TEST(UpdateLog, UnwritableLogRaises)
{
    TempClient client;
    client.writeCfg(QString());
    // A file named "update" stands where the log folder must be created, so writing fails with
    // zvn::Error.
    client.write(QStringLiteral("update"), "a file where the folder should be");
    EXPECT_THROW(pWriteLog(QStringLiteral("Start")), zvn::Error);
}
