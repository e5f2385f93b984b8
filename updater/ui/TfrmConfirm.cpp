/*
 * Builds the update question window from built-in pictures, then has ShowModal swap in the
 * pictures that the updater settings name under the client folder. The Yes and No pictures switch
 * between their normal and hover files as the mouse enters and leaves. A click ends the modal loop
 * with mrYes or mrNo. If a picture fails to load while the window is being shown, the zvn::Error
 * reaches the caller before anything appears; if a hover swap fails, an error box is shown and the
 * old picture stays.
 */
#include "updater/ui/TfrmConfirm.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/UpdaterConfig.h"
#include "common/widgets/Pictures.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/WindowKit.h"
#include "platform/Files.h"
#include "updater/core/UpdaterUi.h"
#include "updater/ui/UiHelpers.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>

namespace zvn::upd {

namespace {

QString clientPath(const QString &relative)
{
    // The settings path is converted with platform::toInternalPath and appended to clientFolder()
    // by plain concatenation, with no separator inserted here.
    return zvn::clientFolder() + platform::toInternalPath(relative);
}

}  // namespace

// The built-in pictures give the window a complete look before any settings file is read;
// pLoadFrmImages replaces them later.
TfrmConfirm::TfrmConfirm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmConfirm"));
    setWindowTitle(QStringLiteral("E澜语"));
    setFixedSize(560, 251);
    setWindowIcon(QIcon(builtInPicture(QStringLiteral("logo.png"))));

    imgBg = new QLabel(this);
    imgBg->setObjectName(QStringLiteral("imgBg"));
    imgBg->setGeometry(0, 0, 560, 251);
    imgBg->setScaledContents(true);
    imgBg->setPixmap(builtInPicture(QStringLiteral("confirmBg.png")));

    imgYes = new zvn::ui::TClickImage(this);
    imgYes->setObjectName(QStringLiteral("imgYes"));
    imgYes->setGeometry(120, 180, 120, 34);
    imgYes->setPixmap(builtInPicture(QStringLiteral("confirmYes.png")));
    imgYes->setCursor(Qt::PointingHandCursor);

    imgNo = new zvn::ui::TClickImage(this);
    imgNo->setObjectName(QStringLiteral("imgNo"));
    imgNo->setGeometry(320, 180, 120, 34);
    imgNo->setPixmap(builtInPicture(QStringLiteral("confirmNo.png")));
    imgNo->setCursor(Qt::PointingHandCursor);

    connect(imgYes, &zvn::ui::TClickImage::mouseEntered, this, &TfrmConfirm::imgYesMouseEnter);
    connect(imgYes, &zvn::ui::TClickImage::mouseLeft, this, &TfrmConfirm::imgYesMouseLeave);
    connect(imgNo, &zvn::ui::TClickImage::mouseEntered, this, &TfrmConfirm::imgNoMouseEnter);
    connect(imgNo, &zvn::ui::TClickImage::mouseLeft, this, &TfrmConfirm::imgNoMouseLeave);
    connect(imgYes, &zvn::ui::TClickImage::clicked, this, &TfrmConfirm::imgYesClick);
    connect(imgNo, &zvn::ui::TClickImage::clicked, this, &TfrmConfirm::imgNoClick);

    new zvn::ui::DragToMove(this);
    zvn::ui::centreOnDesktop(this);
}

int TfrmConfirm::ShowModal()
{
    pLoadFrmImages();
    zvn::ui::centreOnDesktop(this);
    // exec() returns the value passed to done(). Closing the window any other way gives a
    // different result.
    return exec();
}

// All four files are read into locals before any is applied. If, for example, the third read
// fails, the icon, background and both buttons all keep their current pictures.
void TfrmConfirm::pLoadFrmImages()
{
    const zvn::UpdaterConfig &cfg = zvn::gCfg();
    const QPixmap icon = zvn::ui::readPictureOrThrow(clientPath(cfg.logo));
    const QPixmap background = zvn::ui::readPictureOrThrow(clientPath(cfg.ConfirmBackgroud));
    const QPixmap yes = zvn::ui::readPictureOrThrow(clientPath(cfg.ConfirmYesNormal));
    const QPixmap no = zvn::ui::readPictureOrThrow(clientPath(cfg.ConfirmNoNormal));
    setWindowIcon(QIcon(icon));
    imgBg->setPixmap(background);
    imgYes->setPixmap(yes);
    imgNo->setPixmap(no);
}

void TfrmConfirm::swapPicture(QLabel *image, const QString &relativePath)
{
    try {
        image->setPixmap(zvn::ui::readPictureOrThrow(clientPath(relativePath)));
    } catch (const zvn::Error &e) {
        zvn::ui::showErrorBox(this, e.message());
    }
}

void TfrmConfirm::imgYesMouseEnter()
{
    swapPicture(imgYes, zvn::gCfg().ConfirmYesOver);
}

void TfrmConfirm::imgYesMouseLeave()
{
    swapPicture(imgYes, zvn::gCfg().ConfirmYesNormal);
}

void TfrmConfirm::imgNoMouseEnter()
{
    swapPicture(imgNo, zvn::gCfg().ConfirmNoOver);
}

void TfrmConfirm::imgNoMouseLeave()
{
    swapPicture(imgNo, zvn::gCfg().ConfirmNoNormal);
}

void TfrmConfirm::imgYesClick()
{
    // done() makes the exec() inside ShowModal return mrYes.
    done(mrYes);
}

void TfrmConfirm::imgNoClick()
{
    // done() makes the exec() inside ShowModal return mrNo.
    done(mrNo);
}

void TfrmConfirm::keyPressEvent(QKeyEvent *event)
{
    // The question is answered with the two pictures only; Escape is no answer.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Every other key gets the standard dialog handling.
    QDialog::keyPressEvent(event);
}

}  // namespace zvn::upd
