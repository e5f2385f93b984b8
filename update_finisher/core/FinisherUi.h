// What the finisher's run needs of its window. The window (TfrmMain) implements it; tests give
// their own. Every call happens on the window thread.
#pragma once

#include <QString>

namespace zvn::fin {

class FinisherUi {
public:
    virtual ~FinisherUi() = default;

    // lbInfo, the status line.
    virtual void setInfoText(const QString &text) = 0;
    // The run stopped with an error that the user must see: the error box, the normal cursor,
    // and the window stays open until the user ends the program.
    virtual void showError(const QString &text) = 0;
    // Ask the application to quit; takes effect when control returns to the message loop.
    virtual void quit() = 0;
};

}  // namespace zvn::fin
