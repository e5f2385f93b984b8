/*
 * Wraps one SQLCipher connection for the patch builder: open sets the key and proves it by reading
 * the schema, then exec runs whole scripts inside one transaction and query returns one
 * statement's result as text. Failures leave their message in m_error instead of throwing. After a
 * failed open, m_db is null, so exec and query return false. decodeSqlFile needs no connection and
 * turns script file bytes into text for exec.
 */
#include "tools/patch_builder/ClientDb.h"

#include <QFile>
#include <QStringDecoder>

#include <sqlcipher/sqlite3.h>

namespace zvn::patch {

// Closes only a connection that open left in place; a failed open has already closed it and
// cleared m_db.
ClientDb::~ClientDb()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool ClientDb::open(const QString &path, const QByteArray &key, bool create)
{
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // SQLite usually hands back a handle even when opening fails, so the message is read from it
    // and it is then closed. Without the create flag, a missing file fails here.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // SQLCipher applies the key lazily, so this call alone cannot reveal a wrong key; the schema
    // read below is the first access that must decrypt a page.
    sqlite3_key(m_db, key.constData(), static_cast<int>(key.size()));
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = QStringLiteral("cannot read %1 with this key: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    return true;
}

bool ClientDb::exec(const QString &sql)
{
    if (!m_db)
        return false;
    // The newline before ";COMMIT" ends a trailing "--" comment in the script, and the ";" ends a
    // last statement written without one.
    const QByteArray text = "BEGIN;\n" + sql.toUtf8() + "\n;COMMIT;";
    char *message = nullptr;
    if (sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        m_error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_free(message);
        // Undoes the statements that already ran; without it the transaction would stay open and
        // the BEGIN of the next exec would fail.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

bool ClientDb::query(const QString &sql, QStringList *columns, QList<QStringList> *rows)
{
    if (!m_db)
        return false;
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement of sql is prepared. Text with no statement, such as only a comment,
    // succeeds with a null stmt, which is reported as "no SQL statement" when no error code is
    // set.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
        m_error = stmt ? QString::fromUtf8(sqlite3_errmsg(m_db))
                       : (sqlite3_errcode(m_db) != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                                             : QStringLiteral("no SQL statement"));
        sqlite3_finalize(stmt);
        return false;
    }
    // columns and rows must be non-null. Both are cleared before filling, so after a step error
    // rows still holds the rows read up to it.
    const int count = sqlite3_column_count(stmt);
    columns->clear();
    for (int c = 0; c < count; ++c)
        columns->append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    rows->clear();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < count; ++c)
            row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c))));
        rows->append(row);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_finalize(stmt);
    return ok;
}

QString ClientDb::decodeSqlFile(const QByteArray &bytes)
{
    // The byte-order marks are tested in turn and stripped before decoding; UTF-8 is the fallback
    // for text without any mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    return QString::fromUtf8(bytes);
}

}  // namespace zvn::patch
