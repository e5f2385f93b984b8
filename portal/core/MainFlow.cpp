#include "portal/core/MainFlow.h"

#include "platform/KnownFolders.h"
#include "portal/core/EventGuard.h"


namespace zvn::portal {

MainFlow::MainFlow(MainUi &ui, LinkBrowsers &browsers) : m_ui(ui), m_browsers(browsers) {}

MainFlow::~MainFlow() = default;

template <typename F>
void MainFlow::guarded(F &&handler)
{
    runGuarded(handler, [this](const QString &text) { m_ui.showError(text); });
}

void MainFlow::FormShow()
{
    guarded([this] {
        // A picture that cannot be loaded stops the showing here: no link object, no home page.
        LoadAllPic(m_ui.pictures());
        if (!m_mainLink)
            m_mainLink = std::make_unique<TMainLink>(m_browsers);
        FOnHomePageClick = m_mainLink->OnHomePageClick();
        FOnLearnResultClick = m_mainLink->OnLearnResultClick();
        FonExamClick = m_mainLink->OnExamClick();
        FOnEduClick = m_mainLink->OnEduClick();
        if (FOnHomePageClick)
            FOnHomePageClick(m_ui.windowObject());
        m_ui.animateShow(kAppearMs);
    });
}

bool MainFlow::FormCloseQuery()
{
    return true;
}

void MainFlow::FormClose()
{
    guarded([this] {
        FOnHomePageClick = FOnLearnResultClick = FonExamClick = FOnEduClick = TOnMainLinkClick();
        m_mainLink.reset();
    });
}

void MainFlow::btnHomePageClick()
{
    guarded([this] {
        if (FOnHomePageClick)
            FOnHomePageClick(m_ui.windowObject());
    });
}

void MainFlow::btnLearningResultClick()
{
    guarded([this] {
        if (FOnLearnResultClick)
            FOnLearnResultClick(m_ui.windowObject());
    });
}

void MainFlow::btnExamClick()
{
    guarded([this] {
        if (FonExamClick)
            FonExamClick(m_ui.windowObject());
    });
}

void MainFlow::btnEduClick()
{
    guarded([this] {
        if (FOnEduClick)
            FOnEduClick(m_ui.windowObject());
    });
}

void MainFlow::btnHomePageMouseEnter()
{
    guarded([this] {
        if (m_ui.dockBarExists())
            m_ui.hideDockBar();
    });
}

void MainFlow::btnLearningResultMouseEnter()
{
    btnHomePageMouseEnter();
}

void MainFlow::flyOut(DockFrame frame, bool showNew)
{
    if (!m_ui.dockBarExists()) {
        m_ui.createDockBar();
        if (!showNew)
            m_ui.hideDockBar();
    }
    // A frame picture that cannot be loaded stops here: the dock bar is not switched, shown or
    // placed for this hover.
    LoadFramePic(frame, m_ui.dockBarFrames());
    m_ui.setActiveFrame(frame);
    m_ui.showDockBar();
    // The account frame lies flush with the main window's right edge.
    const int left = frame == DockFrame::Account ? kWindowWidth - m_ui.dockBarWidth() : kDockBarLeft;
    m_ui.placeDockBar(left, kDockBarTop);
}

void MainFlow::btnExamMouseEnter()
{
    guarded([this] { flyOut(DockFrame::Exam, true); });
}

void MainFlow::btnEduMouseEnter()
{
    guarded([this] { flyOut(DockFrame::Edu, false); });
}

void MainFlow::btnAccountClick()
{
    guarded([this] { flyOut(DockFrame::Account, false); });
}

void MainFlow::btnExitClick()
{
    guarded([this] { m_ui.quitApplication(); });
}

void MainFlow::btnMinmizedClick()
{
    guarded([this] { m_ui.minimiseApplication(); });
}

void MainFlow::btnContactMouseEnter()
{
    guarded([this] { m_ui.showContactNumber(true); });
}

void MainFlow::lblContactMouseLeave()
{
    guarded([this] { m_ui.showContactNumber(false); });
}

void MainFlow::cmdDevToolsExecute()
{
    guarded([this] { m_ui.showDevTools(); });
}

std::optional<QString> MainFlow::ChromiumBeforeDownload(const QString &suggestedName)
{
    std::optional<QString> path;
    guarded([&] {
        // The user's own download folder: the client folder may not be writable by its users,
        // and the uninstaller removes every file at its top.
        const QString folder = platform::knownFolder(platform::KnownFolder::Downloads);
        path = m_ui.askSavePath(folder + QLatin1Char('/') + suggestedName);
    });
    return path;
}

void MainFlow::ChromiumDownloadUpdated(bool inProgress, int percentComplete)
{
    guarded([&] {
        // One gauge for every download: the last report wins, and a download that ends hides
        // the bar even while another one goes on.
        if (inProgress) {
            if (!m_ui.statusBarVisible())
                m_ui.setStatusBarVisible(true);
            m_ui.setGauge(percentComplete);
        } else {
            if (m_ui.statusBarVisible())
                m_ui.setStatusBarVisible(false);
            m_ui.setGauge(0);
        }
    });
}

bool MainFlow::ChromiumBeforePopup(const QString &targetUrl)
{
    guarded([&] {
        // A window the page means to fill itself (about:blank), or content of the page's own
        // making, has no address to open.
        for (const char *scheme : {"about:", "data:", "javascript:"}) {
            if (targetUrl.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
                return;
        }
        m_browsers.load(LinkBrowser::Main, targetUrl);
    });
    return true;
}

}  // namespace zvn::portal
