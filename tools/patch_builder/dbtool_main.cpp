// zvn_dbtool: creates, changes and reads encrypted client databases (data/KW.db) with the
// build's database key, for demonstrations and for preparing test clients.
#include "tools/patch_builder/ClientDb.h"
#include "zvn_build_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    // Every diagnostic goes to stderr, so stdout carries only query rows.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zvn_dbtool"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates, changes and reads an encrypted client database with the build's database key.\n"
        "\n"
        "Steps run in this order: --sql files, then --exec texts, then --query texts. Each --sql\n"
        "file and each --exec text runs in its own transaction (any number of statements; a\n"
        "byte-order mark selects UTF-8 or UTF-16, otherwise UTF-8). Query results are printed one\n"
        "row a line, columns separated by \"|\".\n"
        "\n"
        "Examples:\n"
        "  zvn_dbtool --create client/data/KW.db --sql init.sql\n"
        "  zvn_dbtool --db client/data/KW.db --query \"SELECT name FROM sqlite_master\""));
    parser.addHelpOption();
    const QCommandLineOption createOption(QStringLiteral("create"),
        QStringLiteral("Create a new database (refused when the file exists)."), QStringLiteral("file"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Open an existing database."),
        QStringLiteral("file"));
    const QCommandLineOption sqlOption(QStringLiteral("sql"), QStringLiteral("Run the SQL file (repeatable)."),
        QStringLiteral("file"));
    const QCommandLineOption execOption(QStringLiteral("exec"), QStringLiteral("Run the SQL text (repeatable)."),
        QStringLiteral("sql"));
    const QCommandLineOption queryOption(QStringLiteral("query"),
        QStringLiteral("Print the rows of a query (repeatable)."), QStringLiteral("sql"));
    const QCommandLineOption headerOption(QStringLiteral("header"), QStringLiteral("Print column names first."));
    const QCommandLineOption keyOption(QStringLiteral("key"),
        QStringLiteral("Database key (default: the build's database key)."), QStringLiteral("text"));
    parser.addOptions({createOption, dbOption, sqlOption, execOption, queryOption, headerOption, keyOption});
    // process prints help and exits by itself, and ends the program on an unknown option or a
    // missing option value.
    parser.process(app);

    // Equal isSet results mean both options were given or neither was; exactly one of --create and
    // --db is required.
    if (parser.isSet(createOption) == parser.isSet(dbOption)) {
        printErr(QStringLiteral("Give either --create FILE or --db FILE (see --help)."));
        return 2;
    }
    const bool create = parser.isSet(createOption);
    const QString path = create ? parser.value(createOption) : parser.value(dbOption);
    // QFileInfo::exists is also true for a folder, so --create refuses any existing path. --db
    // needs a regular file (isFile), so a folder path fails both ways.
    if (create && QFileInfo::exists(path)) {
        printErr(QStringLiteral("error: %1 exists already; remove it first or use --db.").arg(path));
        return 1;
    }
    if (!create && !QFileInfo(path).isFile()) {
        printErr(QStringLiteral("error: %1 does not exist.").arg(path));
        return 1;
    }
    if (create)
        QDir().mkpath(QFileInfo(path).absolutePath());

    const QByteArray key = parser.isSet(keyOption) ? parser.value(keyOption).toUtf8()
                                                   : QByteArray(zvn::build::kDatabaseKey);
    // status 0 means success and 1 means a failed step. Once it is non-zero, each later loop
    // breaks at its top, so a failed open or any failed step skips every step after it.
    int status = 0;
    {
        // db lives only inside this block, so it is destroyed before the file removal below.
        zvn::patch::ClientDb db;
        if (!db.open(path, key, create)) {
            printErr(QStringLiteral("error: ") + db.error());
            status = 1;
        }
        for (const QString &file : parser.values(sqlOption)) {
            if (status != 0)
                break;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                printErr(QStringLiteral("error: cannot read %1").arg(file));
                status = 1;
            } else if (!db.exec(zvn::patch::ClientDb::decodeSqlFile(f.readAll()))) {
                printErr(QStringLiteral("error: %1: %2").arg(file, db.error()));
                status = 1;
            }
        }
        for (const QString &sql : parser.values(execOption)) {
            if (status != 0)
                break;
            if (!db.exec(sql)) {
                printErr(QStringLiteral("error: ") + db.error());
                status = 1;
            }
        }
        for (const QString &sql : parser.values(queryOption)) {
            if (status != 0)
                break;
            QStringList columns;
            QList<QStringList> rows;
            if (!db.query(sql, &columns, &rows)) {
                printErr(QStringLiteral("error: ") + db.error());
                status = 1;
                break;
            }
            // With --header, each query prints its own column names before its rows.
            if (parser.isSet(headerOption))
                std::fputs(qPrintable(columns.join(QLatin1Char('|')) + QLatin1Char('\n')), stdout);
            for (const QStringList &row : rows)
                std::fputs(qPrintable(row.join(QLatin1Char('|')) + QLatin1Char('\n')), stdout);
        }
    }
    // A database this run created but could not fill is not left behind.
    if (status != 0 && create)
        QFile::remove(path);
    // The result is 1 for any failed step; usage errors returned 2 earlier.
    return status;
}
