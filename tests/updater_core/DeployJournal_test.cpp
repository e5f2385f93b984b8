// The journal of a deployment on its own: what a later try learns from an earlier one. Each
// "try" is a journal object of its own, as each start of the updater makes one.
#include "tests/support/ZipFixture.h"
#include "updater/core/DeployJournal.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvn::upd;

namespace {

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(zvntest::writeTestFile(archive, QByteArray("PK archive bytes").repeated(1000)));
    }
    DeployJournal nextTry() const { return DeployJournal(journal, archive); }

    QTemporaryDir dir;
    QString archive = dir.path() + QStringLiteral("/p1.zip");
    QString journal = dir.path() + QStringLiteral("/p1.journal");
    QString database = dir.path() + QStringLiteral("/KW.db");
};

}  // namespace

TEST_F(JournalTest, ALaterTrySkipsWhatWasDoneAndRedoesWhatWasUnderWay)
{
    {
        DeployJournal first = nextTry();
        EXPECT_EQ(first.state(DeployStep::Copy, 1), EntryState::New);
        EXPECT_FALSE(QFile::exists(journal)) << "nothing is written before the first entry";
        first.begin(DeployStep::Copy, 1, false);
        first.begin(DeployStep::Copy, 2, false);
        first.begin(DeployStep::Delete, 1, true);
        // the program ends here
    }
    {
        DeployJournal second = nextTry();
        EXPECT_EQ(second.state(DeployStep::Copy, 1), EntryState::Done);
        EXPECT_EQ(second.state(DeployStep::Copy, 2), EntryState::Done);
        EXPECT_EQ(second.state(DeployStep::Delete, 1), EntryState::Interrupted);
        EXPECT_EQ(second.state(DeployStep::Delete, 2), EntryState::New);
        EXPECT_EQ(second.state(DeployStep::Move, 1), EntryState::New);
        second.begin(DeployStep::Delete, 1, true);
        second.begin(DeployStep::Move, 1, true);
        second.fail(DeployStep::Move, 1);  // a failed step: carried out afresh next time
    }
    {
        DeployJournal third = nextTry();
        EXPECT_EQ(third.state(DeployStep::Delete, 1), EntryState::Done);
        EXPECT_EQ(third.state(DeployStep::Move, 1), EntryState::New);
        EXPECT_EQ(third.state(DeployStep::Script, 1), EntryState::New);
        EXPECT_EQ(third.interruptedRecord(), 0);
        third.begin(DeployStep::Move, 1, true);
        third.begin(DeployStep::Record, 7, true);
    }
    {
        DeployJournal fourth = nextTry();
        EXPECT_EQ(fourth.state(DeployStep::Script, 9), EntryState::Done);
        EXPECT_EQ(fourth.interruptedRecord(), 7);
        fourth.remove();
        EXPECT_FALSE(QFile::exists(journal));
    }
    EXPECT_EQ(nextTry().state(DeployStep::Copy, 1), EntryState::New);
}

TEST_F(JournalTest, AnotherArchiveOrACutRecordIsNoProgress)
{
    {
        DeployJournal first = nextTry();
        first.begin(DeployStep::Copy, 1, false);
        first.begin(DeployStep::Copy, 2, false);
    }
    // A record cut short by the end of the program counts for nothing.
    {
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("begin delete 1");
    }
    EXPECT_EQ(nextTry().state(DeployStep::Copy, 1), EntryState::Done);
    EXPECT_EQ(nextTry().state(DeployStep::Copy, 2), EntryState::Interrupted);
    EXPECT_EQ(nextTry().state(DeployStep::Delete, 1), EntryState::New);

    // The archive was replaced by another one of the same name: its patch starts afresh.
    ASSERT_TRUE(zvntest::writeTestFile(archive, QByteArray("PK another archive").repeated(1000)));
    EXPECT_EQ(nextTry().state(DeployStep::Copy, 1), EntryState::New);
    EXPECT_FALSE(QFile::exists(journal));
}

// A script's transaction has committed exactly when the journal saw it about to commit in mode
// "delete" and no rollback journal is left beside the database; a new attempt at the script
// forgets what an earlier attempt did.
TEST_F(JournalTest, ScriptsCommittedInDeleteModeAreKnown)
{
    {
        DeployJournal first = nextTry();
        first.begin(DeployStep::Script, 1, false);
        first.committing(1, QStringLiteral("delete"));
        first.begin(DeployStep::Script, 2, false);
        first.committing(2, QStringLiteral("wal"));
    }
    {
        const DeployJournal second = nextTry();
        EXPECT_TRUE(second.scriptCommitted(1, database));
        EXPECT_FALSE(second.scriptCommitted(2, database)) << "in WAL mode the journal cannot tell";
        EXPECT_FALSE(second.scriptCommitted(3, database));
        ASSERT_TRUE(zvntest::writeTestFile(database + QStringLiteral("-journal"), QByteArray(512, 'j')));
        EXPECT_FALSE(second.scriptCommitted(1, database)) << "a rollback journal is left: not committed";
        QFile::remove(database + QStringLiteral("-journal"));
    }
    {
        DeployJournal third = nextTry();
        third.begin(DeployStep::Script, 1, false);
    }
    EXPECT_FALSE(nextTry().scriptCommitted(1, database));
}
