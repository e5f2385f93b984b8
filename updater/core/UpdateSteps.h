// The work that the update check hands to the other units of the updater, behind one interface
// so that the flow can be tested with steps of the test's own.
#pragma once

#include "updater/core/StepReport.h"

#include <QString>

namespace zvn::upd {

class UpdaterUi;

class UpdateSteps {
public:
    virtual ~UpdateSteps() = default;

    // The window the steps report to while the flow lives; null afterwards.
    virtual void setUi(UpdaterUi *ui) { m_ui = ui; }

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

protected:
    // What the long steps may do with the window.
    StepReport report() const;

    UpdaterUi *m_ui = nullptr;
};

// The steps of the running updater: the network check, the decision, the offline entry and the
// download and deployment.
class TUpdateSteps : public UpdateSteps {
public:
    void getServerInfo() override;
    QString fileVersion(const QString &path) override;
    QString serverPath() override;
    void checkAll(const QString &serverPath) override;
    bool stageResult(int index) override;
    bool overallResult() override;
    bool isNeedToUpdate() override;
    void getOfflineUpdInfo() override;
    QString offlineReleaseTime() override;
    bool getUpdate() override;
};

}  // namespace zvn::upd
