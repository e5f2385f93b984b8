#include "updater/core/SqlScript.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/TextFile.h"
#include "common/UpdateLog.h"
#include "platform/Files.h"
#include "zvn_build_settings.h"

#include <QStringList>

#include <sqlcipher/sqlite3.h>

#include <memory>
#include <optional>

namespace zvn::upd {

namespace {

static_assert(sizeof(zvn::build::kDatabaseKey) - 1 == 4, "the database key has four characters");

struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// A failed SQLite call: SQLite's code and message, and the full text shown to the user (the
// message and the statement text).
struct SqlFailure {
    int code = SQLITE_ERROR;
    QString sqliteMessage;
    QString text;
};

SqlFailure makeFailure(int code, const QString &sqliteMessage, const QString &statement)
{
    QString shown = statement;
    while (shown.endsWith(QLatin1Char('\n')) || shown.endsWith(QLatin1Char('\r')))
        shown.chop(1);
    SqlFailure f;
    f.code = code;
    f.sqliteMessage = sqliteMessage;
    f.text = QStringLiteral("Error executing SQL.\r\nError [%1]: %2.\r\n\"%3\"")
                 .arg(code)
                 .arg(sqliteMessage, shown);
    return f;
}

SqlFailure lastFailure(sqlite3 *db, int code, const QString &statement)
{
    return makeFailure(code, QString::fromUtf8(sqlite3_errmsg(db)), statement);
}

// Runs a statement that returns no rows (BEGIN, COMMIT, ROLLBACK).
std::optional<SqlFailure> execSimple(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return std::nullopt;
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return makeFailure(rc, text, QString::fromLatin1(sql));
}

struct StmtFinalizer {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};

// One block: the first statement of its text is prepared and stepped once; it must finish
// without a row. An empty block and a query both count as failures.
std::optional<SqlFailure> execBlock(sqlite3 *db, const QString &block)
{
    const QByteArray sql = block.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &raw, &tail);
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(raw);
    if (rc != SQLITE_OK)
        return lastFailure(db, rc, block);
    if (!stmt)
        return makeFailure(SQLITE_MISUSE, QStringLiteral("the block holds no SQL statement"), block);

    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc == SQLITE_ROW) {
        sqlite3_reset(stmt.get());
        return makeFailure(SQLITE_MISUSE, QStringLiteral("the statement returned rows"), block);
    }
    SqlFailure failure = lastFailure(db, rc, block);
    sqlite3_reset(stmt.get());
    return failure;
}

// The connection's rollback-journal mode in lower case ("delete", "wal", ...), empty when it
// cannot be read.
QString journalMode(sqlite3 *db)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &raw, nullptr) != SQLITE_OK)
        return QString();
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt(raw);
    if (!stmt || sqlite3_step(stmt.get()) != SQLITE_ROW)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 0))).toLower();
}

// Blanks and control characters (code 32 and below, and DEL) at both ends go.
QString trimLine(const QString &line)
{
    auto isTrimmed = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; };
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isTrimmed(line.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

}  // namespace

std::vector<ScriptBlock> fSplitScriptBlocks(const QStringList &lines)
{
    std::vector<ScriptBlock> blocks;
    QString collected;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = trimLine(lines.at(i));
        if (line.contains(QLatin1String("/*")) && line.contains(QLatin1String("*/"))) {
            // a comment line, dropped with anything else on it
        } else if (line.compare(QLatin1String("go"), Qt::CaseInsensitive) == 0) {
            blocks.push_back(ScriptBlock{collected, i});
            collected.clear();
        } else {
            collected += line;
            collected += QLatin1String("\r\n");
        }
    }
    return blocks;
}

QString fClientDatabasePath()
{
    return zvn::clientFolder() + QStringLiteral("data/KW.db");
}

bool fExecSqlScript(const QString &scriptPath, const Pump &pump, QString *failureText,
                    const std::function<void(const QString &journalMode)> &beforeCommit)
{
    if (!platform::fileExists(scriptPath))
        return false;

    // The database is opened for reading and writing but never created: a missing file is not
    // the client's database.
    sqlite3 *rawDb = nullptr;
    const QByteArray dbPath = platform::resolvePath(fClientDatabasePath()).toUtf8();
    const int openRc = sqlite3_open_v2(dbPath.constData(), &rawDb, SQLITE_OPEN_READWRITE, nullptr);
    DbHandle db(rawDb);
    if (openRc != SQLITE_OK || !db) {
        db.reset();
        pWriteLog(QStringLiteral("E000"));
        return false;
    }
    sqlite3_key(db.get(), zvn::build::kDatabaseKey, 4);

    const std::optional<QByteArray> bytes = platform::readFile(scriptPath);
    if (!bytes)
        throw Error(QStringLiteral("Cannot read the script %1").arg(scriptPath));
    const QStringList lines = fSplitLines(decodeTextFile(*bytes).text);

    if (std::optional<SqlFailure> failure = execSimple(db.get(), "BEGIN TRANSACTION"))
        throw Error(failure->text);

    // The window is kept alive after every line of the script, as the lines are worked through:
    // the lines a block was collected from, then its separator line once the block has run.
    std::optional<SqlFailure> failure;
    qsizetype line = 0;
    for (const ScriptBlock &block : fSplitScriptBlocks(lines)) {
        for (; line < block.separatorLine; ++line)
            pumpEvents(pump);
        failure = execBlock(db.get(), block.text);
        if (failure) {
            // Only SQLite's own message decides whether the change is already there: the
            // statement text may well hold the same words.
            if (failure->sqliteMessage.contains(QLatin1String("duplicate column name"))) {
                pWriteLog(QStringLiteral("字段已存在"));
                failure.reset();
            } else if (failure->sqliteMessage.contains(QLatin1String("already exists"))) {
                pWriteLog(QStringLiteral("表已存在"));
                failure.reset();
            }
        }
        pumpEvents(pump);
        ++line;
        if (failure)
            break;
    }
    if (!failure) {
        // Lines after the last separator line: collected, never run.
        for (; line < lines.size(); ++line)
            pumpEvents(pump);
        if (beforeCommit)
            beforeCommit(journalMode(db.get()));
        failure = execSimple(db.get(), "COMMIT");
        if (!failure)
            return true;
    }

    execSimple(db.get(), "ROLLBACK");
    if (failureText)
        *failureText = failure->text;
    return false;
}

}  // namespace zvn::upd
