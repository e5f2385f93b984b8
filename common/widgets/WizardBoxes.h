// The question box (TfrmMsgDlg) and the hint box (TfrmMsgShow) of the installer and the
// uninstaller: small white borderless windows with a title, a message and flat buttons. Each
// program makes one of each right after its main window and reuses it for every message; on
// every showing a box centres itself on the main window where it is at that moment.
//
// Calling pattern: Tag = 0, lbMsgTitle and lbContentTxt set, ShowModal(), then Tag read
// (1: confirmed). Enter acts as the confirm or OK button; every other way of closing, Alt+F4
// included, leaves the Tag as it was set, which counts as not confirmed. Escape does nothing.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;

namespace zvn::ui {
class TClickImage;
}

namespace zvn::wizard {

// The parts both boxes share: window, panel, title and message.
class TWizardBox : public QDialog {
    Q_OBJECT
public:
    int Tag = 0;

    // Shows the box modally over the main window; returns when it is closed.
    void ShowModal();

    QFrame *pnlBack = nullptr;
    QLabel *lbMsgTitle = nullptr;
    QLabel *lbContentTxt = nullptr;

protected:
    TWizardBox(QWidget *mainWindow, bool alwaysOnTop);
    zvn::ui::TClickImage *makeButton(const char *name, int left, const QString &caption);

    void FormShow();
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // What Enter does.
    virtual void enterPressed() = 0;

private:
    QWidget *m_mainWindow;
};

class TfrmMsgDlg : public TWizardBox {
    Q_OBJECT
public:
    explicit TfrmMsgDlg(QWidget *mainWindow);

    // The question with "确认" as its title; true when it was confirmed.
    bool ask(const QString &text);

    void pnlConfirmClick();
    void pnlCancleClick();

    zvn::ui::TClickImage *pnlConfirm = nullptr;
    zvn::ui::TClickImage *pnlCancle = nullptr;

protected:
    void enterPressed() override { pnlConfirmClick(); }
};

class TfrmMsgShow : public TWizardBox {
    Q_OBJECT
public:
    explicit TfrmMsgShow(QWidget *mainWindow);

    // The hint with "提示" as its title.
    void hint(const QString &text);

    void pnlOKClick();

    zvn::ui::TClickImage *pnlOK = nullptr;

protected:
    void enterPressed() override { pnlOKClick(); }
};

}  // namespace zvn::wizard
