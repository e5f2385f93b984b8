// An UpdaterUi that records what the update steps show, for tests without windows.
#pragma once

#include "updater/core/UpdaterUi.h"

#include <QCoreApplication>
#include <QStringList>

namespace zvntest {

// Each setter keeps its last value in a public field and every question asked is listed; askYesNo
// and showConfirm return the test-set yesAnswer and confirmResult.
class RecordingUi : public zvn::upd::UpdaterUi {
public:
    // infoHistory keeps every text in order, while info holds only the latest.
    void setInfoText(const QString &text) override { info = text; infoHistory.append(text); }
    QString infoText() const override { return info; }
    void setTitleText(const QString &text) override { title = text; }
    void setStageLabel(int index, const QString &caption, bool visible) override
    {
        // Only stages 0 to 2 are stored; other indexes are ignored and read back as an empty
        // caption.
        if (index >= 0 && index < 3) {
            stageCaption[index] = caption;
            stageVisible[index] = visible;
        }
    }
    QString stageLabel(int index) const override { return index >= 0 && index < 3 ? stageCaption[index] : QString(); }
    void setCloseEnabled(bool enabled) override { closeEnabled = enabled; }
    void setArrowCursor() override { arrowCursor = true; }
    void showBackground(int n) override { background = n; }
    bool askYesNo(const QString &text) override { questions.append(text); return yesAnswer; }
    int showConfirm() override { return confirmResult; }
    void pumpEvents() override
    {
        // Counts the calls while still running the application's queued events.
        ++pumps;
        QCoreApplication::processEvents();
    }
    void quit() override { quitRequested = true; }

    QString info;
    QStringList infoHistory;
    QString title;
    QString stageCaption[3];
    bool stageVisible[3] = {false, false, false};
    bool closeEnabled = true;
    bool arrowCursor = false;
    int background = 0;
    QStringList questions;
    bool yesAnswer = true;
    int confirmResult = zvn::upd::mrYes;
    int pumps = 0;
    bool quitRequested = false;
};

}  // namespace zvntest
