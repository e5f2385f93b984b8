// What the installer's run needs of its window. The window (TfrmMain) implements it; tests may
// give their own. Every call happens on the window thread.
#pragma once

#include <QString>

namespace zvn::setup {

// The window's controls the run changes, by their names.
enum class Control {
    imgMain,
    btnClose,
    btnInstall,
    imgCkbxCopyright,
    lbCopyRight,
    lbReadCopyRight,
    lbInstallOption,
    imgInstallOption,
    imgInstallDirBack,
    edInstallDir,
    imgInstallDirBrowser,
    lbInstallDirInfo,
    imgCkbxCreateDeskShortcut,
    lbCkbxCreateDeskShortcut,
    imgCkbxCreateQuickShortcut,
    lbCkbxCreateQuickShortcut,
    lbInfo,
    lbProcess,
    imgProcess,
    imgckbxRun,
    lbckbxRun,
    imgckbxShowCharacter,
    lbckbxShowCharacter,
};

class SetupUi {
public:
    virtual ~SetupUi() = default;

    // The caption (shown on the taskbar only: the window has no frame).
    virtual void setCaption(const QString &text) = 0;
    // The client height; the controls anchored to the bottom keep their distance to it.
    virtual void setClientHeight(int height) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    virtual void setEnabled(Control control, bool enabled) = 0;
    virtual void setText(Control control, const QString &text) = 0;
    virtual void moveTop(Control control, int top) = 0;
    // Loads a picture file into a picture control. False, and the picture kept, when the file
    // cannot be read as a picture.
    virtual bool loadPicture(Control control, const QString &path) = 0;
    // The install button's normal picture and its pressed and hover picture.
    virtual void loadInstallButton(const QString &normalPath, const QString &downPath) = 0;
    // The text colour of the two link labels.
    virtual void setLinkColour(int red, int green, int blue) = 0;
    // The folder box. Setting its text evaluates the folder, like every change of it.
    virtual QString folderText() const = 0;
    virtual void setFolderText(const QString &text) = 0;

    // The question box ("确认"); true when confirmed.
    virtual bool ask(const QString &text) = 0;
    // The hint box ("提示").
    virtual void hint(const QString &text) = 0;
    // The folder picker with this title, folders only; empty when cancelled.
    virtual QString pickFolder(const QString &title) = 0;
    // Pumps the message queue (painting, the slide timer and dragging go on).
    virtual void pumpEvents() = 0;
    // Ends the program once control is back in the message loop.
    virtual void quit() = 0;
};

}  // namespace zvn::setup
