// Upgrade scripts run against the encrypted client database data/KW.db.
#pragma once

#include <QString>

namespace zvn::upd {

// Runs one script in one transaction, tolerating "already there" errors. False when the
// script file is missing, the database cannot be opened or a block fails (rolled back).
bool fExecSqlScript(const QString &scriptPath);

// Path of the client database (client folder + "data/KW.db").
QString fClientDatabasePath();

}  // namespace zvn::upd
