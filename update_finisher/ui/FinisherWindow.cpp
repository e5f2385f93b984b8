#include "update_finisher/ui/FinisherWindow.h"

#include "common/Error.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"

#include <QApplication>
#include <QPixmap>

// The window's pictures are compiled into this static library: register them before use.
static void initFinisherResources()
{
    Q_INIT_RESOURCE(finisher);
}

namespace zvn::fin {

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent)
{
    initFinisherResources();
    setWindowTitle(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(560, 251);
    setCursor(Qt::WaitCursor);

    m_imgBg = new QLabel(this);
    m_imgBg->setGeometry(0, 0, 560, 251);
    m_imgBg->setScaledContents(true);
    m_imgBg->setPixmap(QPixmap(QStringLiteral(":/finisher/background.png")));

    const auto label = [this](int x, int y, int w, int h, const QString &text, bool bold) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, y, w, h);
        l->setFont(zvn::ui::uiFont(16, bold));
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        return l;
    };
    m_lbInfo = label(23, 206, 346, 25, QStringLiteral("正在为你安装更新包......"), false);
    m_label1 = label(520, 206, 30, 25, QStringLiteral("EX"), false);
    m_lblExit = label(400, 206, 100, 25, QString(), true);

    // The two buttons look like minimise and close but do nothing: the finisher ends by itself.
    m_btnMin = new zvn::ui::TPngButton(this);
    m_btnMin->setGeometry(498, 11, 23, 23);
    m_btnMin->setImageNormal(QPixmap(QStringLiteral(":/finisher/min.png")));
    m_btnClose = new zvn::ui::TPngButton(this);
    m_btnClose->setGeometry(520, 11, 23, 23);
    m_btnClose->setImageNormal(QPixmap(QStringLiteral(":/finisher/close.png")));

    m_tmrUpdate.setInterval(1000);
    connect(&m_tmrUpdate, &QTimer::timeout, this, &TfrmMain::tmrUpdateTimer);
}

void TfrmMain::FormCreate()
{
    m_finisher.FormCreate();
    m_tmrUpdate.start();
}

void TfrmMain::tmrUpdateTimer()
{
    m_tmrUpdate.stop();
    try {
        m_finisher.tmrUpdateTimer();
    } catch (const std::exception &e) {
        // Runned could not be written: report it and stay open until the user ends the program.
        setCursor(Qt::ArrowCursor);
        zvn::ui::showErrorBox(this, zvn::errorText(e));
    }
}

void TfrmMain::setInfoText(const QString &text)
{
    m_lbInfo->setText(text);
    m_lbInfo->repaint();
}

void TfrmMain::quit()
{
    if (m_quitHandler) {
        m_quitHandler();
        return;
    }
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace zvn::fin
