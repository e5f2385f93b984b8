// The built updater ended with SIGKILL in the middle of a deployment of 2,000 files: during the
// extraction, during the copies, between the two halves of a move across file systems, during
// a database script (before and just after its commit). Each kill lands at a random moment of
// its step, or at an exact point (a shim loaded into the program ends it at the Nth removal or
// renaming of a given file). Starting the updater again completes the deployment: every file
// whole, no half-written file left, the database consistent, the patch recorded once.
#include "tests/support/BuiltClient.h"
#include "tests/support/CipherDb.h"
#include "tests/support/ProbeSite.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/ZipFixture.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <iostream>
#include <memory>

using namespace zvntest;

namespace {

const QByteArray kPassword(zvn::build::kArchivePassword);
const QByteArray kDbKey(zvn::build::kDatabaseKey);

constexpr int kFiles = 2000;
constexpr int kDeletes = 20;
constexpr int kSmallMoves = 10;
constexpr int kBigMoves = 3;
constexpr int kBigSize = 8 << 20;
constexpr int kRows = 400;

QString filePath(int i)
{
    return QStringLiteral("d%1/f%2.bin").arg(i % 40, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
}

QByteArray fileContent(int i)
{
    QRandomGenerator generator(quint32(i) + 1);
    QByteArray bytes(1024 + ((i * 37) % 3072 & ~3), Qt::Uninitialized);  // whole words of 4 bytes
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

QByteArray bigContent(int k)
{
    QByteArray bytes(kBigSize, Qt::Uninitialized);
    QRandomGenerator(quint32(1000 + k)).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return bytes;
}

// Where a run is ended.
struct KillPoint {
    const char *name;
    // Ends the updater from outside: after this log line, at a random moment within maxDelayMs.
    const char *afterLine;
    int maxDelayMs;
    // Or ends it from inside, at an exact point (the shim's ZVN_KILL_POINT).
    QString exact;
};

KillPoint randomly(const char *name, const char *afterLine, int maxDelayMs)
{
    return KillPoint{name, afterLine, maxDelayMs, QString()};
}

KillPoint exactly(const char *name, const QString &point)
{
    return KillPoint{name, nullptr, 0, point};
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString reason = BuiltClient::unusableReason(); !reason.isEmpty())
            GTEST_SKIP() << qPrintable(reason);
        ASSERT_TRUE(probe.ensureUp());
        ASSERT_TRUE(QFileInfo(QStringLiteral(ZVN_KILLPOINT_LIBRARY)).isFile());
        makePatch();
        ASSERT_TRUE(standin.start()) << qPrintable(standin.error());
    }

    // A new client folder with the programs, its files and database, before any update.
    void freshClient()
    {
        m_client.reset();
        m_far.reset();
        m_far = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/zvn_far-XXXXXX"));
        m_client = std::make_unique<BuiltClient>();
        ASSERT_TRUE(client().install());
        ASSERT_TRUE(client().pointAt(standin));
        ASSERT_TRUE(client().write(QStringLiteral("ZvnCntUpd.exe.cfg"),
                                   "[App]\r\nExeFile=KW.exe\r\nRunned=1\r\n[TickCount]\r\nConnNetFail=0\r\n"
                                   "GetUpdInfFail=0\r\nUpdFail=0\r\n[log]\r\ndebug=1\r\n"));
        layOutClient();
    }
    BuiltClient &client() { return *m_client; }

    // The patch: 2,000 copies, deletes, moves (the big ones into a folder on another file
    // system when there is one, so that they are copied and then removed) and a script.
    void makePatch()
    {
        const QString top = m_source.path() + QStringLiteral("/P3/");
        QByteArray list = "[copy]\r\ncnt=" + QByteArray::number(kFiles) + "\r\n";
        for (int i = 0; i < kFiles; ++i) {
            ASSERT_TRUE(writeTestFile(top + QStringLiteral("files/") + filePath(i), fileContent(i)));
            const QByteArray name = filePath(i).replace(QLatin1Char('/'), QLatin1Char('\\')).toLatin1();
            list += "copy" + QByteArray::number(i + 1) + "=files\\" + name + "-bench\\" + name + "\r\n";
        }
        list += "[delete]\r\ncnt=" + QByteArray::number(kDeletes) + "\r\n";
        for (int i = 1; i <= kDeletes; ++i)
            list += "delete" + QByteArray::number(i) + "=old\\o" + QByteArray::number(i) + ".txt\r\n";
        list += "[move]\r\ncnt=" + QByteArray::number(kBigMoves + kSmallMoves) + "\r\n";
        for (int k = 1; k <= kBigMoves; ++k)
            list += "move" + QByteArray::number(k) + "=big\\b" + QByteArray::number(k) + ".bin-far\\b"
                    + QByteArray::number(k) + ".bin\r\n";
        for (int i = 1; i <= kSmallMoves; ++i)
            list += "move" + QByteArray::number(kBigMoves + i) + "=mv\\m" + QByteArray::number(i) + ".txt-moved\\m"
                    + QByteArray::number(i) + ".txt\r\n";
        list += "[upddb]\r\ncnt=1\r\nupddb1=sql\\scores.sql\r\n";
        ASSERT_TRUE(writeTestFile(top + QStringLiteral("UpdateList.lst"), list));

        // Run twice after its commit, the script would fail on the primary key.
        QByteArray script = "CREATE TABLE scores(k INTEGER PRIMARY KEY, v TEXT)\r\ngo\r\n";
        for (int k = 1; k <= kRows; ++k)
            script += "INSERT INTO scores VALUES(" + QByteArray::number(k) + ", 'row " + QByteArray::number(k) + "')\r\ngo\r\n";
        script += "ALTER TABLE base ADD COLUMN extra TEXT\r\ngo\r\n";
        ASSERT_TRUE(writeTestFile(top + QStringLiteral("sql/scores.sql"), script));

        ASSERT_EQ(runInfoZip(m_source.path(), standin.root() + QStringLiteral("/P3.zip"), kPassword, {QStringLiteral("P3")}),
                  QString());
        standin.addPatch(QStringLiteral("2"), QStringLiteral("P3.zip"), QStringLiteral("201501010000"));
    }

    void layOutClient()
    {
        for (int i = 1; i <= kDeletes; ++i)
            ASSERT_TRUE(client().write(QStringLiteral("old/o%1.txt").arg(i), "old"));
        for (int i = 1; i <= kSmallMoves; ++i)
            ASSERT_TRUE(client().write(QStringLiteral("mv/m%1.txt").arg(i), QByteArray::number(i)));
        for (int k = 1; k <= kBigMoves; ++k)
            ASSERT_TRUE(client().write(QStringLiteral("big/b%1.bin").arg(k), bigContent(k)));
        // The moves' target folder lies on another file system when one can be written (a move
        // there is a copy and a removal, with a moment between the two).
        m_crossesFileSystems =
            m_far->isValid() && QStorageInfo(m_far->path()).device() != QStorageInfo(client().path()).device();
        if (m_crossesFileSystems) {
            ASSERT_TRUE(QFile::link(m_far->path(), client().file(QStringLiteral("far"))));
        }
        QDir().mkpath(client().file(QStringLiteral("data")));
        ASSERT_EQ(cipherDbExec(client().file(QStringLiteral("data/KW.db")), kDbKey,
                               QStringLiteral("CREATE TABLE base(a INTEGER); INSERT INTO base VALUES(7);")),
                  QString());
    }

    // One run of the updater, ended at the kill point. True when it was ended there (a random
    // moment may come after the run has already gone past the step).
    bool runAndKill(const KillPoint &point)
    {
        const qsizetype before = client().log().size();
        QProcessEnvironment environment;
        if (!point.exact.isEmpty()) {
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZVN_KILLPOINT_LIBRARY));
            environment.insert(QStringLiteral("ZVN_KILL_POINT"), point.exact);
        }
        EXPECT_TRUE(client().startUpdater(environment));
        if (point.exact.isEmpty()) {
            const QString line = QString::fromUtf8(point.afterLine);
            EXPECT_TRUE(client().waitForLog([&](const QStringList &log) { return log.contains(line); }, 60000))
                << qPrintable(client().log().join(QLatin1Char('\n')));
            const int delay = int(QRandomGenerator::global()->bounded(point.maxDelayMs + 1));
            std::cout << "[          ] " << point.name << ": killed " << delay << " ms after " << point.afterLine
                      << std::endl;
            QThread::msleep(delay);
            const bool running = client().updaterRunning();
            client().killUpdater();
            return running;
        }
        EXPECT_TRUE(client().waitForUpdater(60000)) << qPrintable(client().log().join(QLatin1Char('\n')));
        return client().updaterExitStatus() == QProcess::CrashExit
               && client().log().mid(before).filter(QStringLiteral("TotalTickCount:")).isEmpty();
    }

    // Starts the updater without a kill and checks that the deployment is complete and whole.
    void completeAndCheck()
    {
        client().endPrograms();
        const qsizetype before = client().log().size();
        ASSERT_TRUE(client().startUpdater());
        ASSERT_TRUE(client().waitForUpdater(90000));
        const QStringList log = client().log().mid(before);
        // A random moment may have come only after an earlier run had completed the deployment:
        // this run then finds nothing to do.
        const bool deployedNow = log.contains(QStringLiteral("I014")) && log.contains(QStringLiteral("finished"));
        ASSERT_TRUE(deployedNow || log.contains(QStringLiteral("I016-在线，不需要更新")))
            << qPrintable(log.join(QLatin1Char('\n')));
        for (const QString &line : log)
            EXPECT_FALSE(line.contains(QLatin1String("-i=")) && !line.contains(QStringLiteral("已经存在"))) << qPrintable(line);

        for (int i = 0; i < kFiles; ++i)
            ASSERT_EQ(client().read(QStringLiteral("bench/") + filePath(i)), fileContent(i)) << qPrintable(filePath(i));
        EXPECT_FALSE(client().exists(QStringLiteral("old"))
                     && !QDir(client().file(QStringLiteral("old"))).isEmpty());
        for (int i = 1; i <= kSmallMoves; ++i) {
            EXPECT_EQ(client().read(QStringLiteral("moved/m%1.txt").arg(i)), QByteArray::number(i));
            EXPECT_FALSE(client().exists(QStringLiteral("mv/m%1.txt").arg(i)));
        }
        for (int k = 1; k <= kBigMoves; ++k) {
            EXPECT_TRUE(client().read(QStringLiteral("far/b%1.bin").arg(k)) == bigContent(k)) << k;
            EXPECT_FALSE(client().exists(QStringLiteral("big/b%1.bin").arg(k)));
        }
        const QString db = client().file(QStringLiteral("data/KW.db"));
        EXPECT_EQ(cipherDbColumn(db, kDbKey, QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        EXPECT_EQ(cipherDbColumn(db, kDbKey, QStringLiteral("SELECT count(*) || ' ' || sum(k) FROM scores")),
                  QStringList{QStringLiteral("%1 %2").arg(kRows).arg(kRows * (kRows + 1) / 2)});
        EXPECT_EQ(cipherDbColumn(db, kDbKey, QStringLiteral("SELECT a || '/' || ifnull(extra, '-') FROM base")),
                  QStringList{QStringLiteral("7/-")});
        EXPECT_EQ(client().read(QStringLiteral("update/updateNotes.cfg")), QByteArray("[patch]\r\nupdatecnt=1\r\npatch1=P3\r\n"))
            << "recorded once";
        EXPECT_TRUE(client().read(QStringLiteral("ZvnCntUpd.exe.cfg")).contains("Runned=2\r\n"));

        // Nothing half-done is left: no temporary copy, no staged entry, no patch folder, no journal.
        QStringList leftovers;
        QStringList roots{client().path()};
        if (m_crossesFileSystems)
            roots << m_far->path();
        for (const QString &root : roots) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext()) {
                const QString name = it.next();
                if (name.contains(QLatin1String(".zvn-copy-")) || name.endsWith(QLatin1String(".zvnpart"))
                    || name.endsWith(QLatin1String(".journal")) || name.endsWith(QLatin1String(".download")))
                    leftovers << name;
            }
        }
        EXPECT_EQ(leftovers, QStringList());
        EXPECT_FALSE(client().exists(QStringLiteral("update/P3")));
        EXPECT_TRUE(client().waitForMain(10000));
    }

    void killThenComplete(const QList<KillPoint> &points)
    {
        for (const KillPoint &point : points) {
            SCOPED_TRACE(point.name);
            const bool killed = runAndKill(point);
            if (!point.exact.isEmpty()) {
                EXPECT_TRUE(killed) << "the exact point was reached";
            }
            client().endPrograms();
        }
        completeAndCheck();
    }

    // Each scenario starts from a fresh client; the runs of one scenario share it.
    void scenarios(const QList<QList<KillPoint>> &all)
    {
        for (const QList<KillPoint> &points : all) {
            freshClient();
            if (HasFatalFailure())
                return;
            killThenComplete(points);
            if (HasFatalFailure())
                return;
        }
    }

    QTemporaryDir m_source;
    std::unique_ptr<QTemporaryDir> m_far;
    bool m_crossesFileSystems = false;
    ProbeSite probe;
    StandinProcess standin;
    std::unique_ptr<BuiltClient> m_client;
};

}  // namespace

// One kill at a random moment of each step, each on a fresh client.
TEST_F(KillTest, AtARandomMomentOfEachStep)
{
    scenarios({{randomly("extraction", "I008-关闭已经打开的进程", 600)},
               {randomly("copies", "I009", 800)},
               {randomly("moves", "I011", 300)},
               {randomly("database script", "I012", 400)}});
}

// Kills at exact points of the extraction and of the copies (a copied file takes its name in the
// client folder by a renaming), one after the other on one client; each count runs from the
// start of its own run.
TEST_F(KillTest, AtExactPointsOfTheExtractionAndTheCopies)
{
    scenarios({{exactly("as the 1,000th unpacked file takes its name", QStringLiteral("rename:.zvnpart:1000")),
                exactly("as the 1,200th copy takes its name", QStringLiteral("rename:/bench/:1200")),
                exactly("just after the next run's 300th copy took its name", QStringLiteral("rename+:/bench/:300"))}});
}

// Across file systems a move copies the file and then removes the source: the program ends
// right before the removal. (Within one file system a move is one renaming, ended before it.)
TEST_F(KillTest, BetweenTheTwoHalvesOfAMove)
{
    freshClient();
    if (!m_crossesFileSystems)
        std::cout << "[          ] no second file system: the moves are renamings" << std::endl;
    const QString point = m_crossesFileSystems ? QStringLiteral("unlink:/big/b2.bin:1") : QStringLiteral("rename:/big/b2.bin:1");
    killThenComplete({exactly("between the two halves of the second big move", point)});
}

// The commit of a script removes the database's rollback journal: the program ends right before
// it (the script's work is rolled back and the script runs again) and right after it (the script
// is not run again: a second run would fail on its primary key). Then right after the record of
// the patch took its name: the next start finds the patch recorded and completes the steps
// after the record.
TEST_F(KillTest, AroundTheCommitOfTheScriptAndTheRecordOfThePatch)
{
    scenarios({{exactly("right before the script's commit", QStringLiteral("unlink:KW.db-journal:1"))},
               {exactly("right after the script's commit", QStringLiteral("unlink+:KW.db-journal:1"))},
               {exactly("right after the record of the patch", QStringLiteral("rename+:updateNotes.cfg:1"))}});
}

TEST_F(KillTest, SeveralTimesInARow)
{
    scenarios({{exactly("extraction", QStringLiteral("rename:.zvnpart:300")),
                exactly("copies", QStringLiteral("rename:/bench/:700")),
                exactly("copies again", QStringLiteral("rename:/bench/:500")),
                exactly("deletes", QStringLiteral("unlink:/old/o7.txt:1")),
                exactly("moves", QStringLiteral("rename:/mv/m4.txt:1")),
                exactly("script", QStringLiteral("unlink:KW.db-journal:1"))}});
}
