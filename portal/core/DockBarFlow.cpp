/*
 * Drives the dock bar window through DockBarUi, with each event handler run under runGuarded so
 * that anything thrown ends in the error box and goes no further. Showing loads the pictures of
 * the active frame, creates the three link objects if they are missing, and hands their click
 * handlers to the frames. Closing detaches those handlers first and then destroys the link
 * objects. Pointer events only show or hide the window.
 */
#include "portal/core/DockBarFlow.h"

#include "portal/core/EventGuard.h"


namespace zvn::portal {

DockBarFlow::DockBarFlow(DockBarUi &ui, LinkBrowsers &browsers) : m_ui(ui), m_browsers(browsers) {}

DockBarFlow::~DockBarFlow() = default;

template <typename F>
void DockBarFlow::guarded(F &&handler)
{
    runGuarded(handler, [this](const QString &text) { m_ui.showError(text); });
}

void DockBarFlow::FormShow()
{
    guarded([this] {
        // If this throws, the rest of the lambda is skipped for this show, so the link objects and
        // the frame events stay as they were.
        LoadFramePic(FActiveFrame, m_ui.framePictures());
        // Created only when absent, so repeated shows reuse one object and hand the frames equal
        // handlers each time.
        if (!m_examLink)
            m_examLink = std::make_unique<TExamLink>(m_browsers);
        m_ui.setExamFrameEvents(m_examLink->OnExamMageClick(), m_examLink->OnDownloadClick());
        if (!m_eduLink)
            m_eduLink = std::make_unique<TEduLink>(m_browsers);
        m_ui.setEduFrameEvents(m_eduLink->OnHomeworkClick(), m_eduLink->OnCheckworkClick(),
                               m_eduLink->OnClassClick(), m_eduLink->OnFriendClick(), m_eduLink->OnECardClick(),
                               m_eduLink->OnPointsClick());
        if (!m_accountLink)
            m_accountLink = std::make_unique<TAccountLink>(m_browsers);
        m_ui.setAccountFrameEvents(m_accountLink->OnLogonClick(), m_accountLink->OnLogoutClick(),
                                   m_accountLink->OnAPClick(), m_accountLink->OnPasswordClick());
    });
}

void DockBarFlow::FormMouseLeave()
{
    guarded([this] { m_ui.hideWindow(); });
}

void DockBarFlow::FormClose()
{
    guarded([this] {
        // The frames keep no handler of a link object that is gone.
        m_ui.setExamFrameEvents({}, {});
        m_ui.setEduFrameEvents({}, {}, {}, {}, {}, {});
        m_ui.setAccountFrameEvents({}, {}, {}, {});
        m_examLink.reset();
        m_eduLink.reset();
        m_accountLink.reset();
    });
}

void DockBarFlow::FrameMouseEnter()
{
    guarded([this] { m_ui.showWindow(); });
}

void DockBarFlow::FrameMouseLeave()
{
    guarded([this] { m_ui.hideWindow(); });
}

void DockBarFlow::SetActiveFrame(DockFrame fra)
{
    guarded([this, fra] {
        // Stored before bringToFront, so the recorded frame has already changed even if bringing
        // it forward throws.
        FActiveFrame = fra;
        m_ui.bringToFront(fra);
    });
}

}  // namespace zvn::portal
