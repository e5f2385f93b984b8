/*
 * Builds the three dock-bar frames as fixed-size widgets, each with a built-in background picture
 * and a column of image buttons that show a built-in hover picture. DockFrameWidget is their
 * shared base. It emits one signal when the mouse enters the frame or any child registered with
 * it, and another when the mouse leaves the frame. It also runs every click handler through an
 * error guard that shows failures in an error box over the frame's window. Each frame connects its
 * buttons' clicked signals to slots that call the matching callback, with the frame as sender,
 * only when one is set.
 */
#include "portal/ui/DockFrames.h"

#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "portal/core/EventGuard.h"
#include "portal/ui/SkinPictures.h"

#include <QEvent>
#include <QLabel>

namespace zvn::portal {

namespace {

// The size of every frame; each background label covers it fully.
constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 680;

// The background label sits at the frame's top left and is stretched to the whole frame. Each
// constructor creates it first, so the buttons made afterwards stack above it.
QLabel *background(QWidget *frame, const QString &name, const QString &picture)
{
    auto *label = new QLabel(frame);
    label->setObjectName(name);
    label->setGeometry(0, 0, kFrameWidth, kFrameHeight);
    label->setScaledContents(true);
    label->setPixmap(builtInPicture(picture));
    return label;
}

}  // namespace

// runGuarded receives the event together with a reporter that shows the error text in an error box
// over the frame's top-level window.
template <typename F>
void DockFrameWidget::raiseEvent(F &&event)
{
    runGuarded(event, [this](const QString &text) { ui::showErrorBox(window(), text); });
}

DockFrameWidget::DockFrameWidget(QWidget *parent) : QWidget(parent)
{
    resize(kFrameWidth, kFrameHeight);
}

// Every button is 156 by 40 pixels and is placed by the caller. The frames stack them 40 pixels
// apart, 1 or 2 pixels from the left edge, inside the 160-pixel frame.
ui::TPngButton *DockFrameWidget::addButton(const QString &name, int left, int top, const QString &hoverPicture)
{
    auto *button = new ui::TPngButton(this);
    button->setObjectName(name);
    button->setGeometry(left, top, 156, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setImageOver(builtInPicture(hoverPicture));
    // The filter makes the button's own Enter event emit frameMouseEnter too.
    reportEnter(button);
    return button;
}

void DockFrameWidget::reportEnter(QWidget *child)
{
    // The frame becomes the child's event filter; nothing removes it, and the child is destroyed
    // with the frame.
    child->installEventFilter(this);
}

void DockFrameWidget::enterEvent(QEnterEvent *event)
{
    // The base handler runs first, then the signal is emitted.
    QWidget::enterEvent(event);
    emit frameMouseEnter();
}

void DockFrameWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit frameMouseLeave();
}

// Only the Enter events of watched children emit a signal; a child's Leave is not reported.
// Returning the base result, which is false, lets the child still receive the event itself.
bool DockFrameWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter)
        emit frameMouseEnter();
    return QWidget::eventFilter(watched, event);
}

// ---- TfraExam ---------------------------------------------------------------------------------

TfraExam::TfraExam(QWidget *parent) : DockFrameWidget(parent)
{
    setObjectName(QStringLiteral("fraExam"));
    // Exam frame: the background comes first, then two buttons at tops 225 and 265, 40 pixels
    // apart.
    imgBackgrd = background(this, QStringLiteral("imgBackgrd"), QStringLiteral("examBackground.png"));
    btnExamMge = addButton(QStringLiteral("btnExamMge"), 2, 225, QStringLiteral("frameHover.png"));
    btnDownload = addButton(QStringLiteral("btnDownload"), 2, 265, QStringLiteral("frameHover.png"));
    connect(btnExamMge, &QAbstractButton::clicked, this, &TfraExam::btnExamMgeClick);
    connect(btnDownload, &QAbstractButton::clicked, this, &TfraExam::btnDownloadClick);
}

void TfraExam::btnExamMgeClick()
{
    // The callback is optional; with none set, a click does nothing.
    raiseEvent([this] {
        if (FOnExamMgeClick)
            FOnExamMgeClick(this);
    });
}

void TfraExam::btnDownloadClick()
{
    raiseEvent([this] {
        if (FOnDownloadClick)
            FOnDownloadClick(this);
    });
}

// ---- TfraEdu ----------------------------------------------------------------------------------

TfraEdu::TfraEdu(QWidget *parent) : DockFrameWidget(parent)
{
    setObjectName(QStringLiteral("fraEdu"));
    imgBackgrd = background(this, QStringLiteral("imgBackgrd"), QStringLiteral("eduBackground.png"));
    // Six buttons at tops 185, 225, 265, 305, 345 and 385, all with the same hover picture.
    const QString hover = QStringLiteral("frameHover.png");
    btnHomework = addButton(QStringLiteral("btnHomework"), 2, 185, hover);
    btnCheckwork = addButton(QStringLiteral("btnCheckwork"), 2, 225, hover);
    btnClass = addButton(QStringLiteral("btnClass"), 2, 265, hover);
    btnFriend = addButton(QStringLiteral("btnFriend"), 2, 305, hover);
    btnECard = addButton(QStringLiteral("btnECard"), 2, 345, hover);
    btnPoints = addButton(QStringLiteral("btnPoints"), 2, 385, hover);
    connect(btnHomework, &QAbstractButton::clicked, this, &TfraEdu::btnHomeworkClick);
    connect(btnCheckwork, &QAbstractButton::clicked, this, &TfraEdu::btnCheckworkClick);
    connect(btnClass, &QAbstractButton::clicked, this, &TfraEdu::btnClassClick);
    connect(btnFriend, &QAbstractButton::clicked, this, &TfraEdu::btnFriendClick);
    connect(btnECard, &QAbstractButton::clicked, this, &TfraEdu::btnECardClick);
    connect(btnPoints, &QAbstractButton::clicked, this, &TfraEdu::btnPointsClick);
}

void TfraEdu::btnHomeworkClick()
{
    raiseEvent([this] {
        if (FOnHomeworkClick)
            FOnHomeworkClick(this);
    });
}

void TfraEdu::btnCheckworkClick()
{
    raiseEvent([this] {
        if (FOnCheckworkClick)
            FOnCheckworkClick(this);
    });
}

void TfraEdu::btnClassClick()
{
    raiseEvent([this] {
        if (FOnClassClick)
            FOnClassClick(this);
    });
}

void TfraEdu::btnFriendClick()
{
    raiseEvent([this] {
        if (FOnFriendClick)
            FOnFriendClick(this);
    });
}

void TfraEdu::btnECardClick()
{
    raiseEvent([this] {
        if (FOnECardClick)
            FOnECardClick(this);
    });
}

void TfraEdu::btnPointsClick()
{
    raiseEvent([this] {
        if (FOnPointsClick)
            FOnPointsClick(this);
    });
}

// ---- TfraAccount ------------------------------------------------------------------------------

TfraAccount::TfraAccount(QWidget *parent) : DockFrameWidget(parent)
{
    setObjectName(QStringLiteral("fraAccount"));
    // With autofill on, the palette's window colour fills the frame under the background label.
    setAutoFillBackground(true);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0x14, 0x8C, 0x8C));
    setPalette(teal);
    imgAccoutGrdColor = background(this, QStringLiteral("imgAccoutGrdColor"), QStringLiteral("accountBackground.png"));
    const QString hover = QStringLiteral("frameHoverTeal.png");
    // From top to bottom: logon at 100, alter picture at 140, logout at 179 and alter password at
    // 220.
    btnLogon = addButton(QStringLiteral("btnLogon"), 2, 100, hover);
    btnAlterPic = addButton(QStringLiteral("btnAlterPic"), 2, 140, hover);
    btnLogout = addButton(QStringLiteral("btnLogout"), 1, 179, hover);
    btnAlterPassword = addButton(QStringLiteral("btnAlterPassword"), 2, 220, hover);
    connect(btnLogon, &QAbstractButton::clicked, this, &TfraAccount::btnLogonClick);
    connect(btnLogout, &QAbstractButton::clicked, this, &TfraAccount::btnLogoutClick);
    connect(btnAlterPic, &QAbstractButton::clicked, this, &TfraAccount::btnAlterPicClick);
    connect(btnAlterPassword, &QAbstractButton::clicked, this, &TfraAccount::btnAlterPasswordClick);

    // Only a sample text: what the label should show is not settled.
    lblUserName = ui::whiteLabel(this, QRect(35, 61, 93, 25), 19, QStringLiteral("用户名"));
    // The label is centred and registered like the buttons, so the mouse entering it also emits
    // frameMouseEnter.
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    lblUserName->setAlignment(Qt::AlignCenter);
    reportEnter(lblUserName);
}

void TfraAccount::btnLogonClick()
{
    raiseEvent([this] {
        if (FOnLogonClick)
            FOnLogonClick(this);
    });
}

void TfraAccount::btnLogoutClick()
{
    raiseEvent([this] {
        if (FOnLogoutClick)
            FOnLogoutClick(this);
    });
}

void TfraAccount::btnAlterPicClick()
{
    // The alter-picture button calls FOnAPClick; the alter-password button below calls
    // FOnPasswordClick.
    raiseEvent([this] {
        if (FOnAPClick)
            FOnAPClick(this);
    });
}

void TfraAccount::btnAlterPasswordClick()
{
    raiseEvent([this] {
        if (FOnPasswordClick)
            FOnPasswordClick(this);
    });
}

}  // namespace zvn::portal
