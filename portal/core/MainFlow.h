// The run of the main window: its pictures and the home page when shown, the four navigation
// links, the dock bar flying out on hover, the contact number, downloads with their gauge,
// pop-ups turned into navigation in the main browser, the developer tools and the end of the
// program. The flow talks to the windows only through MainUi and loads pages through the link
// objects.
#pragma once

#include "portal/core/Links.h"
#include "portal/core/MainUi.h"

#include <QString>

#include <memory>

namespace zvn::portal {

class MainFlow {
public:
    // How long the window takes to appear.
    static constexpr int kAppearMs = 300;
    // Where the dock bar flies out: right of the navigation column, below the top bar.
    static constexpr int kDockBarLeft = 110;
    static constexpr int kDockBarTop = 80;
    static constexpr int kWindowWidth = 1160;

    MainFlow(MainUi &ui, LinkBrowsers &browsers);
    ~MainFlow();

    // Window events. None of them lets an error out: an error is shown in the error box and the
    // program goes on.
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void btnHomePageClick();
    void btnLearningResultClick();
    void btnExamClick();
    void btnEduClick();
    void btnHomePageMouseEnter();
    void btnLearningResultMouseEnter();
    void btnExamMouseEnter();
    void btnEduMouseEnter();
    void btnAccountClick();
    void btnExitClick();
    void btnMinmizedClick();
    void btnContactMouseEnter();
    void lblContactMouseLeave();
    void cmdDevToolsExecute();

    // Browser events of the main browser.
    // A download is about to start: the path it is saved to (the user's download folder + the
    // suggested name, as proposed in the save dialog), or none when the user cancels.
    std::optional<QString> ChromiumBeforeDownload(const QString &suggestedName);
    void ChromiumDownloadUpdated(bool inProgress, int percentComplete);
    // A page asks for a new window: the address opens in the main browser instead. Always true
    // (no window opens).
    bool ChromiumBeforePopup(const QString &targetUrl);

    TMainLink *MainLik() const { return m_mainLink.get(); }
    TOnMainLinkClick OnHomePageClick() const { return FOnHomePageClick; }
    TOnMainLinkClick OnLearnResultClick() const { return FOnLearnResultClick; }
    TOnMainLinkClick OnExamClick() const { return FonExamClick; }
    TOnMainLinkClick OnEduClick() const { return FOnEduClick; }

private:
    template <typename F>
    void guarded(F &&handler);
    // The dock bar flies out with frame in front; a newly created dock bar is hidden at once
    // unless showNew.
    void flyOut(DockFrame frame, bool showNew);

    MainUi &m_ui;
    LinkBrowsers &m_browsers;
    std::unique_ptr<TMainLink> m_mainLink;
    TOnMainLinkClick FOnHomePageClick;
    TOnMainLinkClick FOnLearnResultClick;
    TOnMainLinkClick FonExamClick;
    TOnMainLinkClick FOnEduClick;
};

}  // namespace zvn::portal
