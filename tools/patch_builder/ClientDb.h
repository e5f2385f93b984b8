// Encrypted client databases for the maker: create one with a schema, run SQL on it, read it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace zvn::patch {

class ClientDb {
public:
    ClientDb() = default;
    ~ClientDb();
    ClientDb(const ClientDb &) = delete;
    ClientDb &operator=(const ClientDb &) = delete;

    // Opens the database with the key; create allows a new file. The key is checked by
    // reading the schema: a database made with another key fails here.
    bool open(const QString &path, const QByteArray &key, bool create);
    // Runs SQL text (any number of statements) in one transaction.
    bool exec(const QString &sql);
    // Runs a query; column names and rows (NULL shown as an empty text).
    bool query(const QString &sql, QStringList *columns, QList<QStringList> *rows);
    QString error() const { return m_error; }

    // SQL file text: a byte-order mark selects UTF-8 or UTF-16, otherwise UTF-8.
    static QString decodeSqlFile(const QByteArray &bytes);

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

}  // namespace zvn::patch
