// The three frames of the dock bar: exam links (TfraExam), teaching links (TfraEdu) and account
// links (TfraAccount). Each button's click raises the frame's matching event property, if set,
// with the frame as sender; the pointer entering the frame or one of its buttons, and leaving
// the frame, is reported for the dock bar.
#pragma once

#include "portal/core/Links.h"

#include <QWidget>

class QLabel;

namespace zvn::ui {
class TPngButton;
}

namespace zvn::portal {

class DockFrameWidget : public QWidget {
    Q_OBJECT
public:
    explicit DockFrameWidget(QWidget *parent);

signals:
    // FrameMouseEnter: the pointer enters the frame or one of its buttons.
    void frameMouseEnter();
    // FrameMouseLeave: the pointer leaves the frame.
    void frameMouseLeave();

protected:
    // Runs a button's event; an error is shown in the general error box and goes no further.
    template <typename F>
    void raiseEvent(F &&event);
    // A button 156 x 40 at (left, top), hand cursor, with its built-in hover picture.
    ui::TPngButton *addButton(const QString &name, int left, int top, const QString &hoverPicture);
    // Also the frame's own labels report the pointer entering them.
    void reportEnter(QWidget *child);
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TfraExam : public DockFrameWidget {
    Q_OBJECT
public:
    explicit TfraExam(QWidget *parent);

    TOnExamLinkClick OnExamMgeClick() const { return FOnExamMgeClick; }
    void setOnExamMgeClick(TOnExamLinkClick handler) { FOnExamMgeClick = handler; }
    TOnExamLinkClick OnDownloadClick() const { return FOnDownloadClick; }
    void setOnDownloadClick(TOnExamLinkClick handler) { FOnDownloadClick = handler; }

    void btnExamMgeClick();
    void btnDownloadClick();

    QLabel *imgBackgrd = nullptr;
    ui::TPngButton *btnExamMge = nullptr;
    ui::TPngButton *btnDownload = nullptr;

private:
    TOnExamLinkClick FOnExamMgeClick;
    TOnExamLinkClick FOnDownloadClick;
};

class TfraEdu : public DockFrameWidget {
    Q_OBJECT
public:
    explicit TfraEdu(QWidget *parent);

    TOnEduLinkClick OnHomeworkClick() const { return FOnHomeworkClick; }
    TOnEduLinkClick OnCheckworkClick() const { return FOnCheckworkClick; }
    TOnEduLinkClick OnClassClick() const { return FOnClassClick; }
    TOnEduLinkClick OnFriendClick() const { return FOnFriendClick; }
    TOnEduLinkClick OnECardClick() const { return FOnECardClick; }
    TOnEduLinkClick OnPointsClick() const { return FOnPointsClick; }
    void setOnHomeworkClick(TOnEduLinkClick handler) { FOnHomeworkClick = handler; }
    void setOnCheckworkClick(TOnEduLinkClick handler) { FOnCheckworkClick = handler; }
    void setOnClassClick(TOnEduLinkClick handler) { FOnClassClick = handler; }
    void setOnFriendClick(TOnEduLinkClick handler) { FOnFriendClick = handler; }
    void setOnECardClick(TOnEduLinkClick handler) { FOnECardClick = handler; }
    void setOnPointsClick(TOnEduLinkClick handler) { FOnPointsClick = handler; }

    void btnHomeworkClick();
    void btnCheckworkClick();
    void btnClassClick();
    void btnFriendClick();
    void btnECardClick();
    void btnPointsClick();

    QLabel *imgBackgrd = nullptr;
    ui::TPngButton *btnHomework = nullptr;
    ui::TPngButton *btnCheckwork = nullptr;
    ui::TPngButton *btnClass = nullptr;
    ui::TPngButton *btnFriend = nullptr;
    ui::TPngButton *btnECard = nullptr;
    ui::TPngButton *btnPoints = nullptr;

private:
    TOnEduLinkClick FOnHomeworkClick;
    TOnEduLinkClick FOnCheckworkClick;
    TOnEduLinkClick FOnClassClick;
    TOnEduLinkClick FOnFriendClick;
    TOnEduLinkClick FOnECardClick;
    TOnEduLinkClick FOnPointsClick;
};

class TfraAccount : public DockFrameWidget {
    Q_OBJECT
public:
    explicit TfraAccount(QWidget *parent);

    TOnAccountLinkClick OnLogonClick() const { return FOnLogonClick; }
    TOnAccountLinkClick OnLogoutClick() const { return FOnLogoutClick; }
    TOnAccountLinkClick OnAPClick() const { return FOnAPClick; }
    TOnAccountLinkClick OnPasswordClick() const { return FOnPasswordClick; }
    void setOnLogonClick(TOnAccountLinkClick handler) { FOnLogonClick = handler; }
    void setOnLogoutClick(TOnAccountLinkClick handler) { FOnLogoutClick = handler; }
    void setOnAPClick(TOnAccountLinkClick handler) { FOnAPClick = handler; }
    void setOnPasswordClick(TOnAccountLinkClick handler) { FOnPasswordClick = handler; }

    // The buttons raise the frame's four events, in the order of the properties: logon, logout,
    // change picture, change password.
    void btnLogonClick();
    void btnLogoutClick();
    void btnAlterPicClick();
    void btnAlterPasswordClick();

    QLabel *imgAccoutGrdColor = nullptr;
    ui::TPngButton *btnLogon = nullptr;
    ui::TPngButton *btnAlterPic = nullptr;
    ui::TPngButton *btnLogout = nullptr;
    ui::TPngButton *btnAlterPassword = nullptr;
    QLabel *lblUserName = nullptr;

private:
    TOnAccountLinkClick FOnLogonClick;
    TOnAccountLinkClick FOnLogoutClick;
    TOnAccountLinkClick FOnAPClick;
    TOnAccountLinkClick FOnPasswordClick;
};

}  // namespace zvn::portal
