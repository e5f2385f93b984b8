// The question whether to update now: a borderless picture window whose question is part of
// its background, with a Yes and a No picture that change under the mouse. Its pictures come
// from the files the updater settings name; a new window is made for each question.
#pragma once

#include <QDialog>

class QLabel;

namespace zvn::ui {
class TClickImage;
}

namespace zvn::upd {

class TfrmConfirm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfirm(QWidget *parent = nullptr);

    // Loads the pictures and shows the window modally. Returns mrYes (6) or mrNo (7) after a
    // click on the Yes or No picture, another value when the window was closed otherwise.
    // Raises zvn::Error, without showing anything, when a picture cannot be loaded.
    int ShowModal();

    // Loads the window icon, the background and the two normal button pictures from the files
    // named in the settings. Raises zvn::Error when one of them cannot be read.
    void pLoadFrmImages();

    void imgYesMouseEnter();
    void imgYesMouseLeave();
    void imgNoMouseEnter();
    void imgNoMouseLeave();
    void imgYesClick();
    void imgNoClick();

    QLabel *imgBg = nullptr;
    zvn::ui::TClickImage *imgYes = nullptr;
    zvn::ui::TClickImage *imgNo = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Loads one button picture on a mouse event; a failure is shown in an error box and the
    // picture stays.
    void swapPicture(QLabel *image, const QString &relativePath);

};

}  // namespace zvn::upd
