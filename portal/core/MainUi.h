// What the main window's flow needs of the main window and of the windows it opens (the dock bar
// and the developer tools). The window (TfrmMain) implements it; tests give their own. Every call
// happens on the window thread.
#pragma once

#include "portal/core/SkinLoading.h"

#include <QString>

#include <optional>

class QObject;

namespace zvn::portal {

class MainUi {
public:
    virtual ~MainUi() = default;

    // The window itself, the sender of its events.
    virtual QObject *windowObject() = 0;
    // The picture slots of the window's buttons and its logo.
    virtual MainFormPictures &pictures() = 0;
    // The window appears growing from its centre over ms milliseconds.
    virtual void animateShow(int ms) = 0;
    // The general error box over the window; the program goes on.
    virtual void showError(const QString &text) = 0;

    // ---- the dock bar ----------------------------------------------------------------------
    virtual bool dockBarExists() = 0;
    // Creates the dock bar, owned by the main window; it shows itself when created.
    virtual void createDockBar() = 0;
    // The picture slots of the dock bar's frames.
    virtual FramePictures &dockBarFrames() = 0;
    virtual void setActiveFrame(DockFrame frame) = 0;
    virtual void showDockBar() = 0;
    virtual void hideDockBar() = 0;
    virtual int dockBarWidth() = 0;
    // Places the dock bar's top left corner at the main window's top left corner + (dx, dy).
    virtual void placeDockBar(int dx, int dy) = 0;

    // ---- the rest of the window -------------------------------------------------------------
    // btnContact hidden and lblContact shown in its place, or the other way round.
    virtual void showContactNumber(bool shown) = 0;
    // The save dialog of a download, proposing proposedPath; the path chosen, or none.
    virtual std::optional<QString> askSavePath(const QString &proposedPath) = 0;
    // The status bar with the download gauge.
    virtual bool statusBarVisible() = 0;
    virtual void setStatusBarVisible(bool visible) = 0;
    virtual void setGauge(int percent) = 0;
    // The developer-tools window (created on first use, then reused) showing the tools of the
    // main browser, in front.
    virtual void showDevTools() = 0;
    virtual void minimiseApplication() = 0;
    // Ends the program; takes effect once control is back in the message loop.
    virtual void quitApplication() = 0;
};

}  // namespace zvn::portal
