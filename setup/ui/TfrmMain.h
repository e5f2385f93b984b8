// The installer's one window: a borderless picture of 560 x 422 (compact) or 560 x 528
// (expanded) whose controls change with each step of the wizard. The run itself lives in
// SetupFlow; this window draws what the flow asks for and forwards its events.
#pragma once

#include "common/widgets/WindowKit.h"
#include "setup/core/SetupFlow.h"
#include "setup/core/SetupUi.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace zvn::ui {
class TClickImage;
class TPngButton;
}  // namespace zvn::ui

namespace zvn::wizard {
class TfrmMsgDlg;
class TfrmMsgShow;
}  // namespace zvn::wizard

namespace zvn::setup {

class TfrmMain : public QWidget, public SetupUi {
    Q_OBJECT
public:
    // Creating the window runs FormCreate (settings read, caption set).
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    SetupFlow &flow() { return m_flow; }

    // The program's question and hint boxes, made right after this window.
    void setMessageBoxes(zvn::wizard::TfrmMsgDlg *question, zvn::wizard::TfrmMsgShow *hint);
    // What "quit" does (tests record it) and how a folder is picked (tests answer it).
    void setQuitHandler(std::function<void()> handler) { m_quit.setHandler(std::move(handler)); }
    void setFolderPicker(std::function<QString(const QString &)> picker) { m_picker = std::move(picker); }

    // SetupUi
    void setCaption(const QString &text) override;
    void setClientHeight(int height) override;
    void setVisible(Control control, bool visible) override;
    using QWidget::setVisible;
    void setEnabled(Control control, bool enabled) override;
    using QWidget::setEnabled;
    void setText(Control control, const QString &text) override;
    void moveTop(Control control, int top) override;
    bool loadPicture(Control control, const QString &path) override;
    void loadInstallButton(const QString &normalPath, const QString &downPath) override;
    void setLinkColour(int red, int green, int blue) override;
    QString folderText() const override;
    void setFolderText(const QString &text) override;
    bool ask(const QString &text) override;
    void hint(const QString &text) override;
    QString pickFolder(const QString &title) override;
    void pumpEvents() override;
    void quit() override;

    // The window's controls.
    QLabel *imgMain = nullptr;
    zvn::ui::TPngButton *btnClose = nullptr;
    zvn::ui::TPngButton *btnInstall = nullptr;
    zvn::ui::TClickImage *imgCkbxCopyright = nullptr;
    zvn::ui::TClickImage *lbCopyRight = nullptr;
    zvn::ui::TClickImage *lbReadCopyRight = nullptr;
    zvn::ui::TClickImage *lbInstallOption = nullptr;
    zvn::ui::TClickImage *imgInstallOption = nullptr;
    QLabel *imgInstallDirBack = nullptr;
    QLineEdit *edInstallDir = nullptr;
    zvn::ui::TClickImage *imgInstallDirBrowser = nullptr;
    QLabel *lbInstallDirInfo = nullptr;
    zvn::ui::TClickImage *imgCkbxCreateDeskShortcut = nullptr;
    zvn::ui::TClickImage *lbCkbxCreateDeskShortcut = nullptr;
    zvn::ui::TClickImage *imgCkbxCreateQuickShortcut = nullptr;
    zvn::ui::TClickImage *lbCkbxCreateQuickShortcut = nullptr;
    QLabel *lbTitle = nullptr;
    QLabel *lbInfo = nullptr;
    QLabel *lbProcess = nullptr;
    QLabel *imgProcess = nullptr;
    zvn::ui::TClickImage *imgckbxRun = nullptr;
    zvn::ui::TClickImage *lbckbxRun = nullptr;
    zvn::ui::TClickImage *imgckbxShowCharacter = nullptr;
    zvn::ui::TClickImage *lbckbxShowCharacter = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *widgetOf(Control control) const;
    void anchorToBottom(QWidget *widget);

    SetupFlow m_flow;
    zvn::ui::QuitRequest m_quit;
    std::function<QString(const QString &)> m_picker;
    zvn::wizard::TfrmMsgDlg *m_question = nullptr;
    zvn::wizard::TfrmMsgShow *m_hint = nullptr;
    QHash<QWidget *, int> m_bottomDistance;  // controls anchored to the bottom
    QPoint m_dragOffset;
    bool m_shown = false;
    bool m_quitting = false;
};

}  // namespace zvn::setup
