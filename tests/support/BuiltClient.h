// A client folder holding the built programs (updater, finisher, stand-in main application), for
// end-to-end runs of the real programs against the stand-in service. Every program started from
// the folder is ended when the object goes.
#pragma once

#include "tests/support/StandinProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace zvntest {

class BuiltClient {
public:
    BuiltClient();
    ~BuiltClient();
    BuiltClient(const BuiltClient &) = delete;
    BuiltClient &operator=(const BuiltClient &) = delete;

    // The folder of this build's programs, and of its tools, with a trailing "/".
    static QString programsFolder();
    static QString toolsFolder();
    // False when this build has no window programs (the tests that need them skip).
    static bool programsBuilt();
    // Why the built programs cannot run end to end here: no window programs, or a probe site
    // that is not on 127.0.0.1. Empty when they can.
    static QString unusableReason();
    // Runs a tool of this build; its exit code, or -1 when it did not end normally.
    static int runTool(const QString &tool, const QStringList &arguments);

    // The client folder, with a trailing "/"; the temporary folder around it (for sources).
    QString path() const { return m_client; }
    QString file(const QString &relative) const { return m_client + relative; }
    QString outside(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    // Copies the programs of this build into the client folder.
    bool install(const QStringList &programs = {QStringLiteral("ZvnCntUpd.exe"), QStringLiteral("ZvnCntUpdEx.exe"),
                                                QStringLiteral("KW.exe")});
    bool write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;
    // data/System.ini pointing at the stand-in (its service and its download server).
    bool pointAt(const StandinProcess &standin, const QString &downloadUrl = QString(),
                 const QString &deployTime = QStringLiteral("201301010000")) const;

    // Starts the updater as the desktop would, with extra environment variables (besides the
    // test's own). Its output goes nowhere, or (piped) into pipes that this object holds until
    // it notices that the updater has ended, as a starting program may hand them over.
    bool startUpdater(const QProcessEnvironment &extra = {}, bool piped = false);
    // Waits for the updater started last to end; false when it still runs after ms.
    bool waitForUpdater(int ms);
    // Ends the updater started last at once (SIGKILL).
    void killUpdater();
    bool updaterRunning() const;
    // How the updater started last ended (CrashExit: by a signal).
    QProcess::ExitStatus updaterExitStatus() const { return m_updater.exitStatus(); }

    // Lines of update/upd.log without their time stamps.
    QStringList log() const;
    // Waits until the log satisfies done; false after ms.
    bool waitForLog(const std::function<bool(const QStringList &)> &done, int ms) const;
    // The process ids of the programs of this folder that are running (not the ended ones).
    QList<int> runningPrograms() const;
    // True when the main application of this folder (KW.exe) runs.
    bool mainRunning() const;
    // Waits until the main application of this folder runs; false after ms.
    bool waitForMain(int ms) const;
    // Ends every program of this folder.
    void endPrograms();

private:
    QTemporaryDir m_dir;
    QString m_client;
    QProcess m_updater;
};

// Waits until done() holds, checking every 50 ms; false after ms.
bool waitFor(const std::function<bool()> &done, int ms);

// A process started from program that ends at once and that nobody collects: it stays in the
// process table as ended (a zombie) until the object goes.
class EndedProcess {
public:
    explicit EndedProcess(const QString &program);
    ~EndedProcess();
    EndedProcess(const EndedProcess &) = delete;
    EndedProcess &operator=(const EndedProcess &) = delete;
    // Waits until the system shows it as ended; false when it never does.
    bool waitUntilEnded() const;

private:
    int m_pid = -1;
};

}  // namespace zvntest
