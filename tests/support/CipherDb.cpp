/*
 * Opens SQLCipher databases with a key and runs SQL on them, returning errors as text rather than
 * failing. openKeyed opens the file and applies the key before any statement. The free functions
 * open, run and close the database on each call. CipherDbConnection keeps one connection for its
 * life and reports a failed open from every exec.
 */
#include "tests/support/CipherDb.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace zvntest {

namespace {

sqlite3 *openKeyed(const QString &dbPath, const QByteArray &key, QString *error)
{
    sqlite3 *db = nullptr;
    // sqlite3_open can hand back a handle even when it fails, so the message is read from db and
    // the handle closed.
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    // The key must come before the first statement; a wrong key only shows once a statement reads
    // the file.
    sqlite3_key(db, key.constData(), static_cast<int>(key.size()));
    return db;
}

}  // namespace

CipherDbConnection::CipherDbConnection(const QString &dbPath, const QByteArray &key)
    : m_db(openKeyed(dbPath, key, &m_openError))
{
}

CipherDbConnection::~CipherDbConnection()
{
    if (m_db)
        sqlite3_close(m_db);
}

QString CipherDbConnection::exec(const QString &sql)
{
    // A failed open is reported again from each call.
    if (!m_db)
        return m_openError;
    char *message = nullptr;
    QString error;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? QString::fromUtf8(message) : QStringLiteral("sqlite3_exec failed");
        sqlite3_free(message);
    }
    return error;
}

QString cipherDbExec(const QString &dbPath, const QByteArray &key, const QString &sql)
{
    QString error;
    sqlite3 *db = openKeyed(dbPath, key, &error);
    if (!db)
        return error;
    char *message = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? QString::fromUtf8(message) : QStringLiteral("sqlite3_exec failed");
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

QList<QStringList> cipherDbQuery(const QString &dbPath, const QByteArray &key, const QString &sql)
{
    QString error;
    QList<QStringList> rows;
    sqlite3 *db = openKeyed(dbPath, key, &error);
    if (!db)
        return {{QStringLiteral("<error>"), error}};
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement of sql is prepared, since the tail pointer is not asked for.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        rows = {{QStringLiteral("<error>"), QString::fromUtf8(sqlite3_errmsg(db))}};
        sqlite3_close(db);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                row.append(QStringLiteral("<null>"));
            else
                row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
        }
        rows.append(row);
    }
    // Any stop other than SQLITE_DONE discards the rows already read and leaves the single error
    // row.
    if (rc != SQLITE_DONE)
        rows = {{QStringLiteral("<error>"), QString::fromUtf8(sqlite3_errmsg(db))}};
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

QStringList cipherDbColumn(const QString &dbPath, const QByteArray &key, const QString &sql)
{
    QStringList column;
    for (const QStringList &row : cipherDbQuery(dbPath, key, sql))
        column.append(row.isEmpty() ? QString() : row.first());
    return column;
}

}  // namespace zvntest
