// What the update steps need of the updater window. The window (TfrmMain) implements it; tests
// give their own. Every call happens on the window thread.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zvn::upd {

class UpdaterUi {
public:
    virtual ~UpdaterUi() = default;

    // lbInfo, the status line.
    virtual void setInfoText(const QString &text) = 0;
    virtual QString infoText() const = 0;
    // lbTitle, the hidden title label.
    virtual void setTitleText(const QString &text) = 0;
    // lblInfo1..3: caption and visibility of a network stage label (index 0..2).
    virtual void setStageLabel(int index, const QString &caption, bool visible) = 0;
    virtual QString stageLabel(int index) const = 0;
    // pngBtnClose.
    virtual void setCloseEnabled(bool enabled) = 0;
    // The window's cursor becomes the normal arrow.
    virtual void setArrowCursor() = 0;
    // ImageBg1..4: show frame n (1..4), hide the other three.
    virtual void showBackground(int n) = 0;
    // msgOut: a Yes/No question; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // TfrmConfirm shown modally; returns its modal result (6 Yes, 7 No, anything else when
    // closed otherwise). Raises zvn::Error when its pictures cannot be loaded.
    virtual int showConfirm() = 0;
    // Pumps the message queue (painting and timers go on).
    virtual void pumpEvents() = 0;
    // Ask the application to quit; takes effect when control returns to the message loop.
    virtual void quit() = 0;

    // Pictures of the window, loaded from a file: the window icon, and the background frame n
    // (ImageBg1..4). False when the file cannot be read as a picture; what was shown stays.
    virtual bool loadWindowIcon(const QString &path) { Q_UNUSED(path); return false; }
    virtual bool loadBackground(int n, const QString &path) { Q_UNUSED(n); Q_UNUSED(path); return false; }
    // Minimise the application (pngBtnMin).
    virtual void minimise() {}
};

// Modal results of the confirmation window.
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

}  // namespace zvn::upd
