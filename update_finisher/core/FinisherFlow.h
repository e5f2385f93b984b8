// The run of the update finisher: puts a new updater executable in place of the running
// updater's and starts the updater again. The flow owns the one timer and talks to the window
// only through FinisherUi.
#pragma once

#include "update_finisher/core/FinisherUi.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace zvn::fin {

class FinisherFlow : public QObject {
    Q_OBJECT
public:
    static constexpr int kUpdateInterval = 1000;
    // How long the updater is given to end before its executable is replaced.
    static constexpr int kWaitForUpdaterMs = 3000;

    explicit FinisherFlow(FinisherUi &ui, QObject *parent = nullptr);

    // Window creation: client folder, settings, log folder; the timer is armed.
    void FormCreate();
    // The one timer tick: writes Runned = "1", waits, replaces the updater, starts it, removes
    // the new copy and quits. When Runned cannot be written nothing else runs: the error is
    // shown and the finisher stays open. No error leaves this handler.
    void tmrUpdateTimer();

    // Terminates the updater of this client folder (its executable's whole path) when it is
    // still running; updaters of other client folders are left alone.
    void pCloseApp(const QString &windowTitle);
    bool fKillTask(const QString &exeName);

    QTimer &tmrUpdate() { return m_tmrUpdate; }
    // How long the updater is given to end (tests shorten it).
    void setWaitMs(int ms) { m_waitMs = ms; }

private:
    // The work of the tick; raises zvn::Error when Runned cannot be written.
    void replaceAndRestartUpdater();
    void log(const QString &text);

    FinisherUi &m_ui;
    QTimer m_tmrUpdate;
    QString m_clientFolder;
    int m_waitMs = kWaitForUpdaterMs;
};

}  // namespace zvn::fin
