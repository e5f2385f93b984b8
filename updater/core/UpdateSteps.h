// The update steps of the running updater: the network check, the decision, the offline entry
// and the download and deployment of the other units.
#pragma once

#include "updater/core/UpdateFlow.h"

namespace zvn::upd {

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
