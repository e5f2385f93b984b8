/*
 * Small modal message boxes that share one look. TWizardBox builds a white, nearly opaque,
 * frameless dialog with a framed panel, a title label and a wrapped content label. TfrmMsgDlg and
 * TfrmMsgShow add clickable labels through makeButton and store the outcome in Tag before closing.
 * ask and hint set the texts, then ShowModal runs exec, which blocks until the box closes. Each
 * time the box is shown, FormShow centres it again on the main window.
 */
#include "common/widgets/WizardBoxes.h"

#include "common/widgets/TClickImage.h"
#include "common/widgets/WindowKit.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace zvn::wizard {

namespace {

constexpr int kClientWidth = 260;
constexpr int kClientHeight = 150;
constexpr int kBorderWidth = 2;
const QColor kGrey(73, 81, 80);

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

TWizardBox::TWizardBox(QWidget *mainWindow, bool alwaysOnTop)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint | (alwaysOnTop ? Qt::WindowStaysOnTopHint
                                                                              : Qt::WindowFlags())),
      m_mainWindow(mainWindow)
{
    // A white window whose border of 2 pixels surrounds a client area of 260 x 150.
    setFixedSize(kClientWidth + 2 * kBorderWidth, kClientHeight + 2 * kBorderWidth);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // About 94 % opaque.
    setWindowOpacity(240.0 / 255.0);
    setWindowTitle(mainWindow ? mainWindow->windowTitle() : QString());

    pnlBack = new QFrame(this);
    pnlBack->setObjectName(QStringLiteral("pnlBack"));
    // Placing the panel 2 pixels in leaves the white dialog background showing as the border.
    pnlBack->setGeometry(kBorderWidth, kBorderWidth, kClientWidth, kClientHeight);
    pnlBack->setFrameShape(QFrame::Box);
    pnlBack->setLineWidth(1);
    pnlBack->setAutoFillBackground(true);
    QPalette panel = pnlBack->palette();
    panel.setColor(QPalette::Window, Qt::white);
    // The frame's line is drawn in the WindowText colour, so this sets the colour of the panel's
    // box line.
    panel.setColor(QPalette::WindowText, QColor(0xC8, 0xCC, 0xD0));
    pnlBack->setPalette(panel);

    lbMsgTitle = new QLabel(pnlBack);
    lbMsgTitle->setObjectName(QStringLiteral("lbMsgTitle"));
    // The title takes rows 0 to 33 and the content 33 to 92; buttons sit at 105 to 138 within the
    // panel's 150.
    lbMsgTitle->setGeometry(0, 0, 256, 33);
    lbMsgTitle->setAlignment(Qt::AlignCenter);
    lbMsgTitle->setFont(zvn::ui::uiFont(19, true));
    // The system's hot-track colour: the colour of links.
    setTextColour(lbMsgTitle, QApplication::palette().color(QPalette::Link));

    lbContentTxt = new QLabel(pnlBack);
    lbContentTxt->setObjectName(QStringLiteral("lbContentTxt"));
    lbContentTxt->setGeometry(0, 33, 256, 59);
    lbContentTxt->setAlignment(Qt::AlignCenter);
    lbContentTxt->setWordWrap(true);
    lbContentTxt->setFont(zvn::ui::uiFont(12, true));
    setTextColour(lbContentTxt, kGrey);
}

zvn::ui::TClickImage *TWizardBox::makeButton(const char *name, int left, const QString &caption)
{
    auto *button = new zvn::ui::TClickImage(pnlBack);
    button->setObjectName(QLatin1String(name));
    // Every button is 75 x 33 at the same height. TfrmMsgDlg's two span x 44 to 119 and 140 to
    // 215; TfrmMsgShow's one spans 84 to 159.
    button->setGeometry(left, 105, 75, 33);
    button->setText(caption);
    button->setAlignment(Qt::AlignCenter);
    button->setFont(zvn::ui::uiFont(13, true));
    button->setCursor(Qt::PointingHandCursor);
    button->setFrameShape(QFrame::Box);
    button->setAutoFillBackground(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, kGrey);
    button->setPalette(palette);
    return button;
}

void TWizardBox::ShowModal()
{
    // exec runs a nested event loop that returns when a click handler calls close().
    exec();
}

void TWizardBox::FormShow()
{
    // Centred on the main window where it is now (it may have been dragged), outer sizes.
    if (!m_mainWindow)
        return;
    const QRect main = m_mainWindow->frameGeometry();
    const QRect own = frameGeometry();
    // For example, a main window frame at (100, 100) of 800 x 600 and a box of 264 x 154 put the
    // box at (368, 323).
    move(main.left() + (main.width() - own.width()) / 2, main.top() + (main.height() - own.height()) / 2);
}

void TWizardBox::showEvent(QShowEvent *event)
{
    // Placed before the base handler runs, so the box is already in position as it is shown.
    FormShow();
    QDialog::showEvent(event);
}

void TWizardBox::keyPressEvent(QKeyEvent *event)
{
    // The box sees the keys before its parts. Only Enter is handled; Escape does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        enterPressed();
    // QDialog's own key handling is never called and every key is accepted, so no key reaches the
    // parent.
    event->accept();
}

// This box stays on top of other windows; TfrmMsgShow does not.
TfrmMsgDlg::TfrmMsgDlg(QWidget *mainWindow) : TWizardBox(mainWindow, true)
{
    setObjectName(QStringLiteral("frmMsgDlg"));
    pnlConfirm = makeButton("pnlConfirm", 44, QStringLiteral("确定"));
    pnlCancle = makeButton("pnlCancle", 140, QStringLiteral("取消"));
    connect(pnlConfirm, &zvn::ui::TClickImage::clicked, this, &TfrmMsgDlg::pnlConfirmClick);
    connect(pnlCancle, &zvn::ui::TClickImage::clicked, this, &TfrmMsgDlg::pnlCancleClick);
}

bool TfrmMsgDlg::ask(const QString &text)
{
    // Reset before each showing, so any close that does not pass through pnlConfirmClick makes ask
    // return false.
    Tag = 0;
    lbMsgTitle->setText(QStringLiteral("确认"));
    lbContentTxt->setText(text);
    ShowModal();
    return Tag == 1;
}

void TfrmMsgDlg::pnlConfirmClick()
{
    // Tag is set before close() ends exec, so ask reads 1 once ShowModal returns.
    Tag = 1;
    close();
}

void TfrmMsgDlg::pnlCancleClick()
{
    Tag = 0;
    close();
}

TfrmMsgShow::TfrmMsgShow(QWidget *mainWindow) : TWizardBox(mainWindow, false)
{
    setObjectName(QStringLiteral("frmMsgShow"));
    pnlOK = makeButton("pnlOK", 84, QStringLiteral("确定"));
    connect(pnlOK, &zvn::ui::TClickImage::clicked, this, &TfrmMsgShow::pnlOKClick);
}

void TfrmMsgShow::hint(const QString &text)
{
    // Reset although hint returns nothing; its only button leaves Tag at 0.
    Tag = 0;
    lbMsgTitle->setText(QStringLiteral("提示"));
    lbContentTxt->setText(text);
    ShowModal();
}

void TfrmMsgShow::pnlOKClick()
{
    close();
}

}  // namespace zvn::wizard
