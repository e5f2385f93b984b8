// The main window: a borderless 1160 x 760 window with a top bar (logo, banner, window buttons),
// a column of four navigation buttons, the main browser and a status bar for downloads. It owns
// the dock bar and the developer-tools window. The run itself lives in MainFlow.
#pragma once

#include "common/widgets/WindowKit.h"
#include "portal/core/MainFlow.h"
#include "portal/core/MainUi.h"
#include "portal/ui/SkinPictures.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;

namespace zvn::browser {
class BrowserRuntime;
class BrowserView;
}  // namespace zvn::browser

namespace zvn::ui {
class TPngButton;
}

namespace zvn::portal {

class TfrmDevTools;
class TfrmDockBar;

class TfrmMain : public QWidget, public MainUi, private MainFormPictures {
    Q_OBJECT
public:
    TfrmMain(browser::BrowserRuntime &runtime, LinkBrowsers &browsers, QWidget *parent = nullptr);
    ~TfrmMain() override;

    MainFlow &flow() { return m_flow; }
    TfrmDockBar *frmDockBar() const { return m_frmDockBar; }
    TfrmDevTools *frmDevTools() const { return m_frmDevTools.get(); }

    // What ending the program does: by default the message loop ends once control is back in it.
    // Tests record it instead.
    void setQuitHandler(std::function<void()> handler) { m_quit.setHandler(std::move(handler)); }

    // MainUi
    QObject *windowObject() override { return this; }
    MainFormPictures &pictures() override { return *this; }
    void animateShow(int ms) override;
    void showError(const QString &text) override;
    bool dockBarExists() override { return m_frmDockBar != nullptr; }
    void createDockBar() override;
    FramePictures &dockBarFrames() override;
    void setActiveFrame(DockFrame frame) override;
    void showDockBar() override;
    void hideDockBar() override;
    int dockBarWidth() override;
    void placeDockBar(int dx, int dy) override;
    void showContactNumber(bool shown) override;
    std::optional<QString> askSavePath(const QString &proposedPath) override;
    bool statusBarVisible() override;
    void setStatusBarVisible(bool visible) override;
    void setGauge(int percent) override;
    void showDevTools() override;
    void minimiseApplication() override;
    void quitApplication() override;

    // The window's parts.
    QWidget *Panel4 = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *imgLogo = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *imgLine = nullptr;
    ui::TPngButton *btnAccount = nullptr;
    ui::TPngButton *btnMinmized = nullptr;
    ui::TPngButton *btnExit = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *ImgBackGrdColor = nullptr;
    ui::TPngButton *btnHomePage = nullptr;
    ui::TPngButton *btnLearningResult = nullptr;
    ui::TPngButton *btnExam = nullptr;
    ui::TPngButton *btnEdu = nullptr;
    QLabel *imgQRCode = nullptr;
    ui::TPngButton *btnSetting = nullptr;
    ui::TPngButton *btnContact = nullptr;
    QLabel *lblContact = nullptr;
    browser::BrowserView *Chromium = nullptr;
    QWidget *StatusBar = nullptr;
    QProgressBar *SkinGauge = nullptr;
    QAction *cmdDevTools = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // MainFormPictures
    ModelPictures &button(MainFormButton which) override;
    void loadLogo(const QString &path, const QByteArray &bytes) override;

    // The status bar lies at the bottom while it is shown; the navigation column and the browser
    // fill the height that is left.
    void arrange();

    browser::BrowserRuntime &m_runtime;
    LinkBrowsers &m_browsers;
    MainFlow m_flow;
    ui::QuitRequest m_quit;
    std::map<MainFormButton, PngButtonPictures> m_pictures;
    TfrmDockBar *m_frmDockBar = nullptr;
    std::unique_ptr<TfrmDevTools> m_frmDevTools;
};

}  // namespace zvn::portal
