// The portal's run: what happens before the application object, the start-up after it, and the
// portal's windows, which live from the start-up to the end and are torn down before the browser
// runtime.
#pragma once

#include "common/widgets/WindowKit.h"
#include "portal/core/Links.h"

#include <QString>

#include <functional>
#include <memory>

namespace zvn::browser {
class BrowserRuntime;
}

namespace zvn::portal {

class TfrmLogon;
class TfrmMain;

// The application title, shown with the program's windows.
inline constexpr char kApplicationTitle[] = "E澜语教育分析系统";

// Before the application object: remote debugging as the build sets it, the "local" scheme.
void prepareStartUp();

// After the application object: the title, the check that the browser can run here (otherwise
// one error box and a non-zero result, before any window), the browser runtime, the logon
// window, the message loop until the logon window closes, then everything torn down in order.
int runPortal();

// The windows of one portal run. The program lives as long as its logon window, shown or hidden;
// closing it ends the program (through the quit handler).
class PortalWindows : public LinkBrowsers {
public:
    explicit PortalWindows(browser::BrowserRuntime &runtime);
    ~PortalWindows() override;

    // What ending the program does: by default the message loop ends once control is back in it.
    // Tests record it instead.
    void setQuitHandler(std::function<void()> handler) { m_quit.setHandler(std::move(handler)); }

    // Creates the logon window and shows it.
    void start();

    TfrmLogon *frmLogon() const { return m_frmLogon.get(); }
    // The main window, once a logon has succeeded.
    TfrmMain *frmMain() const { return m_frmMain.get(); }
    // Opens the main window: creates and shows it the first time, brings it back afterwards (a
    // second successful logon check opens no second main window).
    void openMainWindow();

    // LinkBrowsers
    void load(LinkBrowser browser, const QString &url) override;

private:
    browser::BrowserRuntime &m_runtime;
    ui::QuitRequest m_quit;
    std::unique_ptr<TfrmLogon> m_frmLogon;
    std::unique_ptr<TfrmMain> m_frmMain;
};

}  // namespace zvn::portal
