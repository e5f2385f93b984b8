// The run of the logon window: it loads the logon page while the loading text is shown, reveals
// the page once the browser reports the logon address as loaded, and judges the result page of a
// logon: on success the main window opens, otherwise the logon page is loaded again. The flow
// talks to the window only through LogonUi and loads pages through the link objects.
#pragma once

#include "portal/core/Links.h"
#include "portal/core/LogonUi.h"

#include <QString>

#include <memory>

namespace zvn::portal {

class LogonFlow {
public:
    // How long the window takes to appear.
    static constexpr int kAppearMs = 300;

    LogonFlow(LogonUi &ui, LinkBrowsers &browsers);
    ~LogonFlow();

    // Window events. None of them lets an error out: an error is shown in the error box and the
    // program goes on.
    void FormCreate();
    void FormShow();
    void FormClose();
    void crmLoadEnd();
    // The source of crm's page, asked for by a load end at the logon result address. Each source
    // is judged on its own, in the order they arrive.
    void CallbackGetSource(const QString &src);
    // Acts on a decoded logon message (see isLogonSuccess).
    void IsLogon(const QString &LogonMsg);

    TAccountLink *AccountLink() const { return m_accountLink.get(); }
    // Set at creation to the account link's logon handler: loads the logon page into crm.
    TOnAccountLinkClick OnLogonClick() const { return FOnLogonClick; }

private:
    template <typename F>
    void guarded(F &&handler);
    // Step of the load end when crm shows the logon page: the pictures of the two window
    // buttons, then the page is revealed.
    void revealLogonPage();

    LogonUi &m_ui;
    LinkBrowsers &m_browsers;
    std::unique_ptr<TAccountLink> m_accountLink;
    TOnAccountLinkClick FOnLogonClick;
};

}  // namespace zvn::portal
