// The updater's picture message dialog: a title bar picture with the title over it, a content
// text and one or two picture buttons whose captions are painted onto clean copies of the
// button pictures at every showing.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace zvn::ui {
class TClickImage;
}

namespace zvn::upd {

class TfrmMsgDlg : public QDialog {
    Q_OBJECT
public:
    // Loads the title and button pictures from the client folder; a picture that cannot be
    // loaded is reported in an error box and the ones after it keep their built-in pictures.
    explicit TfrmMsgDlg(QWidget *parent = nullptr);

    // Shows the dialog modally: 1 when closed with the left button or Enter, 0 otherwise.
    int ShowMsgDlg(const QString &aContentTxt, int aDlgType);

    // Estimated width in pixels of a caption at font size 8, 10 or 12 (0 for other sizes).
    static int GetChnStrWidth(const QString &aStr, int aFontSize);
    // Paints aTxt onto the picture of aimg with its top-left corner at (al, at).
    static void pDrawAImgText(QLabel *aimg, const QString &aTxt, int at, int al);

    void imgLeftClick();
    void imgRightClick();

    QLabel *imgDlgTitle = nullptr;
    QLabel *lbMsgTitle = nullptr;
    QLabel *lbContentTxt = nullptr;
    zvn::ui::TClickImage *imgLeft = nullptr;
    zvn::ui::TClickImage *imgRight = nullptr;
    zvn::ui::TClickImage *imgLeftBack = nullptr;
    zvn::ui::TClickImage *imgRightBack = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Steps before the modal showing: clean pictures, texts, captions and places.
    void pPrepare(const QString &aContentTxt, int aDlgType);
    void pLoadImages();

    int FTag = 0;
};

}  // namespace zvn::upd
