/*
 * Maps each link type to a key of the System_URL section and to one of the two browsers, then
 * dispatches. open builds a fresh TSystemURL from the system INI path on every click and passes
 * the address it reads to LinkBrowsers::load. Each Do*Click method of the link objects calls one
 * dispatch function with a fixed type and ignores its sender. Logon and logout load into the logon
 * browser; every other link, including the two account links for AP and password, loads into the
 * main browser.
 */
#include "portal/core/Links.h"

#include "portal/core/PortalFiles.h"
#include "portal/core/SystemUrl.h"

namespace zvn::portal {

namespace {

LinkTarget inMain(const char *key)
{
    // The keys are ASCII literals, so a Latin-1 conversion keeps them unchanged.
    return LinkTarget{QString::fromLatin1(key), LinkBrowser::Main};
}

LinkTarget inLogon(const char *key)
{
    return LinkTarget{QString::fromLatin1(key), LinkBrowser::Logon};
}

void open(const std::optional<LinkTarget> &target, LinkBrowsers &browsers)
{
    // A missing target loads nothing and reads no file.
    if (!target)
        return;
    // Built anew on each click, so a changed address in the INI file counts from the next click
    // on.
    const TSystemURL urls(systemIniPath());
    browsers.load(target->browser, urls.readAddress(target->key));
}

}  // namespace

// The switches have no default, so compilers can warn when an enumerator lacks a case. Example:
// linkTarget(TAccountLinkType::altLogon) gives {"LogonURL", Logon}.
std::optional<LinkTarget> linkTarget(TMainLinkType type)
{
    switch (type) {
    case TMainLinkType::mltHomepage: return inMain("IndexURL");
    case TMainLinkType::mltLearnResult: return inMain("LearnResultURL");
    case TMainLinkType::mltExam: return inMain("ExamURL");
    case TMainLinkType::mltEdu: return inMain("EduURL");
    }
    // Reached only for a value outside the enumerators, such as an integer cast into the enum.
    return std::nullopt;
}

std::optional<LinkTarget> linkTarget(TExamLinkType type)
{
    switch (type) {
    case TExamLinkType::eltDownload: return inMain("DownloadURL");
    case TExamLinkType::eltExamMge: return inMain("ExamMgeURL");
    }
    return std::nullopt;
}

std::optional<LinkTarget> linkTarget(TEduLinkType type)
{
    switch (type) {
    case TEduLinkType::dltHomework: return inMain("HomeworkURL");
    case TEduLinkType::dltCheckwork: return inMain("CheckworkURL");
    case TEduLinkType::dltClass: return inMain("ClassURL");
    case TEduLinkType::dltFriend: return inMain("FriendURL");
    case TEduLinkType::dltECard: return inMain("ECardURL");
    case TEduLinkType::dltPoints: return inMain("PointsURL");
    }
    return std::nullopt;
}

std::optional<LinkTarget> linkTarget(TAccountLinkType type)
{
    switch (type) {
    case TAccountLinkType::altLogon: return inLogon("LogonURL");
    case TAccountLinkType::altLogout: return inLogon("LogoutURL");
    // This account link still loads into the main browser, not the logon one.
    case TAccountLinkType::altAPic: return inMain("APURL");
    case TAccountLinkType::altPassword: return inMain("PasswordURL");
    }
    return std::nullopt;
}

void MainLinkClick(TMainLinkType LinkType, LinkBrowsers &browsers)
{
    open(linkTarget(LinkType), browsers);
}

void ExamLinkClick(TExamLinkType LinkType, LinkBrowsers &browsers)
{
    open(linkTarget(LinkType), browsers);
}

void EduLinkClick(TEduLinkType LinkType, LinkBrowsers &browsers)
{
    open(linkTarget(LinkType), browsers);
}

void AccountLinkClick(TAccountLinkType LinkType, LinkBrowsers &browsers)
{
    open(linkTarget(LinkType), browsers);
}

// Each handler has one fixed link type. The sender parameter is unnamed and never reaches the
// dispatch.
void TMainLink::DoHomepageClick(QObject *) { MainLinkClick(TMainLinkType::mltHomepage, m_browsers); }
void TMainLink::DoLearnResultClick(QObject *) { MainLinkClick(TMainLinkType::mltLearnResult, m_browsers); }
void TMainLink::DoExamClick(QObject *) { MainLinkClick(TMainLinkType::mltExam, m_browsers); }
void TMainLink::DoEduClick(QObject *) { MainLinkClick(TMainLinkType::mltEdu, m_browsers); }

void TExamLink::DoExamMgeClick(QObject *) { ExamLinkClick(TExamLinkType::eltExamMge, m_browsers); }
void TExamLink::DoDownloadClick(QObject *) { ExamLinkClick(TExamLinkType::eltDownload, m_browsers); }

void TEduLink::DoHomeworkClick(QObject *) { EduLinkClick(TEduLinkType::dltHomework, m_browsers); }
void TEduLink::DoCheckworkClick(QObject *) { EduLinkClick(TEduLinkType::dltCheckwork, m_browsers); }
void TEduLink::DoClassClick(QObject *) { EduLinkClick(TEduLinkType::dltClass, m_browsers); }
void TEduLink::DoFriendClick(QObject *) { EduLinkClick(TEduLinkType::dltFriend, m_browsers); }
void TEduLink::DoECardClick(QObject *) { EduLinkClick(TEduLinkType::dltECard, m_browsers); }
void TEduLink::DoPointsClick(QObject *) { EduLinkClick(TEduLinkType::dltPoints, m_browsers); }

void TAccountLink::DoLogonClick(QObject *) { AccountLinkClick(TAccountLinkType::altLogon, m_browsers); }
void TAccountLink::DoLogoutClick(QObject *) { AccountLinkClick(TAccountLinkType::altLogout, m_browsers); }
void TAccountLink::DoAPClick(QObject *) { AccountLinkClick(TAccountLinkType::altAPic, m_browsers); }
void TAccountLink::DoPasswordClick(QObject *) { AccountLinkClick(TAccountLinkType::altPassword, m_browsers); }

}  // namespace zvn::portal
