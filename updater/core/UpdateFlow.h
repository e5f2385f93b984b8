// The update run of the updater window: creation, showing, the one-shot update check, the
// countdown of the end states, the busy animation and the window's buttons. The flow owns the
// three timers and talks to the window only through UpdaterUi; the network check, the decision
// and the deployment are reached through UpdateSteps.
#pragma once

#include "updater/core/UpdaterUi.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace zvn::upd {

// The work the check hands to the other units of the updater.
class UpdateSteps {
public:
    virtual ~UpdateSteps() = default;

    // Copies the endpoint settings into memory (window creation).
    virtual void getServerInfo() = 0;
    // Four-part file version of an executable, empty when it has none.
    virtual QString fileVersion(const QString &path) = 0;
    // The download server path.
    virtual QString serverPath() = 0;
    // Runs the three network stages with the server path as the web-site address.
    virtual void checkAll(const QString &serverPath) = 0;
    // Result of stage 0 (local network), 1 (web site) or 2 (service) of the last checkAll.
    virtual bool stageResult(int index) = 0;
    // True when all three stages passed.
    virtual bool overallResult() = 0;
    // Fetches the patch list and decides; sets gUpdState (and gPatchFile).
    virtual bool isNeedToUpdate() = 0;
    // Loads the offline patch entry of the settings file; its release time afterwards.
    virtual void getOfflineUpdInfo() = 0;
    virtual QString offlineReleaseTime() = 0;
    // Downloads (unless present) and deploys the due component patch.
    virtual bool getUpdate() = 0;
};

class UpdateFlow : public QObject {
    Q_OBJECT
public:
    // Default timer intervals in milliseconds.
    static constexpr int kUpdateInterval = 1000;
    static constexpr int kInfoInterval = 1000;
    static constexpr int kDownloadInterval = 400;

    // Makes ui the window the steps report to (gUi) while the flow lives. tmrDownload runs
    // from here on.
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
    // Steps 6 to 9 of the check; false when the check stops there.
    bool checkSteps6to9();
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
