// Upgrade scripts against the encrypted client database: the line rules, one transaction per
// script, the tolerated "already there" errors and the failures.
#include "common/Error.h"
#include "common/UpdaterConfig.h"
#include "tests/support/CipherDb.h"
#include "tests/support/TempClient.h"
#include "tests/support/ZipFixture.h"
#include "updater/core/SqlScript.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace zvntest;
using zvn::upd::fExecSqlScript;

namespace {

const QByteArray kKey = QByteArray(zvn::build::kDatabaseKey);

class SqlScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvn::upd::resetUpdaterGlobals();
        zvn::gCfg().debug = 1;
        db = client.file(QStringLiteral("data/KW.db"));
        ASSERT_TRUE(QDir().mkpath(client.file(QStringLiteral("data"))));
        ASSERT_EQ(cipherDbExec(db, kKey, QStringLiteral("CREATE TABLE t(v TEXT);")), QString());
    }
    void TearDown() override { zvn::upd::resetUpdaterGlobals(); }

    // Writes the script (UTF-8, no byte-order mark unless the bytes carry one) and runs it.
    bool run(const QByteArray &bytes, const QString &name = QStringLiteral("s.sql"))
    {
        const QString path = client.file(QStringLiteral("update/p/") + name);
        EXPECT_TRUE(writeTestFile(path, bytes));
        failureText.clear();
        return fExecSqlScript(path, {}, &failureText);
    }
    QStringList values() { return cipherDbColumn(db, kKey, QStringLiteral("SELECT v FROM t ORDER BY rowid")); }
    QStringList tables()
    {
        return cipherDbColumn(db, kKey, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    }

    TempClient client;
    QString failureText;
    QString db;
};

TEST_F(SqlScriptTest, DatabasePathIsInTheClientFolder)
{
    EXPECT_EQ(zvn::upd::fClientDatabasePath(), client.path() + QStringLiteral("data/KW.db"));
}

struct LineCase {
    const char *what;
    const char *script;
    bool result;
    QStringList rows;
};

// The line rules: what is a block, what runs, what is dropped.
TEST_F(SqlScriptTest, LineRules)
{
    const LineCase cases[] = {
        {"one block", "INSERT INTO t VALUES('a')\r\ngo\r\n", true, {"a"}},
        {"terminating semicolon optional", "INSERT INTO t VALUES('a');\ngo\nINSERT INTO t VALUES('b')\ngo\n", true, {"a", "b"}},
        {"lines after the last separator never run", "INSERT INTO t VALUES('a')\ngo\nINSERT INTO t VALUES('b')\n", true, {"a"}},
        {"no separator at all", "INSERT INTO t VALUES('a')\n", true, {}},
        {"separator in any case, with blanks and tabs", "INSERT INTO t VALUES('a')\n  GO \t\nINSERT INTO t VALUES('b')\n\tgO\r\n", true, {"a", "b"}},
        {"lines trimmed, blank lines inside a block", "\t  INSERT INTO t\r\n\r\n   VALUES('a')   \r\ngo", true, {"a"}},
        {"bare CR line ends", "INSERT INTO t VALUES('a')\rgo\rINSERT INTO t VALUES('b')\rgo\r", true, {"a", "b"}},
        {"comment line dropped with SQL on it", "INSERT INTO t VALUES('x') /* old */\nINSERT INTO t VALUES('a')\ngo\n", true, {"a"}},
        {"comment markers in reverse order still a comment line", "*/ INSERT INTO t VALUES('x') /*\nINSERT INTO t VALUES('a')\ngo\n", true, {"a"}},
        {"multi-line comment goes to SQLite", "/* first\nINSERT INTO t VALUES('x')\n*/\nINSERT INTO t VALUES('a')\ngo\n", true, {"a"}},
        {"two statements in one block: only the first", "INSERT INTO t VALUES('a'); INSERT INTO t VALUES('b');\nINSERT INTO t VALUES('c')\ngo\n", true, {"a"}},
        {"go; is no separator and breaks the next block", "INSERT INTO t VALUES('a')\ngo\ngo;\nINSERT INTO t VALUES('b')\ngo\n", false, {}},
        {"separator as first line: empty block", "go\nINSERT INTO t VALUES('a')\ngo\n", false, {}},
        {"two separators in a row: empty block", "INSERT INTO t VALUES('a')\ngo\n\ngo\n", false, {}},
        {"block of only a comment is empty", "INSERT INTO t VALUES('a')\ngo\n-- nothing\ngo\n", false, {}},
        {"a query block fails", "INSERT INTO t VALUES('a')\ngo\nSELECT v FROM t\ngo\n", false, {}},
        {"a query that finds no row is no failure", "SELECT v FROM t WHERE 0\ngo\nINSERT INTO t VALUES('a')\ngo\n", true, {"a"}},
        {"goto is not a separator", "INSERT INTO t VALUES('goto')\ngo\n", true, {"goto"}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(cipherDbExec(db, kKey, QStringLiteral("DELETE FROM t;")), QString());
        EXPECT_EQ(run(QByteArray(c.script)), c.result);
        EXPECT_EQ(values(), c.rows);
    }
}

// A failing block in the middle undoes everything the script did before it, schema included,
// and the window's status line shows SQLite's message with the block.
TEST_F(SqlScriptTest, FailingBlockRollsBackTheWholeScript)
{
    const QByteArray script = "CREATE TABLE n(x INTEGER)\ngo\n"
                              "INSERT INTO t VALUES('a')\ngo\n"
                              "ALTER TABLE t ADD COLUMN extra TEXT\ngo\n"
                              "INSERT INTO missing VALUES(1)\ngo\n"
                              "INSERT INTO t VALUES('z')\ngo\n";
    EXPECT_FALSE(run(script));
    EXPECT_EQ(values(), QStringList{});
    EXPECT_EQ(tables(), QStringList{"t"});
    EXPECT_EQ(cipherDbQuery(db, kKey, QStringLiteral("PRAGMA table_info(t)")).size(), 1);
    EXPECT_TRUE(failureText.contains(QStringLiteral("no such table: missing"))) << failureText.toStdString();
    EXPECT_TRUE(failureText.contains(QStringLiteral("INSERT INTO missing VALUES(1)"))) << failureText.toStdString();

    // The database is left usable: the corrected script runs.
    EXPECT_TRUE(run("CREATE TABLE n(x INTEGER)\ngo\nINSERT INTO t VALUES('a')\ngo\n"));
    EXPECT_EQ(values(), QStringList{"a"});
}

// Scripts run again over changes already made: an existing column or object is logged and
// passed over, the rest of the script still runs and commits.
TEST_F(SqlScriptTest, ReRunToleratesExistingColumnsAndObjects)
{
    const QByteArray addColumn = "ALTER TABLE t ADD COLUMN note TEXT\ngo\nINSERT INTO t(v, note) VALUES('a', 'n')\ngo\n";
    const QByteArray create = "CREATE TABLE lesson(id INTEGER PRIMARY KEY, title TEXT)\ngo\n"
                              "CREATE INDEX lesson_title ON lesson(title)\ngo\n"
                              "CREATE VIEW lesson_v AS SELECT title FROM lesson\ngo\n"
                              "CREATE TRIGGER lesson_tr AFTER INSERT ON lesson BEGIN SELECT 1; END\ngo\n"
                              "INSERT INTO t(v) VALUES('b')\ngo\n";
    ASSERT_TRUE(run(addColumn));
    ASSERT_TRUE(run(create)) << failureText.toStdString();
    EXPECT_TRUE(client.logLines().isEmpty());

    EXPECT_TRUE(run(addColumn));
    EXPECT_EQ(client.logLines(), QStringList{"字段已存在"});
    EXPECT_TRUE(run(create));
    EXPECT_EQ(client.logLines(), (QStringList{"字段已存在", "表已存在", "表已存在", "表已存在", "表已存在"}));
    EXPECT_EQ(cipherDbColumn(db, kKey, QStringLiteral("SELECT v || ':' || ifnull(note, '') FROM t ORDER BY rowid")),
              (QStringList{"a:n", "b:", "a:n", "b:"}));
}

// Only SQLite's own message decides: a statement that fails for another reason is not passed
// over because its text happens to hold the tolerated words.
TEST_F(SqlScriptTest, ToleratedWordsInTheStatementTextDoNotHideAFailure)
{
    EXPECT_FALSE(run("INSERT INTO t VALUES('a')\ngo\nINSERT INTO missing VALUES('already exists')\ngo\n"));
    EXPECT_FALSE(run("INSERT INTO missing VALUES('duplicate column name')\ngo\n"));
    EXPECT_EQ(values(), QStringList{});
    EXPECT_TRUE(client.logLines().isEmpty());
}

// Script encodings: a byte-order mark selects UTF-8 or UTF-16 (either byte order); without one
// the ANSI code page applies. Non-ASCII text reaches the database as proper text.
TEST_F(SqlScriptTest, ScriptEncodings)
{
    const QString text = QStringLiteral("INSERT INTO t VALUES('听说练习')\r\ngo\r\n");
    struct Enc {
        const char *what;
        QByteArray bytes;
    };
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    const Enc encodings[] = {
        {"UTF-16 LE with BOM", QByteArray("\xFF\xFE", 2) + QByteArray(le.encode(text))},
        {"UTF-16 BE with BOM", QByteArray("\xFE\xFF", 2) + QByteArray(be.encode(text))},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"ANSI (UTF-8 here)", text.toUtf8()},
    };
    for (const Enc &e : encodings) {
        SCOPED_TRACE(e.what);
        ASSERT_EQ(cipherDbExec(db, kKey, QStringLiteral("DELETE FROM t;")), QString());
        EXPECT_TRUE(run(e.bytes));
        EXPECT_EQ(values(), QStringList{QStringLiteral("听说练习")});
    }
}

TEST_F(SqlScriptTest, MissingScriptOrDatabase)
{
    EXPECT_FALSE(fExecSqlScript(client.file(QStringLiteral("update/p/none.sql"))));
    EXPECT_TRUE(client.logLines().isEmpty());

    // No database: "E000", and no empty database is created in its place.
    ASSERT_TRUE(QFile::remove(db));
    EXPECT_FALSE(run("INSERT INTO t VALUES('a')\ngo\n"));
    EXPECT_EQ(client.logLines(), QStringList{"E000"});
    EXPECT_FALSE(QFile::exists(db));
}

// A database made with another key cannot be read: the first block fails, nothing changes.
TEST_F(SqlScriptTest, WrongKeyFails)
{
    ASSERT_TRUE(QFile::remove(db));
    QByteArray otherKey = kKey;
    otherKey[0] = otherKey[0] == 'x' ? 'y' : 'x';
    ASSERT_EQ(cipherDbExec(db, otherKey, QStringLiteral("CREATE TABLE t(v TEXT);")), QString());

    EXPECT_FALSE(run("INSERT INTO t VALUES('a')\ngo\n"));
    EXPECT_FALSE(failureText.isEmpty());
    EXPECT_EQ(cipherDbColumn(db, otherKey, QStringLiteral("SELECT count(*) FROM t")), QStringList{"0"});
}

// Another connection holding a write lock: no busy wait, the script fails and rolls back.
TEST_F(SqlScriptTest, LockedDatabaseFails)
{
    CipherDbConnection holder(db, kKey);
    ASSERT_EQ(holder.exec(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO t VALUES('held');")), QString());

    EXPECT_FALSE(run("INSERT INTO t VALUES('a')\ngo\n"));
    EXPECT_TRUE(failureText.contains(QStringLiteral("locked"))) << failureText.toStdString();

    ASSERT_EQ(holder.exec(QStringLiteral("ROLLBACK;")), QString());
    EXPECT_TRUE(run("INSERT INTO t VALUES('a')\ngo\n"));
    EXPECT_EQ(values(), QStringList{"a"});
}

// The split into blocks alone, as the runner uses it: which text each block holds and which
// line ends it.
TEST(SqlScriptBlocks, SplitIntoBlocks)
{
    using zvn::upd::fSplitScriptBlocks;
    using zvn::upd::ScriptBlock;
    const struct Case {
        const char *what;
        QStringList lines;
        std::vector<std::pair<QString, qsizetype>> blocks;
    } cases[] = {
        {"no separator: nothing runs", {"CREATE TABLE a(x)", ""}, {}},
        {"lines trimmed and joined with CR LF", {" \tINSERT INTO t", "VALUES(1) \x01", "GO"},
         {{"INSERT INTO t\r\nVALUES(1)\r\n", 2}}},
        {"empty lines stay in the block", {"", "x", " go "}, {{"\r\nx\r\n", 2}}},
        {"comment lines dropped with their SQL", {"/* c */ DROP TABLE t", "x /*", "*/", "go"},
         {{"x /*\r\n*/\r\n", 3}}},
        {"empty blocks", {"go", "Go"}, {{"", 0}, {"", 1}}},
        {"go; is a line of the next block", {"a", "go;", "gO"}, {{"a\r\ngo;\r\n", 2}}},
        {"lines after the last separator form no block", {"a", "go", "b"}, {{"a\r\n", 1}}},
    };
    for (const Case &c : cases) {
        const std::vector<ScriptBlock> blocks = fSplitScriptBlocks(c.lines);
        std::vector<std::pair<QString, qsizetype>> got;
        for (const ScriptBlock &b : blocks)
            got.emplace_back(b.text, b.separatorLine);
        EXPECT_EQ(got, c.blocks) << c.what;
    }
}

}  // namespace
