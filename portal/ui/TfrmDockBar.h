// The dock bar: a narrow, partly transparent tool window owned by the main window, without a task
// bar entry, that flies out beside the navigation column and shows one of its three frames. The
// run itself lives in DockBarFlow.
#pragma once

#include "portal/core/DockBarFlow.h"
#include "portal/core/DockBarUi.h"
#include "portal/ui/DockFrames.h"
#include "portal/ui/SkinPictures.h"

#include <QWidget>

#include <map>

namespace zvn::portal {

class TfrmDockBar : public QWidget, public DockBarUi, private FramePictures {
    Q_OBJECT
public:
    // The dock bar shows itself once created, centred on the desktop (the main window then
    // moves it).
    TfrmDockBar(LinkBrowsers &browsers, QWidget *owner);
    ~TfrmDockBar() override;

    DockBarFlow &flow() { return m_flow; }
    // The frame in front, as a widget (null before any).
    DockFrameWidget *ActiveFrame() const;

    // DockBarUi
    FramePictures &framePictures() override { return *this; }
    void bringToFront(DockFrame frame) override;
    void showWindow() override { show(); }
    void hideWindow() override { hide(); }
    void setExamFrameEvents(TOnExamLinkClick OnExamMgeClick, TOnExamLinkClick OnDownloadClick) override;
    void setEduFrameEvents(TOnEduLinkClick OnHomeworkClick, TOnEduLinkClick OnCheckworkClick,
                           TOnEduLinkClick OnClassClick, TOnEduLinkClick OnFriendClick, TOnEduLinkClick OnECardClick,
                           TOnEduLinkClick OnPointsClick) override;
    void setAccountFrameEvents(TOnAccountLinkClick OnLogonClick, TOnAccountLinkClick OnLogoutClick,
                               TOnAccountLinkClick OnAPClick, TOnAccountLinkClick OnPasswordClick) override;
    void showError(const QString &text) override;

    // The frames, stacked, each filling the dock bar.
    TfraEdu *fraEdu = nullptr;
    TfraExam *fraExam = nullptr;
    TfraAccount *fraAccount = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // FramePictures
    ModelPictures &button(FrameButton which) override;

    DockBarFlow m_flow;
    std::map<FrameButton, PngButtonPictures> m_pictures;
};

}  // namespace zvn::portal
