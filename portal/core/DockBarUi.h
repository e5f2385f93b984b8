// What the dock bar's flow needs of the dock bar window. The window (TfrmDockBar) implements it;
// tests give their own. Every call happens on the window thread.
#pragma once

#include "portal/core/Links.h"
#include "portal/core/SkinLoading.h"

#include <QString>

namespace zvn::portal {

class DockBarUi {
public:
    virtual ~DockBarUi() = default;

    // The picture slots of the frames' buttons.
    virtual FramePictures &framePictures() = 0;
    // The frame fills the dock bar, in front of the other two.
    virtual void bringToFront(DockFrame frame) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // The event properties of the three frames.
    virtual void setExamFrameEvents(TOnExamLinkClick OnExamMgeClick, TOnExamLinkClick OnDownloadClick) = 0;
    virtual void setEduFrameEvents(TOnEduLinkClick OnHomeworkClick, TOnEduLinkClick OnCheckworkClick,
                                   TOnEduLinkClick OnClassClick, TOnEduLinkClick OnFriendClick,
                                   TOnEduLinkClick OnECardClick, TOnEduLinkClick OnPointsClick) = 0;
    virtual void setAccountFrameEvents(TOnAccountLinkClick OnLogonClick, TOnAccountLinkClick OnLogoutClick,
                                       TOnAccountLinkClick OnAPClick, TOnAccountLinkClick OnPasswordClick) = 0;
    // The general error box; the program goes on.
    virtual void showError(const QString &text) = 0;
};

}  // namespace zvn::portal
