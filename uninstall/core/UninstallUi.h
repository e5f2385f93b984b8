// What the uninstaller's run needs of its window. The window (TfrmMain) implements it; tests may
// give their own. Every call happens on the window thread.
#pragma once

#include <QString>

namespace zvn::uninstall {

// The window's controls the run changes, by their names.
enum class Control {
    imgBackGround,
    btnClose,
    btnYes,
    btnNo,
    btnDown,
    imgProgress,
    imgCkbxKeepUserLocalData,
    lbKeepData,
};

class UninstallUi {
public:
    virtual ~UninstallUi() = default;

    // The caption (shown on the taskbar only: the window has no frame).
    virtual void setCaption(const QString &text) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    // Loads a picture file into a picture control. False, and the picture kept, when the file
    // cannot be read as a picture.
    virtual bool loadPicture(Control control, const QString &path) = 0;
    // An image button's normal picture and its pressed and hover picture.
    virtual void loadButton(Control button, const QString &normalPath, const QString &downPath) = 0;

    // The question box ("确认"); true when confirmed.
    virtual bool ask(const QString &text) = 0;
    // Pumps the message queue (painting goes on).
    virtual void pumpEvents() = 0;
    // Closes the window as a close request does: the window's close handler runs.
    virtual void closeWindow() = 0;
    // Ends the program once control is back in the message loop; the close handler does not run.
    virtual void quit() = 0;
};

}  // namespace zvn::uninstall
