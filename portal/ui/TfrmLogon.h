// The logon window: a borderless 800 x 600 window around the service's logon page. The page
// stays hidden behind a loading text until the browser reports the logon address as loaded;
// only the close button is there until then. A successful logon hides it and opens the main
// window. The run itself lives in LogonFlow.
#pragma once

#include "portal/core/LogonFlow.h"
#include "portal/core/LogonUi.h"
#include "portal/ui/SkinPictures.h"

#include <QWidget>

class QLabel;

namespace zvn::browser {
class BrowserRuntime;
class BrowserView;
}  // namespace zvn::browser

namespace zvn::ui {
class TPngButton;
}

namespace zvn::portal {

class TfrmLogon : public QWidget, public LogonUi {
    Q_OBJECT
public:
    // Creating the window runs FormCreate.
    TfrmLogon(browser::BrowserRuntime &runtime, LinkBrowsers &browsers, QWidget *parent = nullptr);
    ~TfrmLogon() override;

    LogonFlow &flow() { return m_flow; }

    // Event handlers.
    void btnCloseClick();
    void btnMinClick();

    // LogonUi
    QObject *windowObject() override { return this; }
    QObject *browserControl() override;
    QString browserUrl() override;
    void requestSource() override;
    void showMessage(const QString &text) override;
    void hideWindow() override { hide(); }
    void openMainWindow() override { emit mainWindowRequested(); }
    ModelPictures &closePictures() override { return m_closePictures; }
    ModelPictures &minPictures() override { return m_minPictures; }
    void revealLogonPage() override;
    void animateShow(int ms) override;
    void showError(const QString &text) override;

    // The window's parts.
    browser::BrowserView *crm = nullptr;
    QWidget *pnlClose = nullptr;
    ui::TPngButton *btnClose = nullptr;
    QWidget *pnlMin = nullptr;
    ui::TPngButton *btnMin = nullptr;
    QLabel *lblHint = nullptr;

signals:
    // The logon page has been revealed.
    void logonPageRevealed();
    // A logon has succeeded: the main window is to open (or to come back).
    void mainWindowRequested();
    // The window has closed (FormClose has run): the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    LogonFlow m_flow;
    PngButtonPictures m_closePictures{nullptr};
    PngButtonPictures m_minPictures{nullptr};
};

}  // namespace zvn::portal
