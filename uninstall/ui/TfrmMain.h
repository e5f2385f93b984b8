// The uninstaller's one window: a borderless picture of 410 x 240 with the remove and cancel
// buttons, the keep-data box, a progress picture and, after the removal, the finish button. The
// run itself lives in UninstallFlow; this window draws what the flow asks for and forwards its
// events and keys.
#pragma once

#include "common/widgets/WindowKit.h"
#include "uninstall/core/UninstallFlow.h"
#include "uninstall/core/UninstallUi.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace zvn::ui {
class TClickImage;
class TPngButton;
}  // namespace zvn::ui

namespace zvn::wizard {
class TfrmMsgDlg;
class TfrmMsgShow;
}  // namespace zvn::wizard

namespace zvn::uninstall {

class TfrmMain : public QWidget, public UninstallUi {
    Q_OBJECT
public:
    static constexpr int kWidth = 410;
    static constexpr int kHeight = 240;

    // Creating the window runs FormCreate (settings read, caption and button pictures set).
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    UninstallFlow &flow() { return m_flow; }

    // The program's question and hint boxes, made right after this window.
    void setMessageBoxes(zvn::wizard::TfrmMsgDlg *question, zvn::wizard::TfrmMsgShow *hint);
    // What "quit" does (tests record it).
    void setQuitHandler(std::function<void()> handler) { m_quit.setHandler(std::move(handler)); }

    // UninstallUi
    void setCaption(const QString &text) override;
    void setVisible(Control control, bool visible) override;
    using QWidget::setVisible;
    bool loadPicture(Control control, const QString &path) override;
    void loadButton(Control button, const QString &normalPath, const QString &downPath) override;
    bool ask(const QString &text) override;
    void pumpEvents() override;
    void closeWindow() override;
    void quit() override;

    // The window's controls.
    QLabel *imgBackGround = nullptr;
    zvn::ui::TPngButton *btnClose = nullptr;
    zvn::ui::TPngButton *btnYes = nullptr;
    zvn::ui::TPngButton *btnNo = nullptr;
    zvn::ui::TPngButton *btnDown = nullptr;
    QLabel *imgProgress = nullptr;
    zvn::ui::TClickImage *imgCkbxKeepUserLocalData = nullptr;
    zvn::ui::TClickImage *lbKeepData = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *widgetOf(Control control) const;

    UninstallFlow m_flow;
    zvn::ui::QuitRequest m_quit;
    zvn::wizard::TfrmMsgDlg *m_question = nullptr;
    bool m_shown = false;
};

}  // namespace zvn::uninstall
