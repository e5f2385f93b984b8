/*
 * Builds the uninstaller's borderless window in code and puts UninstallUi on top of it. The window
 * maps each Control value to its widget and forwards clicks, keys, the first show and close
 * requests to m_flow, which holds the run. The constructor ends with FormCreate, so the caption
 * and button pictures are in place before the window is shown. quit goes through a QuitRequest, so
 * the close handler does not run for it, while closeWindow uses an ordinary close.
 */
#include "uninstall/ui/TfrmMain.h"

#include "common/widgets/Pictures.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "common/widgets/WizardBoxes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

ZVN_RESOURCE_REGISTRATION(uninstall)

namespace zvn::uninstall {

namespace {

// The text colour of the keep-data label.
const QColor kGrey(73, 81, 80);

// The parent owns the new button, so it goes when the window goes.
zvn::ui::TPngButton *makeButton(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *button = new zvn::ui::TPngButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setCursor(Qt::PointingHandCursor);
    // Keys belong to the window: a button never takes the focus.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// The flow's constructor only stores this window as its UninstallUi. The flow first calls back
// from FormCreate, at the end of this constructor, once every control exists.
TfrmMain::TfrmMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_flow(*this)
{
    // Registered before any ":/uninstall/..." picture below is loaded.
    zvnRegisterResources_uninstall();
    setObjectName(QStringLiteral("frmMain"));
    setFixedSize(kWidth, kHeight);
    // The background label covers all 410 x 240 pixels, so the window paints no background of its
    // own.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window takes keyboard focus, which keeps key handling in keyPressEvent, since the
    // buttons never take focus.
    setFocusPolicy(Qt::StrongFocus);

    imgBackGround = new QLabel(this);
    imgBackGround->setObjectName(QStringLiteral("imgBackGround"));
    imgBackGround->setGeometry(0, 0, kWidth, kHeight);
    imgBackGround->setScaledContents(true);
    // A built-in picture that is shown until FormShow loads the one from the client folder.
    imgBackGround->setPixmap(QPixmap(QStringLiteral(":/uninstall/background.png")));

    // Top right: x 391 plus width 13 ends at 404 of the 410 pixels.
    btnClose = makeButton(this, "btnClose", QRect(391, 7, 13, 11));
    btnClose->setImageNormal(QPixmap(QStringLiteral(":/uninstall/close.png")));
    btnClose->setImageDown(QPixmap(QStringLiteral(":/uninstall/closeDown.png")));
    btnClose->setImageOver(QPixmap(QStringLiteral(":/uninstall/closeOver.png")));
    btnYes = makeButton(this, "btnYes", QRect(77, 167, 103, 34));
    btnNo = makeButton(this, "btnNo", QRect(221, 167, 103, 34));
    // Takes the row of btnYes and btnNo at y 167 and stays hidden until the flow shows it after
    // the removal.
    btnDown = makeButton(this, "btnDown", QRect(142, 167, 103, 34));
    btnDown->hide();

    imgProgress = new QLabel(this);
    imgProgress->setObjectName(QStringLiteral("imgProgress"));
    imgProgress->setGeometry(0, 148, kWidth, 22);
    // The background shows through the 22-pixel progress strip, which stays hidden until the
    // removal starts.
    imgProgress->setAttribute(Qt::WA_TranslucentBackground);
    imgProgress->hide();

    imgCkbxKeepUserLocalData = new zvn::ui::TClickImage(this);
    imgCkbxKeepUserLocalData->setObjectName(QStringLiteral("imgCkbxKeepUserLocalData"));
    imgCkbxKeepUserLocalData->setGeometry(13, 215, 14, 13);
    imgCkbxKeepUserLocalData->setCursor(Qt::PointingHandCursor);
    imgCkbxKeepUserLocalData->setPixmap(QPixmap(QStringLiteral(":/uninstall/checkBox.png")));

    // The label toggles the box as well, through the same flow handler (see the connects below).
    lbKeepData = new zvn::ui::TClickImage(this);
    lbKeepData->setObjectName(QStringLiteral("lbKeepData"));
    lbKeepData->setGeometry(33, 213, 212, 17);
    lbKeepData->setText(QStringLiteral("保留用户本地数据"));
    lbKeepData->setFont(zvn::ui::uiFont(12));
    lbKeepData->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = lbKeepData->palette();
    palette.setColor(QPalette::WindowText, kGrey);
    lbKeepData->setPalette(palette);
    lbKeepData->setCursor(Qt::PointingHandCursor);

    new zvn::ui::DragToMove(this);

    connect(btnClose, &QAbstractButton::clicked, this, [this] { m_flow.btnCloseClick(); });
    connect(btnYes, &QAbstractButton::clicked, this, [this] { m_flow.btnYesClick(); });
    connect(btnNo, &QAbstractButton::clicked, this, [this] { m_flow.btnNoClick(); });
    connect(btnDown, &QAbstractButton::clicked, this, [this] { m_flow.btnDownClick(); });
    connect(imgCkbxKeepUserLocalData, &zvn::ui::TClickImage::clicked, this,
            [this] { m_flow.imgCkbxKeepUserLocalDataClick(); });
    connect(lbKeepData, &zvn::ui::TClickImage::clicked, this, [this] { m_flow.imgCkbxKeepUserLocalDataClick(); });

    zvn::ui::centreOnDesktop(this);
    // Last, so setCaption and loadButton find every control.
    m_flow.FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setMessageBoxes(zvn::wizard::TfrmMsgDlg *question, zvn::wizard::TfrmMsgShow *)
{
    // The uninstaller asks questions only; its hint box is made as in the installer and stays
    // unused.
    m_question = question;
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later show events, for example after the window was hidden, do not reload the background.
    if (m_shown)
        return;
    m_shown = true;
    m_flow.FormShow();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The close-time steps run inside this call, before the event is accepted.
    if (m_flow.FormClose())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::keyPressEvent(QKeyEvent *event)
{
    // The main Return key and the keypad Enter both count as Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_flow.FormKeyDown(UninstallFlow::kEnter);
        return;
    }
    const QString text = event->text();
    // Single characters go to the flow, which reacts only to lower-case "y" and "n". Keys with no
    // text or with longer text go to QWidget's default handling.
    if (text.size() == 1) {
        m_flow.FormKeyPress(text.at(0));
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *TfrmMain::widgetOf(Control control) const
{
    switch (control) {
    case Control::imgBackGround: return imgBackGround;
    case Control::btnClose: return btnClose;
    case Control::btnYes: return btnYes;
    case Control::btnNo: return btnNo;
    case Control::btnDown: return btnDown;
    case Control::imgProgress: return imgProgress;
    case Control::imgCkbxKeepUserLocalData: return imgCkbxKeepUserLocalData;
    case Control::lbKeepData: return lbKeepData;
    }
    // Reached only for a value outside the enum; setVisible and loadButton check for nullptr.
    return nullptr;
}

void TfrmMain::setCaption(const QString &text)
{
    setWindowTitle(text);
}

void TfrmMain::setVisible(Control control, bool visible)
{
    if (QWidget *w = widgetOf(control))
        w->setVisible(visible);
}

bool TfrmMain::loadPicture(Control control, const QString &path)
{
    // The cast gives nullptr when the control is not a QLabel.
    return zvn::ui::loadPictureInto(qobject_cast<QLabel *>(widgetOf(control)), path);
}

void TfrmMain::loadButton(Control button, const QString &normalPath, const QString &downPath)
{
    // Only TPngButton controls take button pictures; any other control is ignored.
    auto *b = qobject_cast<zvn::ui::TPngButton *>(widgetOf(button));
    if (!b)
        return;
    b->loadImageNormal(normalPath);
    b->loadImageDown(downPath);
    // The hover picture is the pressed one, as UninstallUi specifies.
    b->loadImageOver(downPath);
}

bool TfrmMain::ask(const QString &text)
{
    // Made on first use when setMessageBoxes gave none; the window is its parent.
    if (!m_question)
        m_question = new zvn::wizard::TfrmMsgDlg(this);
    return m_question->ask(text);
}

void TfrmMain::pumpEvents()
{
    // Pending clicks, keys and close requests run here, in the middle of the removal; the flow's
    // flags keep them from starting a second removal.
    QCoreApplication::processEvents();
}

void TfrmMain::closeWindow()
{
    // A normal close request: closeEvent runs, and with it FormClose.
    close();
}

void TfrmMain::quit()
{
    // What happens is up to the QuitRequest, whose handler setQuitHandler can replace.
    m_quit.request();
}

}  // namespace zvn::uninstall
