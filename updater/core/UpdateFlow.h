// The update run of the updater window: creation, showing, the one-shot update check, the
// countdown of the end states, the busy animation and the window's buttons. The flow owns the
// three timers and talks to the window only through UpdaterUi; the network check, the decision
// and the deployment are reached through UpdateSteps.
#pragma once

#include "updater/core/UpdaterUi.h"
#include "updater/core/UpdateSteps.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace zvn::upd {

class UpdateFlow : public QObject {
    Q_OBJECT
public:
    // Default timer intervals in milliseconds.
    static constexpr int kUpdateInterval = 1000;
    static constexpr int kInfoInterval = 1000;
    static constexpr int kDownloadInterval = 400;

    // Makes ui the window the steps report to while the flow lives. tmrDownload runs from here
    // on.
    UpdateFlow(UpdaterUi &ui, UpdateSteps &steps, QObject *parent = nullptr);
    ~UpdateFlow() override;

    // Intervals of tmrUpdate, tmrInfo and tmrDownload (tests shorten them).
    void setIntervals(int updateMs, int infoMs, int downloadMs);

    // Window events.
    void FormCreate();
    void FormShow();
    void tmrUpdateTimer();
    void tmrInfoTimer();
    void tmrDownloadTimer();
    void pngBtnCloseClick();
    void pngBtnMinClick();

    void pLoadFrmImages();
    void pGetBackground(int n);
    void pShowConnFail();
    void pUpdateFailed();
    void pStartupMainApp();

    QTimer &tmrUpdate() { return m_tmrUpdate; }
    QTimer &tmrInfo() { return m_tmrInfo; }
    QTimer &tmrDownload() { return m_tmrDownload; }

    // The server path kept by the check for the new-version countdown.
    QString serverPath() const { return m_serverPath; }
    // Last background frame shown (1..4), 0 before the first.
    int animationIndex() const { return m_animationIndex; }

private:
    // One log line. A line that cannot be written is lost; the run goes on, so that a locked
    // or read-only log never keeps the main application from starting.
    void log(const QString &text);
    // Runs one event handler; nothing it raises reaches the event loop.
    template <typename F>
    void guarded(F &&handler);
    // Acts on the result of the network check: the offline case, the decision, the connection
    // failure and the confirmation. False when the run ends there.
    bool actOnCheckResult();
    void startCountdown(int seconds);

    UpdaterUi &m_ui;
    UpdateSteps &m_steps;
    QTimer m_tmrUpdate;
    QTimer m_tmrInfo;
    QTimer m_tmrDownload;
    QString m_serverPath;
    int m_animationIndex = 0;
};

}  // namespace zvn::upd
