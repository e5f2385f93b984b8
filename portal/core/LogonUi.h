// What the logon flow needs of the logon window. The window (TfrmLogon) implements it; tests
// give their own. Every call happens on the window thread.
#pragma once

#include <QString>

class QObject;

namespace zvn::portal {

class ModelPictures;

class LogonUi {
public:
    virtual ~LogonUi() = default;

    // The window itself, the sender of its events.
    virtual QObject *windowObject() = 0;
    // crm, the browser control.
    virtual QObject *browserControl() = 0;
    // The address of crm's main frame.
    virtual QString browserUrl() = 0;
    // Asks crm's main frame for its source; it arrives later in LogonFlow::CallbackGetSource.
    virtual void requestSource() = 0;
    // Shows text as crm's page (LoadString with an empty address).
    virtual void showMessage(const QString &text) = 0;

    // The picture slots of btnClose and btnMin.
    virtual ModelPictures &closePictures() = 0;
    virtual ModelPictures &minPictures() = 0;
    // Reveals the logon page: pnlMin shown, btnClose and btnMin repainted, lblHint hidden, crm
    // shown.
    virtual void revealLogonPage() = 0;
    // A successful logon: the logon window hides, and the main window opens (the one that
    // exists when there is one already).
    virtual void hideWindow() = 0;
    virtual void openMainWindow() = 0;
    // The window appears growing from its centre over ms milliseconds.
    virtual void animateShow(int ms) = 0;
    // The general error box over the window; the program goes on.
    virtual void showError(const QString &text) = 0;
};

}  // namespace zvn::portal
