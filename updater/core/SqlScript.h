// Upgrade scripts run against the encrypted client database data/KW.db.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>

#include <functional>

namespace zvn::upd {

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
