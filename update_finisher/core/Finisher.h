// The update finisher: puts a new updater executable in place of the running updater's and
// starts the updater again. Free of widgets; the window (TfrmMain) calls it.
#pragma once

#include <QString>

namespace zvn::fin {

// What the finisher needs of its window.
class FinisherUi {
public:
    virtual ~FinisherUi() = default;
    virtual void setInfoText(const QString &text) = 0;  // lbInfo
    virtual void quit() = 0;                            // ask the application to end
};

class Finisher {
public:
    explicit Finisher(FinisherUi &ui) : m_ui(ui) {}

    // Window creation: client folder, settings, log folder.
    void FormCreate();
    // The one timer tick: writes Runned = "1", waits, replaces the updater, starts it, removes
    // the new copy and quits. Raises zvn::Error when Runned cannot be written; nothing else
    // runs then and the finisher stays open.
    void tmrUpdateTimer();

    // Terminates the updater's processes when one is still running.
    void pCloseApp(const QString &windowTitle);
    bool fKillTask(const QString &exeName);

    // How long the updater is given to end (3000 ms; tests shorten it).
    void setWaitMs(int ms) { m_waitMs = ms; }

private:
    void log(const QString &text);

    FinisherUi &m_ui;
    QString m_clientFolder;
    int m_waitMs = 3000;
};

}  // namespace zvn::fin
