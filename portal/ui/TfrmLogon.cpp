/*
 * Builds the borderless logon window and wires it to LogonFlow. The browser, the close and
 * minimise buttons and the loading hint are made here. The browser's load end and the window's
 * show and close events go to the flow, which calls back through the LogonUi methods to read the
 * page, reveal it or show errors. Closing the window emits closed after FormClose, and
 * PortalWindows turns that signal into the program's end.
 */
#include "portal/ui/TfrmLogon.h"

#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "portal/browser/BrowserView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QShowEvent>

namespace zvn::portal {

namespace {

// A transparent panel without border holding one window button.
ui::TPngButton *windowButton(QWidget *window, QWidget *&panel, const QRect &place, const QString &name,
                             const QString &hint, const QString &picture)
{
    panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("pnl") + name);
    panel->setGeometry(place);
    auto *button = new ui::TPngButton(panel);
    button->setObjectName(QStringLiteral("btn") + name);
    // The button fills its panel, so the panel's place is the click area, 30 x 30 for both window
    // buttons.
    button->setGeometry(0, 0, place.width(), place.height());
    button->setToolTip(hint);
    button->setImageNormal(builtInPicture(picture));
    return button;
}

}  // namespace

TfrmLogon::TfrmLogon(browser::BrowserRuntime &runtime, LinkBrowsers &browsers, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_flow(*this, browsers)
{
    setObjectName(QStringLiteral("frmLogon"));
    setWindowTitle(QStringLiteral("E澜语教学分析系统-登录"));
    setFixedSize(800, 600);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    // The browser lies under the panels, so the window buttons stay on top of the page.
    crm = new browser::BrowserView(runtime, this);
    crm->setObjectName(QStringLiteral("crm"));
    crm->setGeometry(0, 0, 800, 600);
    crm->hide();
    // The integer the signal carries is not used; every load end reaches the flow.
    connect(crm, &browser::BrowserView::loadEnd, this, [this](int) { m_flow.crmLoadEnd(); });

    btnClose = windowButton(this, pnlClose, QRect(770, 0, 30, 30), QStringLiteral("Close"), QStringLiteral("关闭"),
                            QStringLiteral("logonClose.png"));
    connect(btnClose, &QAbstractButton::clicked, this, &TfrmLogon::btnCloseClick);
    btnMin = windowButton(this, pnlMin, QRect(740, 0, 30, 30), QStringLiteral("Min"), QStringLiteral("最小化"),
                          QStringLiteral("logonMin.png"));
    connect(btnMin, &QAbstractButton::clicked, this, &TfrmLogon::btnMinClick);
    pnlMin->hide();
    m_closePictures = PngButtonPictures(btnClose);
    // Until these lines both picture holders point at no button; FormCreate below runs only after
    // them.
    m_minPictures = PngButtonPictures(btnMin);

    lblHint = new QLabel(QStringLiteral("登录界面加载中......"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setGeometry(277, 267, 235, 39);
    lblHint->setFont(ui::uiFont(27));

    ui::centreOnDesktop(this);
    m_flow.FormCreate();
}

TfrmLogon::~TfrmLogon()
{
    // The browser goes first: a page source still on its way must not reach a flow that is gone.
    delete crm;
    crm = nullptr;
}

QObject *TfrmLogon::browserControl()
{
    return crm;
}

QString TfrmLogon::browserUrl()
{
    return crm->GetUrl();
}

void TfrmLogon::requestSource()
{
    // The source is not returned here; it arrives later through the callback, which passes it to
    // the flow.
    crm->GetSource([this](const QString &src) { m_flow.CallbackGetSource(src); });
}

void TfrmLogon::showMessage(const QString &text)
{
    // The text becomes the page itself, loaded with an empty address.
    crm->LoadString(text, QString());
}

void TfrmLogon::btnCloseClick()
{
    close();
}

void TfrmLogon::btnMinClick()
{
    // The whole application goes to the task bar.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden windows, such as the logon window after a logon, stay hidden instead of being
        // minimised.
        if (window->isVisible())
            window->showMinimized();
    }
}

void TfrmLogon::revealLogonPage()
{
    pnlMin->show();
    btnClose->repaint();
    btnMin->repaint();
    lblHint->hide();
    crm->show();
    emit logonPageRevealed();
}

void TfrmLogon::animateShow(int ms)
{
    ui::animateFromCentre(this, ms);
}

void TfrmLogon::showError(const QString &text)
{
    ui::showErrorBox(this, text);
}

void TfrmLogon::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (!event->spontaneous())
        m_flow.FormShow();
}

void TfrmLogon::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The base handler leaves the event accepted, so the window always closes here; FormClose runs
    // before closed reaches PortalWindows.
    m_flow.FormClose();
    emit closed();
}

}  // namespace zvn::portal
