/*
 * Builds the dock bar window and wires it to DockBarFlow. The three frames are stacked over the
 * whole bar, and their pointer signals, together with the bar's own show, leave and close events,
 * go to the flow. The flow drives the bar back through the DockBarUi methods here. The twelve
 * frame buttons are kept in a map by FrameButton so the skin loaders can fill their pictures.
 */
#include "portal/ui/TfrmDockBar.h"

#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace zvn::portal {

TfrmDockBar::TfrmDockBar(LinkBrowsers &browsers, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), m_flow(*this, browsers)
{
    setObjectName(QStringLiteral("frmDockBar"));
    setWindowTitle(QStringLiteral("frmDockBar"));
    setFixedSize(160, 680);
    // 225 / 255 is about 0.88, so the bar is roughly 88 percent opaque.
    setWindowOpacity(225.0 / 255.0);

    fraEdu = new TfraEdu(this);
    fraExam = new TfraExam(this);
    fraAccount = new TfraAccount(this);
    // Children created later lie above earlier ones, so fraAccount starts in front until
    // bringToFront raises another frame.
    for (DockFrameWidget *frame : {static_cast<DockFrameWidget *>(fraEdu), static_cast<DockFrameWidget *>(fraExam),
                                   static_cast<DockFrameWidget *>(fraAccount)}) {
        frame->setGeometry(rect());
        // Pointer entries on any frame or its buttons all reach the one flow; with the bar as
        // context object, these connections end when the bar is destroyed.
        connect(frame, &DockFrameWidget::frameMouseEnter, this, [this] { m_flow.FrameMouseEnter(); });
        connect(frame, &DockFrameWidget::frameMouseLeave, this, [this] { m_flow.FrameMouseLeave(); });
    }
    const std::pair<FrameButton, ui::TPngButton *> buttons[] = {
        {FrameButton::btnHomework, fraEdu->btnHomework},     {FrameButton::btnCheckwork, fraEdu->btnCheckwork},
        {FrameButton::btnClass, fraEdu->btnClass},           {FrameButton::btnFriend, fraEdu->btnFriend},
        {FrameButton::btnECard, fraEdu->btnECard},           {FrameButton::btnPoints, fraEdu->btnPoints},
        {FrameButton::btnExamMge, fraExam->btnExamMge},      {FrameButton::btnDownload, fraExam->btnDownload},
        {FrameButton::btnLogon, fraAccount->btnLogon},       {FrameButton::btnLogout, fraAccount->btnLogout},
        {FrameButton::btnAlterPic, fraAccount->btnAlterPic}, {FrameButton::btnAlterPassword, fraAccount->btnAlterPassword},
    };
    // Each entry wraps a button pointer; the frames were built above, so their buttons already
    // exist here.
    for (const auto &[which, widget] : buttons)
        m_pictures.emplace(which, PngButtonPictures(widget));

    ui::centreOnDesktop(this);
}

TfrmDockBar::~TfrmDockBar() = default;

DockFrameWidget *TfrmDockBar::ActiveFrame() const
{
    // Any value the switch does not name, None included, gives null.
    switch (m_flow.ActiveFrame()) {
    case DockFrame::Edu:
        return fraEdu;
    case DockFrame::Exam:
        return fraExam;
    case DockFrame::Account:
        return fraAccount;
    case DockFrame::None:
        break;
    }
    return nullptr;
}

ModelPictures &TfrmDockBar::button(FrameButton which)
{
    // at() throws std::out_of_range for a FrameButton that is not among the twelve entered in the
    // constructor.
    return m_pictures.at(which);
}

void TfrmDockBar::bringToFront(DockFrame frame)
{
    QWidget *widget = frame == DockFrame::Edu    ? static_cast<QWidget *>(fraEdu)
                      : frame == DockFrame::Exam ? static_cast<QWidget *>(fraExam)
                      : frame == DockFrame::Account ? static_cast<QWidget *>(fraAccount)
                                                    : nullptr;
    if (!widget)
        return;
    // The geometry is set again before raising, so the frame covers the whole 160 x 680 bar.
    widget->setGeometry(rect());
    widget->raise();
}

void TfrmDockBar::setExamFrameEvents(TOnExamLinkClick OnExamMgeClick, TOnExamLinkClick OnDownloadClick)
{
    fraExam->setOnExamMgeClick(OnExamMgeClick);
    fraExam->setOnDownloadClick(OnDownloadClick);
}

void TfrmDockBar::setEduFrameEvents(TOnEduLinkClick OnHomeworkClick, TOnEduLinkClick OnCheckworkClick,
                                    TOnEduLinkClick OnClassClick, TOnEduLinkClick OnFriendClick,
                                    TOnEduLinkClick OnECardClick, TOnEduLinkClick OnPointsClick)
{
    fraEdu->setOnHomeworkClick(OnHomeworkClick);
    fraEdu->setOnCheckworkClick(OnCheckworkClick);
    fraEdu->setOnClassClick(OnClassClick);
    fraEdu->setOnFriendClick(OnFriendClick);
    fraEdu->setOnECardClick(OnECardClick);
    fraEdu->setOnPointsClick(OnPointsClick);
}

void TfrmDockBar::setAccountFrameEvents(TOnAccountLinkClick OnLogonClick, TOnAccountLinkClick OnLogoutClick,
                                        TOnAccountLinkClick OnAPClick, TOnAccountLinkClick OnPasswordClick)
{
    fraAccount->setOnLogonClick(OnLogonClick);
    fraAccount->setOnLogoutClick(OnLogoutClick);
    fraAccount->setOnAPClick(OnAPClick);
    fraAccount->setOnPasswordClick(OnPasswordClick);
}

void TfrmDockBar::showError(const QString &text)
{
    // The box is parented to the owner, the main window, not to the bar.
    ui::showErrorBox(parentWidget(), text);
}

void TfrmDockBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from the task bar; only
    // shows the program asks for reach FormShow.
    if (!event->spontaneous())
        m_flow.FormShow();
}

void TfrmDockBar::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_flow.FormMouseLeave();
}

void TfrmDockBar::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The base handler leaves the event accepted, so FormClose runs on every close.
    m_flow.FormClose();
}

}  // namespace zvn::portal
