/*
 * Builds the main window and wires it to its flow. The window has a top bar with logo, banner and
 * window buttons, a navigation column on the left, the browser filling the rest, and a status bar
 * with a progress gauge that starts hidden. Button clicks, pointer entries, the browser's popup
 * and download callbacks and the window's show and close all go to the flow. The flow drives the
 * window back through the methods here: skin pictures by MainFormButton, the dock bar, the save
 * dialog, the gauge and the developer tools. arrange keeps the column and browser heights in step
 * with the status bar.
 */
#include "portal/ui/TfrmMain.h"

#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/TfrmDevTools.h"
#include "portal/ui/TfrmDockBar.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>

#include "zvn_build_settings.h"

namespace zvn::portal {

namespace {

// kWidth and kHeight are the window's fixed size; the other constants are the top bar's height,
// the column's width and the status bar's height in pixels, and the layout and arrange derive
// positions from them.
constexpr int kWidth = 1160;
constexpr int kHeight = 760;
constexpr int kTopBar = 80;
constexpr int kColumn = 110;
constexpr int kStatusBar = 21;

QLabel *picture(QWidget *parent, const QString &name, const QRect &place, const QString &file, bool stretched)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    // Stretched pictures are scaled to the label's size; the others are drawn at their own size
    // from the top left.
    label->setScaledContents(stretched);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An empty file name leaves the label without a picture.
    if (!file.isEmpty())
        label->setPixmap(builtInPicture(file));
    return label;
}

ui::TPngButton *imageButton(QWidget *parent, const QString &name, const QRect &place, bool handCursor,
                            const QString &hint = QString())
{
    auto *button = new ui::TPngButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    if (handCursor)
        button->setCursor(Qt::PointingHandCursor);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QWidget *panel(QWidget *parent, const QString &name, const QRect &place)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

void fill(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

}  // namespace

TfrmMain::TfrmMain(browser::BrowserRuntime &runtime, LinkBrowsers &browsers, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_runtime(runtime), m_browsers(browsers),
      m_flow(*this, browsers)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("frmMain"));
    setFixedSize(kWidth, kHeight);

    // The top bar: logo, banner and the window buttons.
    Panel4 = panel(this, QStringLiteral("Panel4"), QRect(0, 0, kWidth, kTopBar));
    Panel3 = panel(Panel4, QStringLiteral("Panel3"), QRect(0, 0, kColumn, kTopBar));
    imgLogo = picture(Panel3, QStringLiteral("imgLogo"), QRect(0, 0, kColumn, kTopBar), QStringLiteral("logo.png"), false);
    // Panel1 starts where the column ends, so it is 1160 − 110 = 1050 wide: the width of the line
    // under the banner and the right edge of the exit button (1010 + 40).
    Panel1 = panel(Panel4, QStringLiteral("Panel1"), QRect(kColumn, 0, kWidth - kColumn, kTopBar));
    fill(Panel1, QApplication::palette().color(QPalette::Light));
    Image1 = picture(Panel1, QStringLiteral("Image1"), QRect(0, 0, 460, 79), QStringLiteral("banner.png"), false);
    imgLine = picture(Panel1, QStringLiteral("imgLine"), QRect(0, 79, 1050, 1), QStringLiteral("line.png"), true);
    btnAccount = imageButton(Panel1, QStringLiteral("btnAccount"), QRect(890, 1, 80, 80), true, QStringLiteral("帐户信息"));
    btnAccount->hide();
    btnMinmized = imageButton(Panel1, QStringLiteral("btnMinmized"), QRect(970, 1, 40, 80), false, QStringLiteral("最小化"));
    btnExit = imageButton(Panel1, QStringLiteral("btnExit"), QRect(1010, 1, 40, 80), false, QStringLiteral("关闭"));

    // The navigation column.
    Panel2 = panel(this, QStringLiteral("Panel2"), QRect(0, kTopBar, kColumn, 659));
    fill(Panel2, Qt::white);
    ImgBackGrdColor = picture(Panel2, QStringLiteral("ImgBackGrdColor"), QRect(0, 0, kColumn, 659),
                              QStringLiteral("navBackground.png"), true);
    btnHomePage = imageButton(Panel2, QStringLiteral("btnHomePage"), QRect(1, 0, 110, 110), true);
    btnHomePage->setCaptionFont(ui::uiFont(21));
    btnHomePage->setCaptionColor(Qt::white);
    btnLearningResult = imageButton(Panel2, QStringLiteral("btnLearningResult"), QRect(1, 110, 110, 110), true);
    btnExam = imageButton(Panel2, QStringLiteral("btnExam"), QRect(1, 220, 110, 110), true);
    btnEdu = imageButton(Panel2, QStringLiteral("btnEdu"), QRect(1, 330, 110, 110), true);
    imgQRCode = picture(Panel2, QStringLiteral("imgQRCode"), QRect(12, 494, 85, 85), QStringLiteral("qrCode.png"), true);
    btnSetting = imageButton(Panel2, QStringLiteral("btnSetting"), QRect(34, 585, 45, 45), true);
    btnSetting->setImageNormal(builtInPicture(QStringLiteral("setting.png")));
    btnSetting->hide();
    btnContact = imageButton(Panel2, QStringLiteral("btnContact"), QRect(34, 625, 45, 45), true);
    btnContact->setImageNormal(builtInPicture(QStringLiteral("contact.png")));
    // The phone number shares the contact button's place and starts hidden; showContactNumber
    // swaps the two.
    lblContact = new QLabel(QString::fromUtf8(build::kPortalContactPhone), Panel2);
    lblContact->setObjectName(QStringLiteral("lblContact"));
    lblContact->setGeometry(10, 623, 90, 50);
    lblContact->setAlignment(Qt::AlignCenter);
    lblContact->setFont(ui::uiFont(13, true));
    QPalette white = lblContact->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblContact->setPalette(white);
    lblContact->setCursor(Qt::PointingHandCursor);
    lblContact->hide();

    // The browser fills the rest.
    Chromium = new browser::BrowserView(runtime, this);
    Chromium->setObjectName(QStringLiteral("Chromium"));
    // The flow's answer is handed back to the browser as the popup handler's result.
    Chromium->setPopupHandler([this](const QString &targetUrl) { return m_flow.ChromiumBeforePopup(targetUrl); });
    Chromium->setDownloadHandlers(
        [this](browser::DownloadItem &item) {
            // Only a path from the flow continues the download, to that path; with no path, Cont
            // is not called.
            if (const std::optional<QString> path = m_flow.ChromiumBeforeDownload(item.suggestedName()))
                item.Cont(*path);
        },
        [this](browser::DownloadItem &item) {
            // Every update passes whether the item is still running and its percentage.
            m_flow.ChromiumDownloadUpdated(item.IsInProgress(), item.GetPercentComplete());
        });

    StatusBar = panel(this, QStringLiteral("StatusBar"), QRect(0, kHeight - kStatusBar, kWidth, kStatusBar));
    StatusBar->setStyleSheet(QStringLiteral("#StatusBar { background: #EEF3F8; border-top: 1px solid #C8DAEC; }"));
    // Without this attribute a plain QWidget does not paint the style sheet's background and
    // border.
    StatusBar->setAttribute(Qt::WA_StyledBackground);
    SkinGauge = new QProgressBar(StatusBar);
    SkinGauge->setObjectName(QStringLiteral("SkinGauge"));
    SkinGauge->setGeometry(1, 1, 300, 19);
    // A range of 0 to 100 makes the value the percentage, which "%p%" shows in the text.
    SkinGauge->setRange(0, 100);
    SkinGauge->setValue(0);
    SkinGauge->setFormat(QStringLiteral("完成进度：%p%"));
    SkinGauge->setAlignment(Qt::AlignCenter);
    SkinGauge->setFont(ui::uiFont(12));
    SkinGauge->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #9DB3C8; border-radius: 2px; background: #FFFFFF; color: #133B6B; }"
        "QProgressBar::chunk { background: #4BB6E2; }"));
    StatusBar->hide();
    // With the status bar hidden, arrange gives the column and the browser 760 − 80 = 680 pixels
    // of height.
    arrange();

    cmdDevTools = new QAction(QStringLiteral("cmdDevTools"), this);
    cmdDevTools->setObjectName(QStringLiteral("cmdDevTools"));
    cmdDevTools->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    // Because the action is added to the window, Ctrl+Shift+F12 works while this window is active,
    // with no menu.
    addAction(cmdDevTools);
    connect(cmdDevTools, &QAction::triggered, this, [this] { m_flow.cmdDevToolsExecute(); });

    connect(btnHomePage, &QAbstractButton::clicked, this, [this] { m_flow.btnHomePageClick(); });
    connect(btnLearningResult, &QAbstractButton::clicked, this, [this] { m_flow.btnLearningResultClick(); });
    connect(btnExam, &QAbstractButton::clicked, this, [this] { m_flow.btnExamClick(); });
    connect(btnEdu, &QAbstractButton::clicked, this, [this] { m_flow.btnEduClick(); });
    connect(btnAccount, &QAbstractButton::clicked, this, [this] { m_flow.btnAccountClick(); });
    connect(btnMinmized, &QAbstractButton::clicked, this, [this] { m_flow.btnMinmizedClick(); });
    connect(btnExit, &QAbstractButton::clicked, this, [this] { m_flow.btnExitClick(); });
    // Enter events of the four column buttons and the contact button, and the leave event of the
    // contact number, reach the flow through eventFilter.
    for (QWidget *hovered : {static_cast<QWidget *>(btnHomePage), static_cast<QWidget *>(btnLearningResult),
                             static_cast<QWidget *>(btnExam), static_cast<QWidget *>(btnEdu),
                             static_cast<QWidget *>(btnContact), static_cast<QWidget *>(lblContact)})
        hovered->installEventFilter(this);

    const std::pair<MainFormButton, ui::TPngButton *> buttons[] = {
        {MainFormButton::btnHomePage, btnHomePage}, {MainFormButton::btnLearningResult, btnLearningResult},
        {MainFormButton::btnExam, btnExam},         {MainFormButton::btnEdu, btnEdu},
        {MainFormButton::btnSetting, btnSetting},   {MainFormButton::btnContact, btnContact},
        {MainFormButton::btnAccount, btnAccount},   {MainFormButton::btnMinmized, btnMinmized},
        {MainFormButton::btnExit, btnExit},
    };
    // Nine buttons get picture holders for the skin loaders, including the setting and account
    // buttons, though both start hidden.
    for (const auto &[which, widget] : buttons)
        m_pictures.emplace(which, PngButtonPictures(widget));

    ui::centreOnDesktop(this);
}

TfrmMain::~TfrmMain()
{
    // The browsers go first (the developer tools, then the main browser).
    m_frmDevTools.reset();
    delete Chromium;
    Chromium = nullptr;
}

void TfrmMain::arrange()
{
    // With the status bar shown the height is 760 − 80 − 21 = 659; with it hidden it is 680. The
    // status bar's own place never changes, only its visibility.
    const int height = kHeight - kTopBar - (StatusBar->isHidden() ? 0 : kStatusBar);
    Panel2->setGeometry(0, kTopBar, kColumn, height);
    ImgBackGrdColor->setGeometry(0, 0, kColumn, height);
    Chromium->setGeometry(kColumn, kTopBar, kWidth - kColumn, height);
    StatusBar->setGeometry(0, kHeight - kStatusBar, kWidth, kStatusBar);
}

ModelPictures &TfrmMain::button(MainFormButton which)
{
    // at() throws std::out_of_range for a MainFormButton that is not among the nine entered in the
    // constructor.
    return m_pictures.at(which);
}

void TfrmMain::loadLogo(const QString &path, const QByteArray &bytes)
{
    // decodePicture raises zvn::Error on an unknown extension or unreadable bytes; the error
    // passes to the caller and the current logo stays.
    imgLogo->setPixmap(decodePicture(path, bytes));
}

void TfrmMain::animateShow(int ms)
{
    ui::animateFromCentre(this, ms);
}

void TfrmMain::showError(const QString &text)
{
    ui::showErrorBox(this, text);
}

void TfrmMain::createDockBar()
{
    // The bar is a child of this window, so it is deleted with it; the dock bar methods below all
    // use this pointer, so createDockBar must run before them.
    m_frmDockBar = new TfrmDockBar(m_browsers, this);
    m_frmDockBar->show();
}

FramePictures &TfrmMain::dockBarFrames()
{
    return m_frmDockBar->framePictures();
}

void TfrmMain::setActiveFrame(DockFrame frame)
{
    m_frmDockBar->flow().SetActiveFrame(frame);
}

void TfrmMain::showDockBar()
{
    m_frmDockBar->show();
}

void TfrmMain::hideDockBar()
{
    m_frmDockBar->hide();
}

int TfrmMain::dockBarWidth()
{
    return m_frmDockBar->width();
}

void TfrmMain::placeDockBar(int dx, int dy)
{
    // geometry() of a top-level window is in screen coordinates: with the window at (100, 50), dx
    // 110 and dy 80 put the bar at (210, 130).
    m_frmDockBar->move(geometry().topLeft() + QPoint(dx, dy));
}

void TfrmMain::showContactNumber(bool shown)
{
    // After this call exactly one of the contact button and the number is visible.
    btnContact->setVisible(!shown);
    lblContact->setVisible(shown);
}

std::optional<QString> TfrmMain::askSavePath(const QString &proposedPath)
{
    QFileDialog dialog(this, QStringLiteral("另存为"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(proposedPath);
    // Cancelling, or accepting with no file selected, gives no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

bool TfrmMain::statusBarVisible()
{
    return !StatusBar->isHidden();
}

void TfrmMain::setStatusBarVisible(bool visible)
{
    StatusBar->setVisible(visible);
    // arrange runs after the change, so the column and the browser give up or take back the 21
    // pixels at once.
    arrange();
}

void TfrmMain::setGauge(int percent)
{
    SkinGauge->setValue(percent);
}

void TfrmMain::showDevTools()
{
    // The tools window has no parent, so it is a separate top-level window that lives until the
    // destructor.
    const bool created = !m_frmDevTools;
    if (created)
        m_frmDevTools = std::make_unique<TfrmDevTools>(m_runtime);
    // The tools are attached on every call, including when the window already existed.
    Chromium->ShowDevTools(m_frmDevTools->ChromiumDevTools);
    m_frmDevTools->show();
    // An existing window may lie behind other windows, so it is raised and activated; a new one
    // needs neither.
    if (!created) {
        m_frmDevTools->raise();
        m_frmDevTools->activateWindow();
    }
}

void TfrmMain::minimiseApplication()
{
    // Only visible top-level windows are minimised; hidden ones, such as the logon window after a
    // logon, stay hidden.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->showMinimized();
    }
}

void TfrmMain::quitApplication()
{
    m_quit.request();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shows from the window system, such as a restore from the task bar, do not reach FormShow.
    if (!event->spontaneous())
        m_flow.FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // When the flow refuses, the event is ignored and the window stays open; neither FormClose nor
    // the quit request runs.
    if (!m_flow.FormCloseQuery()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    m_flow.FormClose();
    // The system's close command (Alt+F4) ends the program, as the exit button does.
    m_quit.request();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        if (watched == btnHomePage)
            m_flow.btnHomePageMouseEnter();
        else if (watched == btnLearningResult)
            m_flow.btnLearningResultMouseEnter();
        else if (watched == btnExam)
            m_flow.btnExamMouseEnter();
        else if (watched == btnEdu)
            m_flow.btnEduMouseEnter();
        else if (watched == btnContact)
            m_flow.btnContactMouseEnter();
    } else if (event->type() == QEvent::Leave && watched == lblContact) {
        m_flow.lblContactMouseLeave();
    }
    // The filter only observes: the base implementation returns false, so each event still reaches
    // its widget.
    return QWidget::eventFilter(watched, event);
}

}  // namespace zvn::portal
