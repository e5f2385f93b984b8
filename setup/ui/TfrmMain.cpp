/*
 * Builds the frameless installer window and implements SetupUi for SetupFlow. The constructor
 * places each control at fixed coordinates, hides those that only the expanded, installing or
 * completion screens show, and routes each click to a flow handler. Controls in m_bottomDistance
 * keep their distance to the bottom edge, so setClientHeight switches between the compact and
 * expanded heights by moving them. The flow's Control names map to widgets through widgetOf. The
 * flow's FormCreate runs at the end of construction, and FormShow runs on the first show.
 */
#include "setup/ui/TfrmMain.h"

#include "common/widgets/Pictures.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "common/widgets/WizardBoxes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

ZVN_RESOURCE_REGISTRATION(setup)

namespace zvn::setup {

namespace {

// The height in which the anchored controls' y coordinates are given. It equals kExpandedHeight,
// so those controls are placed for the expanded layout and moved up by setClientHeight.
constexpr int kDesignHeight = 528;
const QColor kGrey(73, 81, 80);
const QColor kBlue(2, 143, 218);

// Both roles are set so that labels (WindowText) and the line edit (Text) take the colour.
void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// A template, so plain labels and clickable labels get the same font, alignment and colour. Only
// the clickable ones get the hand cursor.
template <typename Label>
Label *makeLabel(QWidget *parent, const char *name, const QRect &geometry, const QString &text, const QColor &colour,
                 bool hand)
{
    auto *label = new Label(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setText(text);
    label->setFont(zvn::ui::uiFont(12));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(label, colour);
    if (hand)
        label->setCursor(Qt::PointingHandCursor);
    return label;
}

zvn::ui::TClickImage *makePicture(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *picture = new zvn::ui::TClickImage(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(geometry);
    picture->setCursor(Qt::PointingHandCursor);
    return picture;
}

}  // namespace

TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_flow(*this)
{
    zvnRegisterResources_setup();
    setObjectName(QStringLiteral("frmMain"));
    // The fixed size keeps the frameless window from being resized. The flow changes the height
    // only through setClientHeight.
    setFixedSize(560, SetupFlow::kCompactHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);

    imgMain = new QLabel(this);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setGeometry(0, 0, 560, SetupFlow::kCompactHeight);
    imgMain->setScaledContents(true);
    // This picture shows until FormShow's LoadInitImage loads the background set's main picture.
    imgMain->setPixmap(QPixmap(QStringLiteral(":/setup/background.png")));

    btnClose = new zvn::ui::TPngButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(525, 23, 13, 11);
    btnClose->setImageNormal(QPixmap(QStringLiteral(":/setup/close.png")));
    btnClose->setImageDown(QPixmap(QStringLiteral(":/setup/closeDown.png")));
    btnClose->setImageOver(QPixmap(QStringLiteral(":/setup/closeOver.png")));
    btnClose->setCursor(Qt::PointingHandCursor);

    btnInstall = new zvn::ui::TPngButton(this);
    btnInstall->setObjectName(QStringLiteral("btnInstall"));
    btnInstall->setGeometry(176, 280, 198, 43);
    btnInstall->setCursor(Qt::PointingHandCursor);

    imgCkbxCopyright = makePicture(this, "imgCkbxCopyright", QRect(28, 490, 14, 13));
    imgCkbxCopyright->setPixmap(QPixmap(QStringLiteral(":/setup/checkBox.png")));
    lbCopyRight = makeLabel<zvn::ui::TClickImage>(this, "lbCopyRight", QRect(48, 488, 93, 17),
                                                  QStringLiteral("我已阅读并同意"), kGrey, true);
    lbReadCopyRight = makeLabel<zvn::ui::TClickImage>(this, "lbReadCopyRight", QRect(140, 488, 77, 17),
                                                      QStringLiteral("软件许可协议"), kGrey, true);
    lbInstallOption = makeLabel<zvn::ui::TClickImage>(this, "lbInstallOption", QRect(470, 488, 68, 17),
                                                      QStringLiteral("自定义安装"), kGrey, true);
    imgInstallOption = makePicture(this, "imgInstallOption", QRect(452, 489, 15, 15));

    imgInstallDirBack = new QLabel(this);
    imgInstallDirBack->setObjectName(QStringLiteral("imgInstallDirBack"));
    imgInstallDirBack->setGeometry(59, 350, 392, 35);
    imgInstallDirBack->setPixmap(QPixmap(QStringLiteral(":/setup/folderFrame.png")));
    edInstallDir = new QLineEdit(this);
    edInstallDir->setObjectName(QStringLiteral("edInstallDir"));
    edInstallDir->setGeometry(66, 359, 374, 17);
    edInstallDir->setFrame(false);
    edInstallDir->setFont(zvn::ui::uiFont(10));
    setTextColour(edInstallDir, kGrey);
    imgInstallDirBrowser = makePicture(this, "imgInstallDirBrowser", QRect(457, 350, 47, 35));
    imgInstallDirBrowser->setPixmap(QPixmap(QStringLiteral(":/setup/browse.png")));
    lbInstallDirInfo = makeLabel<QLabel>(this, "lbInstallDirInfo", QRect(67, 391, 374, 17), QString(), kGrey, false);

    imgCkbxCreateDeskShortcut = makePicture(this, "imgCkbxCreateDeskShortcut", QRect(64, 416, 14, 13));
    lbCkbxCreateDeskShortcut = makeLabel<zvn::ui::TClickImage>(this, "lbCkbxCreateDeskShortcut", QRect(80, 414, 129, 17),
                                                               QStringLiteral("创建快捷方式到桌面"), kGrey, true);
    imgCkbxCreateQuickShortcut = makePicture(this, "imgCkbxCreateQuickShortcut", QRect(216, 416, 14, 13));
    lbCkbxCreateQuickShortcut = makeLabel<zvn::ui::TClickImage>(this, "lbCkbxCreateQuickShortcut",
                                                                QRect(232, 414, 153, 17),
                                                                QStringLiteral("创建快捷方式到快速启动"), kGrey, true);

    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setGeometry(12, 8, 508, 26);
    // The window has no frame, so dragging this strip is how it is moved; see eventFilter.
    lbTitle->installEventFilter(this);

    lbInfo = makeLabel<QLabel>(this, "lbInfo", QRect(23, 306, 282, 17), QString(), kBlue, false);
    lbProcess = makeLabel<QLabel>(this, "lbProcess", QRect(470, 306, 68, 17), QString(), kBlue, false);
    lbProcess->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    imgProcess = new QLabel(this);
    imgProcess->setObjectName(QStringLiteral("imgProcess"));
    imgProcess->setGeometry(23, 329, 515, 13);

    imgckbxRun = makePicture(this, "imgckbxRun", QRect(160, 259, 14, 13));
    lbckbxRun = makeLabel<zvn::ui::TClickImage>(this, "lbckbxRun", QRect(176, 257, 155, 17), QStringLiteral("立即运行"),
                                                kGrey, true);
    imgckbxShowCharacter = makePicture(this, "imgckbxShowCharacter", QRect(337, 259, 14, 13));
    lbckbxShowCharacter = makeLabel<zvn::ui::TClickImage>(this, "lbckbxShowCharacter", QRect(353, 257, 103, 17),
                                                          QStringLiteral("显示新特性"), kGrey, true);

    // Only the compact first screen is visible at start. The flow shows the other controls for the
    // expanded, installing and completion screens.
    for (QWidget *w : std::initializer_list<QWidget *>{
             imgInstallDirBack, edInstallDir, imgInstallDirBrowser, lbInstallDirInfo, imgCkbxCreateDeskShortcut,
             lbCkbxCreateDeskShortcut, imgCkbxCreateQuickShortcut, lbCkbxCreateQuickShortcut, lbInfo, lbProcess,
             imgProcess, imgckbxRun, lbckbxRun, imgckbxShowCharacter, lbckbxShowCharacter})
        w->hide();
    // These must be anchored before setClientHeight below, which moves them from their design
    // positions to the compact height.
    for (QWidget *w : std::initializer_list<QWidget *>{imgCkbxCopyright, lbCopyRight, lbReadCopyRight,
                                                       lbInstallOption, imgInstallOption})
        anchorToBottom(w);
    setClientHeight(SetupFlow::kCompactHeight);

    using zvn::ui::TClickImage;
    // Each handler is passed as a member pointer, so a box and its label share one handler and
    // toggle the same tag.
    const auto forward = [this](TClickImage *control, void (SetupFlow::*handler)()) {
        connect(control, &TClickImage::clicked, this, [this, handler] { (m_flow.*handler)(); });
    };
    connect(btnClose, &QAbstractButton::clicked, this, [this] { m_flow.btnCloseClick(); });
    connect(btnInstall, &QAbstractButton::clicked, this, [this] { m_flow.btnInstallClick(); });
    forward(imgCkbxCopyright, &SetupFlow::imgCkbxCopyrightClick);
    forward(lbCopyRight, &SetupFlow::imgCkbxCopyrightClick);
    forward(lbReadCopyRight, &SetupFlow::lbReadCopyRightClick);
    forward(imgInstallOption, &SetupFlow::imgInstallOptionClick);
    forward(lbInstallOption, &SetupFlow::imgInstallOptionClick);
    forward(imgInstallDirBrowser, &SetupFlow::imgInstallDirBrowserClick);
    forward(imgCkbxCreateDeskShortcut, &SetupFlow::imgCkbxCreateDeskShortcutClick);
    forward(lbCkbxCreateDeskShortcut, &SetupFlow::imgCkbxCreateDeskShortcutClick);
    forward(imgCkbxCreateQuickShortcut, &SetupFlow::imgCkbxCreateQuickShortcutClick);
    forward(lbCkbxCreateQuickShortcut, &SetupFlow::imgCkbxCreateQuickShortcutClick);
    forward(imgckbxRun, &SetupFlow::imgckbxRunClick);
    forward(lbckbxRun, &SetupFlow::imgckbxRunClick);
    forward(imgckbxShowCharacter, &SetupFlow::imgckbxShowCharacterClick);
    forward(lbckbxShowCharacter, &SetupFlow::imgckbxShowCharacterClick);
    // textChanged fires on each edit and on setText, so the flow evaluates the folder on every
    // change.
    connect(edInstallDir, &QLineEdit::textChanged, this, [this] { m_flow.edInstallDirChange(); });

    zvn::ui::centreOnDesktop(this);
    // Called last, because FormCreate sets the caption, the run label and the link colours on
    // widgets made above.
    m_flow.FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setMessageBoxes(zvn::wizard::TfrmMsgDlg *question, zvn::wizard::TfrmMsgShow *hint)
{
    m_question = question;
    m_hint = hint;
}

void TfrmMain::anchorToBottom(QWidget *widget)
{
    // The distance is measured from the design height. For example, imgCkbxCopyright at y 490 is
    // 38 from the bottom, so at height 422 it moves to y 384.
    m_bottomDistance.insert(widget, kDesignHeight - widget->y());
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes FormShow run only once, so later show events do not reset the tags or the
    // folder text.
    if (m_shown)
        return;
    m_shown = true;
    m_flow.FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // m_quitting, set by quit or by an accepted close, lets the program's own ending pass without
    // the question.
    if (m_quitting || m_flow.FormCloseQuery()) {
        m_quitting = true;
        event->accept();
        return;
    }
    event->ignore();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The title strip moves the window.
    if (watched == lbTitle) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The offset from the window's corner to the cursor is kept, so the window moves with
            // the cursor instead of jumping its corner to it.
            m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
            // Returning true consumes the press and the moves, so the strip itself never handles
            // them.
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *TfrmMain::widgetOf(Control control) const
{
    switch (control) {
    case Control::imgMain: return imgMain;
    case Control::btnClose: return btnClose;
    case Control::btnInstall: return btnInstall;
    case Control::imgCkbxCopyright: return imgCkbxCopyright;
    case Control::lbCopyRight: return lbCopyRight;
    case Control::lbReadCopyRight: return lbReadCopyRight;
    case Control::lbInstallOption: return lbInstallOption;
    case Control::imgInstallOption: return imgInstallOption;
    case Control::imgInstallDirBack: return imgInstallDirBack;
    case Control::edInstallDir: return edInstallDir;
    case Control::imgInstallDirBrowser: return imgInstallDirBrowser;
    case Control::lbInstallDirInfo: return lbInstallDirInfo;
    case Control::imgCkbxCreateDeskShortcut: return imgCkbxCreateDeskShortcut;
    case Control::lbCkbxCreateDeskShortcut: return lbCkbxCreateDeskShortcut;
    case Control::imgCkbxCreateQuickShortcut: return imgCkbxCreateQuickShortcut;
    case Control::lbCkbxCreateQuickShortcut: return lbCkbxCreateQuickShortcut;
    case Control::lbInfo: return lbInfo;
    case Control::lbProcess: return lbProcess;
    case Control::imgProcess: return imgProcess;
    case Control::imgckbxRun: return imgckbxRun;
    case Control::lbckbxRun: return lbckbxRun;
    case Control::imgckbxShowCharacter: return imgckbxShowCharacter;
    case Control::lbckbxShowCharacter: return lbckbxShowCharacter;
    }
    // Reached only for a value outside the enum; the setters below then do nothing.
    return nullptr;
}

void TfrmMain::setCaption(const QString &text)
{
    setWindowTitle(text);
}

void TfrmMain::setClientHeight(int height)
{
    // imgMain shows scaled contents, so stretching it to the new height fills the whole window
    // with the current main picture.
    setFixedSize(560, height);
    imgMain->setGeometry(0, 0, 560, height);
    // Every anchored control moves to the new height minus its stored distance, keeping its x.
    for (auto it = m_bottomDistance.constBegin(); it != m_bottomDistance.constEnd(); ++it)
        it.key()->move(it.key()->x(), height - it.value());
}

void TfrmMain::setVisible(Control control, bool visible)
{
    if (QWidget *w = widgetOf(control))
        w->setVisible(visible);
}

void TfrmMain::setEnabled(Control control, bool enabled)
{
    if (QWidget *w = widgetOf(control))
        w->setEnabled(enabled);
}

void TfrmMain::setText(Control control, const QString &text)
{
    // qobject_cast gives null for widgets that are not labels, so only label controls take text.
    if (auto *label = qobject_cast<QLabel *>(widgetOf(control)))
        label->setText(text);
}

void TfrmMain::moveTop(Control control, int top)
{
    if (QWidget *w = widgetOf(control))
        w->move(w->x(), top);
}

bool TfrmMain::loadPicture(Control control, const QString &path)
{
    return zvn::ui::loadPictureInto(qobject_cast<QLabel *>(widgetOf(control)), path);
}

void TfrmMain::loadInstallButton(const QString &normalPath, const QString &downPath)
{
    btnInstall->loadImageNormal(normalPath);
    btnInstall->loadImageDown(downPath);
    // The hover picture is the pressed one, as SetupUi describes.
    btnInstall->loadImageOver(downPath);
}

void TfrmMain::setLinkColour(int red, int green, int blue)
{
    setTextColour(lbReadCopyRight, QColor(red, green, blue));
    setTextColour(lbInstallOption, QColor(red, green, blue));
}

QString TfrmMain::folderText() const
{
    return edInstallDir->text();
}

void TfrmMain::setFolderText(const QString &text)
{
    // An unchanged text raises no textChanged, so the evaluation is called directly to keep every
    // set of the text evaluated.
    if (edInstallDir->text() == text)
        m_flow.edInstallDirChange();  // the same text is still evaluated
    else
        edInstallDir->setText(text);
}

bool TfrmMain::ask(const QString &text)
{
    // Boxes not given through setMessageBoxes are created on first use, as children of the window.
    if (!m_question)
        m_question = new zvn::wizard::TfrmMsgDlg(this);
    return m_question->ask(text);
}

void TfrmMain::hint(const QString &text)
{
    if (!m_hint)
        m_hint = new zvn::wizard::TfrmMsgShow(this);
    m_hint->hint(text);
}

QString TfrmMain::pickFolder(const QString &title)
{
    // A picker set in m_picker replaces the dialog. The dialog starts at the current folder text.
    if (m_picker)
        return m_picker(title);
    return QFileDialog::getExistingDirectory(this, title, edInstallDir->text(), QFileDialog::ShowDirsOnly);
}

void TfrmMain::pumpEvents()
{
    QCoreApplication::processEvents();
}

void TfrmMain::quit()
{
    // m_quitting is set before the request, so any close event that follows is accepted without
    // the question.
    m_quitting = true;
    m_quit.request();
}

}  // namespace zvn::setup
