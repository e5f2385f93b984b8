// The update log: one line per step of an update run in update/upd.log. Once the file has
// reached the size limit it is put aside under a stamped name and the live log starts again.
// Shared by the updater and the finisher.
#pragma once

#include <QDateTime>
#include <QString>

namespace zvn {

// Appends "[" + time + "]:" + text + CR LF to the log, unless the switch holds -9999.
// Raises zvn::Error when the log file cannot be created, opened or written.
void pWriteLog(const QString &text);

// Folder of the log (default: the update folder). The finisher sets it before its first line.
void setLogFolder(const QString &folder);
QString logFolder();

// "yyyy-mm-dd hh:nn:ss:zzz" of the local time.
QString fNowText();
QString fNowText(const QDateTime &time);
// "_" + the time text with "-" and ":" removed and the blank turned into "-".
QString fNowFileStamp();
QString fNowFileStamp(const QDateTime &time);
// Size in bytes of the file under that name, 0 when none is found.
qint64 fGetFileSize(const QString &path);
// Appends one line (ANSI code page, CR LF) to the file, creating it when missing.
void pAppendTextLine(const QString &line, const QString &path);

}  // namespace zvn
