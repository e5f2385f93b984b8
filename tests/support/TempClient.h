// A throw-away client folder for tests: the executable folder points at it while the object
// lives, the updater settings are reset, and files can be laid out with one call each.
#pragma once

#include "tests/support/FakeSystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Lines of an update log file without their time stamps ("[...]:" removed); empty when the file
// is missing.
QStringList updateLogLines(const QString &logFile);

class TempClient {
public:
    TempClient();
    ~TempClient();
    TempClient(const TempClient &) = delete;
    TempClient &operator=(const TempClient &) = delete;

    // The client folder, with a trailing "/".
    QString path() const;
    QString file(const QString &relative) const { return path() + relative; }

    // Writes a file (folders created), bytes as given.
    void write(const QString &relative, const QByteArray &bytes) const;
    // Writes text in UTF-8 (the ANSI code page here) with CR LF line ends.
    void writeText(const QString &relative, const QString &text) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;

    // Writes ZvnCntUpd.exe.cfg and reads it (logging on unless the text says otherwise).
    void writeCfg(const QString &text) const;
    // Lines of update/upd.log without their time stamps ("[...]:" removed).
    QStringList logLines() const;

private:
    QTemporaryDir m_dir;
    zvntest::FakeSystem m_system;
};
