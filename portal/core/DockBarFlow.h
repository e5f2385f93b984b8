// The run of the dock bar: the pictures of its active frame each time it is shown, the link
// objects behind its frames' buttons, and showing and hiding as the pointer comes and goes.
#pragma once

#include "portal/core/DockBarUi.h"
#include "portal/core/Links.h"

#include <memory>

namespace zvn::portal {

class DockBarFlow {
public:
    DockBarFlow(DockBarUi &ui, LinkBrowsers &browsers);
    ~DockBarFlow();

    // Window events. None of them lets an error out.
    // Every time the dock bar goes from hidden to shown.
    void FormShow();
    void FormMouseLeave();
    void FormClose();
    // The pointer enters a frame or one of its buttons, or leaves a frame.
    void FrameMouseEnter();
    void FrameMouseLeave();

    void SetActiveFrame(DockFrame fra);
    DockFrame ActiveFrame() const { return FActiveFrame; }

    TExamLink *ExamLink() const { return m_examLink.get(); }
    TEduLink *EduLink() const { return m_eduLink.get(); }
    TAccountLink *AccountLink() const { return m_accountLink.get(); }

private:
    template <typename F>
    void guarded(F &&handler);

    DockBarUi &m_ui;
    LinkBrowsers &m_browsers;
    DockFrame FActiveFrame = DockFrame::None;
    std::unique_ptr<TExamLink> m_examLink;
    std::unique_ptr<TEduLink> m_eduLink;
    std::unique_ptr<TAccountLink> m_accountLink;
};

}  // namespace zvn::portal
