// Upgrade scripts run against the encrypted client database data/KW.db.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>
#include <QStringList>

#include <vector>

#include <functional>

namespace zvn::upd {

// One statement block of an upgrade script: its lines joined, each followed by CR LF, and the
// index of the separator line that ends it.
struct ScriptBlock {
    QString text;
    qsizetype separatorLine = 0;
};

// The blocks of a script, in order. Each line is judged with blanks and control characters
// removed at both ends: a line holding both "/*" and "*/" is dropped; a line that is "go" in any
// letter case ends the block collected so far (an empty one included); any other line, an empty
// one included, is added to the block. Lines after the last separator line form no block.
std::vector<ScriptBlock> fSplitScriptBlocks(const QStringList &lines);

// Runs one script in one transaction, tolerating "already there" errors. False when the
// script file is missing, the database cannot be opened or a block fails (rolled back); the
// message of a failed block then goes to failureText. pump runs after every line. beforeCommit
// runs when every block is done, just before the commit, with the connection's journal mode
// ("delete", "wal", ...).
bool fExecSqlScript(const QString &scriptPath, const Pump &pump = {}, QString *failureText = nullptr,
                    const std::function<void(const QString &journalMode)> &beforeCommit = {});

// Path of the client database (client folder + "data/KW.db").
QString fClientDatabasePath();

}  // namespace zvn::upd
