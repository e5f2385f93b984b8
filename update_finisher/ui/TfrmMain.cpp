/*
 * Builds the finisher's borderless window and serves as its FinisherUi. The constructor loads the
 * pictures, lays out the labels and buttons, and starts the flow last. From then on the flow talks
 * to the window only through setInfoText, showError and quit, all on the window thread.
 */
#include "update_finisher/ui/TfrmMain.h"

#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"

#include <QLabel>
#include <QPixmap>

ZVN_RESOURCE_REGISTRATION(finisher)

namespace zvn::fin {

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // The pixmaps below load from ":/finisher/", so the resources must be registered first.
    zvnRegisterResources_finisher();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("frmMain"));
    setFixedSize(560, 251);
    // The wait cursor stays for the whole run; only showError turns it back to the arrow.
    setCursor(Qt::WaitCursor);

    imgBg = new QLabel(this);
    imgBg->setObjectName(QStringLiteral("imgBg"));
    imgBg->setGeometry(0, 0, 560, 251);
    imgBg->setScaledContents(true);
    imgBg->setPixmap(QPixmap(QStringLiteral(":/finisher/background.png")));

    lbInfo = zvn::ui::whiteLabel(this, QRect(23, 206, 346, 25), 16, QStringLiteral("正在为你安装更新包......"));
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    Label1 = zvn::ui::whiteLabel(this, QRect(520, 206, 30, 25), 16, QStringLiteral("EX"));
    Label1->setObjectName(QStringLiteral("Label1"));
    lblExit = zvn::ui::whiteLabel(this, QRect(400, 206, 100, 25), 16, QString(), true);
    lblExit->setObjectName(QStringLiteral("lblExit"));

    // The two buttons look like minimise and close but do nothing: the finisher ends by itself.
    btnMin = new zvn::ui::TPngButton(this);
    btnMin->setGeometry(498, 11, 23, 23);
    btnMin->setImageNormal(QPixmap(QStringLiteral(":/finisher/min.png")));
    btnClose = new zvn::ui::TPngButton(this);
    btnClose->setGeometry(520, 11, 23, 23);
    btnClose->setImageNormal(QPixmap(QStringLiteral(":/finisher/close.png")));

    zvn::ui::centreOnDesktop(this);
    // This runs last, once lbInfo exists, because the flow's later tick writes to it through
    // setInfoText.
    m_flow.FormCreate();
}

void TfrmMain::setInfoText(const QString &text)
{
    lbInfo->setText(text);
    // repaint draws the text at once. The flow keeps the window thread busy (sleeping, copying)
    // until its tick ends.
    lbInfo->repaint();
}

void TfrmMain::showError(const QString &text)
{
    setCursor(Qt::ArrowCursor);
    zvn::ui::showErrorBox(this, text);
}

void TfrmMain::quit()
{
    // By default this ends the message loop once control returns to it, or it calls a test's
    // handler instead.
    m_quit.request();
}

}  // namespace zvn::fin
