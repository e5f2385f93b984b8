/*
 * Builds the updater window: four stacked background frames, the status, stage and title labels,
 * and the minimise and close buttons. Control then passes to UpdateFlow. FormCreate runs at the
 * end of construction and FormShow runs on the first show only. Both buttons forward their clicks
 * to the flow. The rest implements UpdaterUi, so the flow changes texts, frames, cursor and
 * enabled state, asks questions and requests quitting through these methods instead of touching
 * widgets.
 */
#include "updater/ui/TfrmMain.h"

#include "common/widgets/Pictures.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "updater/ui/TfrmConfirm.h"
#include "updater/ui/UiHelpers.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace zvn::upd {

TfrmMain::TfrmMain(UpdateSteps &steps, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_flow(*this, steps)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("E澜语"));
    setFixedSize(560, 251);
    setCursor(Qt::WaitCursor);
    setWindowIcon(QIcon(builtInPicture(QStringLiteral("logo.png"))));

    // Four full-size labels share one position. Only frame 1 starts visible, and showBackground
    // switches between them; ImageBg[0..3] holds frames 1..4.
    for (int n = 1; n <= 4; ++n) {
        QLabel *image = new QLabel(this);
        image->setObjectName(QStringLiteral("ImageBg%1").arg(n));
        image->setGeometry(0, 0, 560, 251);
        image->setScaledContents(true);
        image->setPixmap(builtInPicture(QStringLiteral("imgBg%1.png").arg(n)));
        image->setVisible(n == 1);
        ImageBg[n - 1] = image;
    }

    pngBtnMin = new zvn::ui::TPngButton(this);
    pngBtnMin->setObjectName(QStringLiteral("pngBtnMin"));
    pngBtnMin->setGeometry(498, 11, 23, 23);
    pngBtnMin->setImageNormal(builtInPicture(QStringLiteral("btnMin.png")));
    pngBtnMin->setImageOver(builtInPicture(QStringLiteral("btnMinOver.png")));
    pngBtnMin->setCursor(Qt::PointingHandCursor);
    pngBtnMin->setToolTip(QStringLiteral("最小化"));
    connect(pngBtnMin, &QAbstractButton::clicked, this, [this] { m_flow.pngBtnMinClick(); });

    pngBtnClose = new zvn::ui::TPngButton(this);
    pngBtnClose->setObjectName(QStringLiteral("pngBtnClose"));
    pngBtnClose->setGeometry(520, 11, 23, 23);
    pngBtnClose->setImageNormal(builtInPicture(QStringLiteral("btnClose.png")));
    pngBtnClose->setImageOver(builtInPicture(QStringLiteral("btnCloseOver.png")));
    pngBtnClose->setCursor(Qt::PointingHandCursor);
    pngBtnClose->setToolTip(QStringLiteral("关闭"));
    connect(pngBtnClose, &QAbstractButton::clicked, this, [this] { m_flow.pngBtnCloseClick(); });

    lbInfo = zvn::ui::whiteLabel(this, QRect(24, 206, 345, 25), 16, QStringLiteral("正在为你下载更新......"));
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lblInfo1 = zvn::ui::whiteLabel(this, QRect(24, 152, 345, 25), 14, QStringLiteral("①本地网络连接"));
    lblInfo1->setObjectName(QStringLiteral("lblInfo1"));
    lblInfo2 = zvn::ui::whiteLabel(this, QRect(24, 169, 345, 25), 14, QStringLiteral("②网站网络连接"));
    lblInfo2->setObjectName(QStringLiteral("lblInfo2"));
    lblInfo3 = zvn::ui::whiteLabel(this, QRect(24, 186, 345, 25), 14, QStringLiteral("③服务接口连接"));
    lblInfo3->setObjectName(QStringLiteral("lblInfo3"));
    // The stage labels stay hidden until the flow reveals them through setStageLabel.
    for (QLabel *label : {lblInfo1, lblInfo2, lblInfo3})
        label->hide();
    lbTitle = zvn::ui::whiteLabel(this, QRect(312, 38, 200, 25), 14, QString());
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->hide();

    new zvn::ui::DragToMove(this);
    zvn::ui::centreOnDesktop(this);
    // FormCreate runs last, after every widget exists, because the flow may call the setters
    // above, which dereference these labels.
    m_flow.FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setQuitHandler(std::function<void()> handler)
{
    m_quit.setHandler(std::move(handler));
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is shown once; coming back from the task bar is no new start.
    if (m_shown)
        return;
    m_shown = true;
    m_flow.FormShow();
}

// The window has no frame: it is moved by dragging its picture.

QLabel *TfrmMain::stage(int index) const
{
    // Indexes 0, 1 and 2 map to lblInfo1, lblInfo2 and lblInfo3. Any other index gives nullptr, so
    // setStageLabel ignores it and stageLabel returns an empty string.
    switch (index) {
    case 0:
        return lblInfo1;
    case 1:
        return lblInfo2;
    case 2:
        return lblInfo3;
    default:
        return nullptr;
    }
}

void TfrmMain::setInfoText(const QString &text)
{
    lbInfo->setText(text);
}

QString TfrmMain::infoText() const
{
    return lbInfo->text();
}

void TfrmMain::setTitleText(const QString &text)
{
    lbTitle->setText(text);
}

void TfrmMain::setStageLabel(int index, const QString &caption, bool visible)
{
    if (QLabel *label = stage(index)) {
        label->setText(caption);
        label->setVisible(visible);
    }
}

QString TfrmMain::stageLabel(int index) const
{
    const QLabel *label = stage(index);
    return label ? label->text() : QString();
}

void TfrmMain::setCloseEnabled(bool enabled)
{
    pngBtnClose->setEnabled(enabled);
}

void TfrmMain::setArrowCursor()
{
    setCursor(Qt::ArrowCursor);
}

void TfrmMain::showBackground(int n)
{
    // A frame number outside 1..4 is ignored. For example, showBackground(3) shows ImageBg[2] and
    // then hides ImageBg[0], ImageBg[1] and ImageBg[3].
    if (n < 1 || n > 4)
        return;
    // Show the new frame before hiding the old one, so that nothing flickers through.
    ImageBg[n - 1]->setVisible(true);
    for (int i = 1; i <= 4; ++i) {
        if (i != n)
            ImageBg[i - 1]->setVisible(false);
    }
}

bool TfrmMain::askYesNo(const QString &text)
{
    // main sets only the application name, so applicationDisplayName falls back to it and the box
    // shows that title.
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Only a click on the Yes button gives true. The No button, Escape or closing the box all give
    // false.
    return box.clickedButton() == yes;
}

int TfrmMain::showConfirm()
{
    // Over this window, freed when the question is answered.
    TfrmConfirm confirm(this);
    // A zvn::Error from loading the confirm pictures is not caught here; it passes to the flow
    // that asked.
    return confirm.ShowModal();
}

void TfrmMain::pumpEvents()
{
    // Handles the events pending at this moment, so the window repaints and its timers fire during
    // the flow's long blocking steps.
    QCoreApplication::processEvents();
}

void TfrmMain::quit()
{
    m_quit.request();
}

bool TfrmMain::loadWindowIcon(const QString &path)
{
    // readPicture gives a null image when the file cannot be read. The method then returns false
    // and leaves the current icon in place.
    const QImage picture = zvn::ui::readPicture(path);
    if (picture.isNull())
        return false;
    setWindowIcon(QIcon(QPixmap::fromImage(picture)));
    return true;
}

bool TfrmMain::loadBackground(int n, const QString &path)
{
    // An out-of-range frame or an unreadable file returns false and leaves that frame's picture
    // unchanged.
    if (n < 1 || n > 4)
        return false;
    const QImage picture = zvn::ui::readPicture(path);
    if (picture.isNull())
        return false;
    ImageBg[n - 1]->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void TfrmMain::minimise()
{
    showMinimized();
}

}  // namespace zvn::upd
