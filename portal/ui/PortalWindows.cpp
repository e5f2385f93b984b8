/*
 * Starts the portal and keeps its windows. prepareStartUp sets up the browser before the
 * application object exists; runPortal checks the browser, builds the runtime and runs the message
 * loop around one PortalWindows. PortalWindows creates the logon window first and the main window
 * only when the logon window asks for it. Both windows share the one browser runtime, and link
 * loads are routed to whichever of the two browsers is named.
 */
#include "portal/ui/PortalWindows.h"

#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/TfrmLogon.h"
#include "portal/ui/TfrmMain.h"

#include <QApplication>
#include <QMessageBox>

#include "zvn_build_settings.h"

namespace zvn::portal {

void prepareStartUp()
{
    browser::configureRemoteDebugging(build::kPortalDebugPort);
    browser::registerLocalScheme();
}

int runPortal()
{
    const QString title = QString::fromUtf8(kApplicationTitle);
    QApplication::setApplicationDisplayName(title);
    // Hidden windows (the logon window after a logon) keep the program; the logon window's end
    // ends it, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::installFontSubstitutes();

    const QString problem = browser::runtimeProblem();
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, title, problem);
        // No runtime and no window exist yet, so there is nothing to tear down.
        return 1;
    }

    browser::BrowserRuntime runtime(browser::BrowserRuntime::defaultStorageFolder());
    int result = 0;
    {
        PortalWindows windows(runtime);
        windows.start();
        result = QApplication::exec();
    }
    return result;
}

PortalWindows::PortalWindows(browser::BrowserRuntime &runtime) : m_runtime(runtime) {}

PortalWindows::~PortalWindows()
{
    // The main window (with the dock bar and the developer tools) before the logon window.
    m_frmMain.reset();
    m_frmLogon.reset();
}

void PortalWindows::start()
{
    m_frmLogon = std::make_unique<TfrmLogon>(m_runtime, *this);
    // The logon window is the context object of both connections, so they end when it is
    // destroyed.
    QObject::connect(m_frmLogon.get(), &TfrmLogon::closed, m_frmLogon.get(), [this] { m_quit.request(); });
    QObject::connect(m_frmLogon.get(), &TfrmLogon::mainWindowRequested, m_frmLogon.get(), [this] { openMainWindow(); });
    m_frmLogon->show();
}

void PortalWindows::openMainWindow()
{
    if (!m_frmMain) {
        m_frmMain = std::make_unique<TfrmMain>(m_runtime, *this);
        m_frmMain->setQuitHandler([this] { m_quit.request(); });
    }
    m_frmMain->show();
    m_frmMain->raise();
    m_frmMain->activateWindow();
}

void PortalWindows::load(LinkBrowser browser, const QString &url)
{
    switch (browser) {
    case LinkBrowser::Logon:
        // If the named window does not exist, the address is dropped without notice.
        if (m_frmLogon)
            m_frmLogon->crm->Load(url);
        break;
    case LinkBrowser::Main:
        if (m_frmMain)
            m_frmMain->Chromium->Load(url);
        break;
    }
}

}  // namespace zvn::portal
