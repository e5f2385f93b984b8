/*
 * Builds a white, slightly transparent, always-on-top message box with rounded corners. A type
 * number from 1 to 6 chooses its title and button captions. The buttons are pictures, and each
 * pPrepare paints its captions onto fresh copies of the hidden imgLeftBack and imgRightBack
 * pictures, so captions from earlier calls never pile up. ShowMsgDlg returns FTag: 1 for the left
 * button or Enter, and 0 for the right button or any other way of closing.
 */
#include "updater/ui/TfrmMsgDlg.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/widgets/Pictures.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/WindowKit.h"
#include "updater/ui/UiHelpers.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace zvn::upd {

namespace {

constexpr int kWidth = 355;
constexpr int kHeight = 185;
constexpr int kButtonWidth = 144;

struct DlgTexts {
    QString title;
    QString left;
    QString right;
};

// Types 1 to 5 have two buttons. Type 6 has only the left one, so its right caption is empty. Any
// other number gives an empty title and empty captions.
DlgTexts textsOf(int type)
{
    switch (type) {
    case 1:
        return {QStringLiteral("提示"), QStringLiteral("确定"), QStringLiteral("取消")};
    case 2:
        return {QStringLiteral("警告"), QStringLiteral("确定"), QStringLiteral("取消")};
    case 3:
        return {QStringLiteral("错误"), QStringLiteral("确定"), QStringLiteral("取消")};
    case 4:
        return {QStringLiteral("请确认"), QStringLiteral("确定"), QStringLiteral("取消")};
    case 5:
        return {QStringLiteral("版本信息"), QStringLiteral("关闭"), QStringLiteral("取消")};
    case 6:
        return {QStringLiteral("请确认"), QStringLiteral("确定"), QString()};
    default:
        return {};
    }
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

}  // namespace

TfrmMsgDlg::TfrmMsgDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMsgDlg"));
    setWindowTitle(QStringLiteral("E澜语"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // The window is drawn at 240 of 255 opacity, about 94 percent.
    setWindowOpacity(240.0 / 255.0);

    imgDlgTitle = new QLabel(this);
    imgDlgTitle->setObjectName(QStringLiteral("imgDlgTitle"));
    imgDlgTitle->setGeometry(0, 0, kWidth, 40);
    imgDlgTitle->setScaledContents(true);
    imgDlgTitle->setPixmap(builtInPicture(QStringLiteral("dlgTitle.png")));

    lbMsgTitle = new QLabel(this);
    lbMsgTitle->setObjectName(QStringLiteral("lbMsgTitle"));
    lbMsgTitle->setGeometry(0, 0, kWidth, 40);
    lbMsgTitle->setAlignment(Qt::AlignCenter);
    lbMsgTitle->setFont(zvn::ui::uiFont(16, true));
    setTextColour(lbMsgTitle, QColor(50, 50, 50));

    lbContentTxt = new QLabel(this);
    lbContentTxt->setObjectName(QStringLiteral("lbContentTxt"));
    lbContentTxt->setGeometry(32, 50, 297, 73);
    lbContentTxt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbContentTxt->setWordWrap(true);
    lbContentTxt->setFont(zvn::ui::uiFont(13, true));
    setTextColour(lbContentTxt, QColor(52, 36, 148));

    // Every picture button sits at y 134 and is 144 x 41. The Back copies only keep clean pictures
    // for pPrepare to copy from.
    const auto makeButton = [this](const char *name, int left, const QString &picture) {
        auto *image = new zvn::ui::TClickImage(this);
        image->setObjectName(QLatin1String(name));
        image->setGeometry(left, 134, kButtonWidth, 41);
        image->setCursor(Qt::PointingHandCursor);
        image->setPixmap(builtInPicture(picture));
        return image;
    };
    imgLeft = makeButton("imgLeft", 32, QStringLiteral("dlgLeftBtn.png"));
    imgRight = makeButton("imgRight", 184, QStringLiteral("dlgRightBtn.png"));
    imgLeftBack = makeButton("imgLeftBack", 32, QStringLiteral("dlgLeftBtn.png"));
    imgRightBack = makeButton("imgRightBack", 184, QStringLiteral("dlgRightBtn.png"));
    imgLeftBack->hide();
    imgRightBack->hide();

    connect(imgLeft, &zvn::ui::TClickImage::clicked, this, &TfrmMsgDlg::imgLeftClick);
    connect(imgLeftBack, &zvn::ui::TClickImage::clicked, this, &TfrmMsgDlg::imgLeftClick);
    connect(imgRight, &zvn::ui::TClickImage::clicked, this, &TfrmMsgDlg::imgRightClick);

    // If a client picture is missing, an unparented error box is shown and the dialog is still
    // built, with the built-in pictures for whichever files were not loaded.
    try {
        pLoadImages();
    } catch (const zvn::Error &e) {
        zvn::ui::showErrorBox(nullptr, e.message());
    }
    new zvn::ui::DragToMove(this);
    zvn::ui::centreOnDesktop(this);
}

// The files are applied one by one, so a failure keeps the pictures already loaded and skips the
// later ones.
void TfrmMsgDlg::pLoadImages()
{
    const QString folder = zvn::clientFolder();
    imgDlgTitle->setPixmap(zvn::ui::readPictureOrThrow(folder + QStringLiteral("pic/Dlg/Title.png")));
    imgLeftBack->setPixmap(zvn::ui::readPictureOrThrow(folder + QStringLiteral("pic/Dlg/LeftBtn.bmp")));
    imgRightBack->setPixmap(zvn::ui::readPictureOrThrow(folder + QStringLiteral("pic/Dlg/RightBtn.bmp")));
}

int TfrmMsgDlg::GetChnStrWidth(const QString &aStr, int aFontSize)
{
    // The width is estimated from the number of character pairs times a factor for the font size.
    // For example, "确定" has 2 characters, so 1 pair, which gives 30 at size 12. Sizes other than
    // 8, 10 and 12 give 0.
    const int pairs = int(aStr.size() / 2);
    switch (aFontSize) {
    case 8:
        return pairs * 10;
    case 10:
        return pairs * 15;
    case 12:
        return pairs * 30;
    default:
        return 0;
    }
}

void TfrmMsgDlg::pDrawAImgText(QLabel *aimg, const QString &aTxt, int at, int al)
{
    // Draws on a copy of the label's picture and sets it back afterwards. A label with no picture
    // is left alone.
    QPixmap picture = aimg->pixmap();
    if (picture.isNull())
        return;
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Size 12 at 96 dots per inch.
        painter.setFont(zvn::ui::uiFont(16, true));
        painter.setPen(Qt::black);
        // With left and top alignment and TextDontClip, only the corner (al, at) places the text;
        // the enlarged rectangle just leaves room for it.
        painter.drawText(QRect(al, at, picture.width() * 4, picture.height() * 4),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, aTxt);
    }
    aimg->setPixmap(picture);
}

void TfrmMsgDlg::pPrepare(const QString &aContentTxt, int aDlgType)
{
    // FTag is reset so that a close without a button click reports 0.
    FTag = 0;
    // The buttons are restored from the clean Back pictures before painting, so the previous
    // captions disappear.
    imgLeft->setPixmap(imgLeftBack->pixmap());
    imgRight->setPixmap(imgRightBack->pixmap());
    lbContentTxt->setText(aContentTxt);
    imgRight->setVisible(true);

    const DlgTexts texts = textsOf(aDlgType);
    if (aDlgType == 6)
        imgRight->setVisible(false);
    lbMsgTitle->setText(texts.title);

    if (aDlgType == 6) {
        // For type 6 the single button is centred: (355 - 144) / 2 = 105.
        imgLeft->move((width() - imgLeft->width()) / 2, imgLeft->y());
        const int w = GetChnStrWidth(texts.left, 12);
        pDrawAImgText(imgLeft, texts.left, 8, (imgLeft->width() - w / 2) / 2);
    } else {
        imgLeft->move(32, imgLeft->y());
        imgRight->move(184, imgRight->y());
        const int wl = GetChnStrWidth(texts.left, 12);
        // For "确定" at the estimated width 30, the caption's x is (144 - 15) / 2 = 64 after integer
        // division.
        pDrawAImgText(imgLeft, texts.left, 8, (kButtonWidth - wl / 2) / 2);
        const int wr = GetChnStrWidth(texts.right, 12);
        pDrawAImgText(imgRight, texts.right, 8, (kButtonWidth - wr / 2) / 2);
    }
}

int TfrmMsgDlg::ShowMsgDlg(const QString &aContentTxt, int aDlgType)
{
    pPrepare(aContentTxt, aDlgType);
    zvn::ui::centreOnDesktop(this);
    // The result of exec() is not used; the answer is FTag, which the click handlers set before
    // closing.
    exec();
    return FTag;
}

void TfrmMsgDlg::imgLeftClick()
{
    // FTag is set before close() ends exec(), so ShowMsgDlg reads 1.
    FTag = 1;
    close();
}

void TfrmMsgDlg::imgRightClick()
{
    FTag = 0;
    close();
}

void TfrmMsgDlg::showEvent(QShowEvent *event)
{
    // The outline: a rectangle with rounded corners (corner ellipse 10 x 10).
    QBitmap outline(size());
    outline.fill(Qt::color0);
    {
        QPainter painter(&outline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        painter.drawRoundedRect(QRectF(0, 0, width(), height()), 5, 5);
    }
    // The mask limits both drawing and mouse input to the rounded shape. It is rebuilt on every
    // show from the current size.
    setMask(outline);
    QDialog::showEvent(event);
}

void TfrmMsgDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter acts as the left button; no other key does anything (Escape included).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        imgLeftClick();
    // Every key is accepted and none is passed on to QDialog, so Escape does not reject the
    // dialog.
    event->accept();
}

}  // namespace zvn::upd
