/*
 * Drives the logon window through LogonUi, with every event run under runGuarded. Creation makes
 * the account link and keeps its logon handler; showing fires that handler to load the logon page,
 * then animates the window. Each load end compares the browser address with two addresses read
 * afresh from System.ini. At the result address, the page source is requested and later arrives in
 * CallbackGetSource, which decodes it, shows the message and passes it to IsLogon. At the logon
 * address, the button pictures load and the page is revealed. A failed logon loads the logon page
 * again through the same handler.
 */
#include "portal/core/LogonFlow.h"

#include "portal/core/EventGuard.h"
#include "portal/core/LogonMessage.h"
#include "portal/core/PortalFiles.h"
#include "portal/core/SkinConfig.h"
#include "portal/core/SkinLoading.h"
#include "portal/core/SystemUrl.h"


namespace zvn::portal {

LogonFlow::LogonFlow(LogonUi &ui, LinkBrowsers &browsers) : m_ui(ui), m_browsers(browsers) {}

LogonFlow::~LogonFlow() = default;

template <typename F>
void LogonFlow::guarded(F &&handler)
{
    runGuarded(handler, [this](const QString &text) { m_ui.showError(text); });
}

void LogonFlow::FormCreate()
{
    guarded([this] {
        if (!m_accountLink)
            m_accountLink = std::make_unique<TAccountLink>(m_browsers);
        // Stored for the window's use; the dispatch never reads it.
        m_accountLink->setChromium(m_ui.browserControl());
        FOnLogonClick = m_accountLink->OnLogonClick();
    });
}

void LogonFlow::FormShow()
{
    guarded([this] {
        // The handler is empty after a failed creation or a close, so nothing loads then, but the
        // window still animates.
        if (FOnLogonClick)
            FOnLogonClick(m_ui.windowObject());
        m_ui.animateShow(kAppearMs);
    });
}

void LogonFlow::FormClose()
{
    guarded([this] {
        // Cleared before the reset, so no handler remains bound to the freed link object.
        FOnLogonClick = TOnAccountLinkClick();
        m_accountLink.reset();
    });
}

void LogonFlow::crmLoadEnd()
{
    guarded([this] {
        // Both addresses are compared exactly (letter case included) with the main frame's
        // address, on every load end, whichever frame has finished.
        const TSystemURL urls(systemIniPath());
        // The two checks are independent. If both addresses match the current one, the source is
        // requested and the page is also revealed.
        if (m_ui.browserUrl() == urls.LogonOverURL())
            m_ui.requestSource();
        if (m_ui.browserUrl() == urls.LogonURL())
            revealLogonPage();
    });
}

void LogonFlow::CallbackGetSource(const QString &src)
{
    guarded([this, &src] {
        const QString logonMsg = decodeLogonMessage(src);
        m_ui.showMessage(logonMsg);
        // IsLogon runs its own guard, so an error there is shown once by that guard and does not
        // reach this one.
        IsLogon(logonMsg);
    });
}

void LogonFlow::IsLogon(const QString &LogonMsg)
{
    guarded([this, &LogonMsg] {
        if (isLogonSuccess(LogonMsg)) {
            m_ui.hideWindow();
            m_ui.openMainWindow();
        } else if (FOnLogonClick) {
            // Loading the logon page again ends in another load end at the logon address, which
            // reveals the page once more.
            FOnLogonClick(m_ui.windowObject());
        }
    });
}

void LogonFlow::revealLogonPage()
{
    // This step has no guard of its own. A failing picture load is caught by crmLoadEnd's guard,
    // and the page then stays unrevealed.
    const TLogonSkin skin(skinIniPath());
    LoadModelPic(m_ui.closePictures(), skin.CloseNPicSrc(), skin.CloseDPicSrc(), skin.CloseOPicSrc());
    LoadModelPic(m_ui.minPictures(), skin.MinNPicSrc(), skin.MinDPicSrc(), skin.MinOPicSrc());
    m_ui.revealLogonPage();
}

}  // namespace zvn::portal
