// Update steps for tests of the update flow: the network result, the decision and the outcome
// of the deployment are set by the test; every call is counted.
#pragma once

#include "common/Error.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/core/UpdateSteps.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zvntest {

// Each method that performs a step appends its name to calls, so tests can check the order of
// steps; stageResult, overallResult and offlineReleaseTime answer without being recorded.
class FakeUpdateSteps : public zvn::upd::UpdateSteps {
public:
    void getServerInfo() override
    {
        calls.append(QStringLiteral("getServerInfo"));
        // The call is recorded before the throw, so a failed attempt still shows in calls.
        if (serverInfoThrows)
            throw zvn::Error(QStringLiteral("settings"));
    }
    QString fileVersion(const QString &path) override
    {
        calls.append(QStringLiteral("fileVersion"));
        // Only the last path asked for is kept.
        versionAskedFor = path;
        return version;
    }
    QString serverPath() override
    {
        calls.append(QStringLiteral("serverPath"));
        return server;
    }
    void checkAll(const QString &url) override
    {
        calls.append(QStringLiteral("checkAll"));
        checkedUrl = url;
    }
    // An index outside 0 to 2 reports false instead of reading outside stages.
    bool stageResult(int index) override { return index >= 0 && index < 3 && stages[index]; }
    bool overallResult() override { return stages[0] && stages[1] && stages[2]; }
    bool isNeedToUpdate() override
    {
        calls.append(QStringLiteral("isNeedToUpdate"));
        // gUpdState is set to decidedState before the answer is chosen, even when decide is used.
        zvn::upd::gUpdState = decidedState;
        // decide, when set, replaces needUpdate as the answer.
        if (decide)
            return decide();
        return needUpdate;
    }
    void getOfflineUpdInfo() override { calls.append(QStringLiteral("getOfflineUpdInfo")); }
    QString offlineReleaseTime() override { return offlineTime; }
    bool getUpdate() override
    {
        calls.append(QStringLiteral("getUpdate"));
        // duringUpdate runs inside getUpdate, before its result is returned, so a test can act in
        // the middle of the deployment.
        if (duringUpdate)
            duringUpdate();
        return updateResult;
    }

    // Settings of the test.
    bool stages[3] = {true, true, true};
    bool needUpdate = false;
    quint8 decidedState = zvn::upd::UpdNothing;
    std::function<bool()> decide;
    bool updateResult = true;
    std::function<void()> duringUpdate;
    bool serverInfoThrows = false;
    QString version = QStringLiteral("1.0.0.1");
    QString server = QStringLiteral("http://127.0.0.1:9998/download/");
    QString offlineTime;

    // What happened.
    zvn::upd::UpdaterUi *ui() const { return m_ui; }
    QStringList calls;
    QString versionAskedFor;
    QString checkedUrl;
};

}  // namespace zvntest
