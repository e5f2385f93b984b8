// Every link of the portal ends in one of four dispatch functions: each reads one address from
// "Data/System.ini" afresh and loads it into the main browser or the logon browser. The link
// objects hand out the handlers that windows and frames attach to their click events.
#pragma once

#include <QString>

#include <optional>

class QObject;

namespace zvn::portal {

enum class TMainLinkType { mltHomepage, mltLearnResult, mltExam, mltEdu };
enum class TExamLinkType { eltDownload, eltExamMge };
enum class TEduLinkType { dltHomework, dltCheckwork, dltClass, dltFriend, dltECard, dltPoints };
enum class TAccountLinkType { altLogon, altLogout, altAPic, altPassword };

// The two browsers a link can load into.
enum class LinkBrowser { Main, Logon };

struct LinkTarget {
    QString key;  // key of section [System_URL]
    LinkBrowser browser;
};

// The key and the browser of each link type; none for a value outside the enumeration.
std::optional<LinkTarget> linkTarget(TMainLinkType type);
std::optional<LinkTarget> linkTarget(TExamLinkType type);
std::optional<LinkTarget> linkTarget(TEduLinkType type);
std::optional<LinkTarget> linkTarget(TAccountLinkType type);

// What the dispatch needs of the windows: loading an address into one of the two browsers (the
// logon browser also while its window is hidden). An empty address loads nothing.
class LinkBrowsers {
public:
    virtual ~LinkBrowsers() = default;
    virtual void load(LinkBrowser browser, const QString &url) = 0;
};

// Dispatch: reads the link's address (resolved) and loads it into its browser.
void MainLinkClick(TMainLinkType LinkType, LinkBrowsers &browsers);
void ExamLinkClick(TExamLinkType LinkType, LinkBrowsers &browsers);
void EduLinkClick(TEduLinkType LinkType, LinkBrowsers &browsers);
void AccountLinkClick(TAccountLinkType LinkType, LinkBrowsers &browsers);

// A click handler: one method of one link object, bound to that object. Reading the same event
// property of the same object twice yields equal handlers.
template <typename Link>
class TLinkClick {
public:
    using Method = void (Link::*)(QObject *Sender);

    TLinkClick() = default;
    TLinkClick(Link *object, Method method) : m_object(object), m_method(method) {}

    void operator()(QObject *Sender) const
    {
        if (m_object && m_method)
            (m_object->*m_method)(Sender);
    }
    explicit operator bool() const { return m_object && m_method; }
    bool operator==(const TLinkClick &other) const
    {
        return m_object == other.m_object && m_method == other.m_method;
    }

private:
    Link *m_object = nullptr;
    Method m_method = nullptr;
};

// The handlers ignore their sender.
class TMainLink {
public:
    explicit TMainLink(LinkBrowsers &browsers) : m_browsers(browsers) {}
    virtual ~TMainLink() = default;

    TLinkClick<TMainLink> OnHomePageClick() { return {this, &TMainLink::DoHomepageClick}; }
    TLinkClick<TMainLink> OnLearnResultClick() { return {this, &TMainLink::DoLearnResultClick}; }
    TLinkClick<TMainLink> OnExamClick() { return {this, &TMainLink::DoExamClick}; }
    TLinkClick<TMainLink> OnEduClick() { return {this, &TMainLink::DoEduClick}; }

    void DoHomepageClick(QObject *Sender);
    void DoLearnResultClick(QObject *Sender);
    void DoExamClick(QObject *Sender);
    void DoEduClick(QObject *Sender);

private:
    LinkBrowsers &m_browsers;
};

class TExamLink {
public:
    explicit TExamLink(LinkBrowsers &browsers) : m_browsers(browsers) {}
    virtual ~TExamLink() = default;

    TLinkClick<TExamLink> OnExamMageClick() { return {this, &TExamLink::DoExamMgeClick}; }
    TLinkClick<TExamLink> OnDownloadClick() { return {this, &TExamLink::DoDownloadClick}; }

    void DoExamMgeClick(QObject *Sender);
    void DoDownloadClick(QObject *Sender);

private:
    LinkBrowsers &m_browsers;
};

class TEduLink {
public:
    explicit TEduLink(LinkBrowsers &browsers) : m_browsers(browsers) {}
    virtual ~TEduLink() = default;

    TLinkClick<TEduLink> OnHomeworkClick() { return {this, &TEduLink::DoHomeworkClick}; }
    TLinkClick<TEduLink> OnCheckworkClick() { return {this, &TEduLink::DoCheckworkClick}; }
    TLinkClick<TEduLink> OnClassClick() { return {this, &TEduLink::DoClassClick}; }
    TLinkClick<TEduLink> OnFriendClick() { return {this, &TEduLink::DoFriendClick}; }
    TLinkClick<TEduLink> OnECardClick() { return {this, &TEduLink::DoECardClick}; }
    TLinkClick<TEduLink> OnPointsClick() { return {this, &TEduLink::DoPointsClick}; }

    void DoHomeworkClick(QObject *Sender);
    void DoCheckworkClick(QObject *Sender);
    void DoClassClick(QObject *Sender);
    void DoFriendClick(QObject *Sender);
    void DoECardClick(QObject *Sender);
    void DoPointsClick(QObject *Sender);

private:
    LinkBrowsers &m_browsers;
};

class TAccountLink {
public:
    explicit TAccountLink(LinkBrowsers &browsers) : m_browsers(browsers) {}
    virtual ~TAccountLink() = default;

    TLinkClick<TAccountLink> OnLogonClick() { return {this, &TAccountLink::DoLogonClick}; }
    TLinkClick<TAccountLink> OnLogoutClick() { return {this, &TAccountLink::DoLogoutClick}; }
    TLinkClick<TAccountLink> OnAPClick() { return {this, &TAccountLink::DoAPClick}; }
    TLinkClick<TAccountLink> OnPasswordClick() { return {this, &TAccountLink::DoPasswordClick}; }

    void DoLogonClick(QObject *Sender);
    void DoLogoutClick(QObject *Sender);
    void DoAPClick(QObject *Sender);
    void DoPasswordClick(QObject *Sender);

    // The logon window's browser control; kept for the window, the dispatch does not use it.
    QObject *Chromium() const { return FChromium; }
    void setChromium(QObject *chromium) { FChromium = chromium; }

private:
    LinkBrowsers &m_browsers;
    QObject *FChromium = nullptr;
};

using TOnMainLinkClick = TLinkClick<TMainLink>;
using TOnExamLinkClick = TLinkClick<TExamLink>;
using TOnEduLinkClick = TLinkClick<TEduLink>;
using TOnAccountLinkClick = TLinkClick<TAccountLink>;

}  // namespace zvn::portal
