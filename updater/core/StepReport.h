// What a long step of the update run may do with the window while it runs. TUpdateSteps makes
// one from the window it holds and hands it to the decision, the download and the deployment;
// the extraction and the script runner get only its pump. Any member may be empty (no window:
// tools and tests): pumping then runs the event loop directly and nothing is shown.
#pragma once

#include <QString>

#include <functional>

namespace zvn::upd {

class UpdaterUi;

// Keeps painting and timers going between two pieces of a long step.
using Pump = std::function<void()>;
// Runs pump, or the event loop when there is none.
void pumpEvents(const Pump &pump);

struct StepReport {
    Pump pump;
    std::function<void(const QString &)> status;     // the status line lbInfo
    std::function<void(const QString &)> title;      // the hidden title line lbTitle
    std::function<bool(const QString &)> askYesNo;   // a question with Yes and No
    std::function<void()> quit;                      // end the program once back in the loop

    void pumpEvents() const { upd::pumpEvents(pump); }
    void setStatus(const QString &text) const;
    void setTitle(const QString &text) const;
    // False without a window: nobody can agree.
    bool ask(const QString &question) const;
    // Asks the application to quit; takes effect when control returns to the message loop.
    void requestQuit() const;
};

// A report to the window ui.
StepReport reportTo(UpdaterUi &ui);

}  // namespace zvn::upd
