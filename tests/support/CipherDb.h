// Encrypted client databases for tests, opened with the same library and key call as the
// updater.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace zvntest {

// Creates (or opens) the database with the key and runs the SQL text (several statements
// allowed). Returns an empty text on success, else SQLite's message.
QString cipherDbExec(const QString &dbPath, const QByteArray &key, const QString &sql);

// Rows of a query, each a list of column texts (NULL as "<null>"). On failure the single row
// {"<error>", message}.
QList<QStringList> cipherDbQuery(const QString &dbPath, const QByteArray &key, const QString &sql);

// The first column of every row, as a list (handy for one-column queries).
QStringList cipherDbColumn(const QString &dbPath, const QByteArray &key, const QString &sql);

// A keyed connection kept open, e.g. to hold a lock while the code under test runs.
class CipherDbConnection {
public:
    CipherDbConnection(const QString &dbPath, const QByteArray &key);
    ~CipherDbConnection();
    CipherDbConnection(const CipherDbConnection &) = delete;
    CipherDbConnection &operator=(const CipherDbConnection &) = delete;
    // Runs SQL text; an empty text on success, else SQLite's message.
    QString exec(const QString &sql);

private:
    sqlite3 *m_db = nullptr;
    QString m_openError;
};

}  // namespace zvntest
