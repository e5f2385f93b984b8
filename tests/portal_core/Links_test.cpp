// The link table, the dispatch functions and the link objects' handlers.
#include "portal/core/Links.h"
#include "tests/support/RecordingBrowsers.h"
#include "tests/support/TempClient.h"

#include <gtest/gtest.h>

using namespace zvn::portal;
using zvntest::RecordingBrowsers;

// One settings file holds all sixteen address keys. Each handler of the four link objects is then
// clicked once, in order. Each expected entry pairs the receiving browser, main or logon, with the
// value of that link's key, so a link wired to the wrong key or the wrong browser shows up at its
// own position in the list.
TEST(Links, EveryLinkLoadsItsKeyIntoItsBrowser)
{
    TempClient client;
    // The keys sit in the [System_URL] section. The values are absolute http addresses, so the
    // expected entries carry them through unchanged.
    client.writeText(QStringLiteral("Data/System.ini"),
                     QStringLiteral("[System_URL]\nIndexURL=http://h/index\nLearnResultURL=http://h/lr\n"
                                    "ExamURL=http://h/exam\nEduURL=http://h/edu\nDownloadURL=http://h/dl\n"
                                    "ExamMgeURL=http://h/mge\nHomeworkURL=http://h/hw\nCheckworkURL=http://h/cw\n"
                                    "ClassURL=http://h/class\nFriendURL=http://h/friend\nECardURL=http://h/ecard\n"
                                    "PointsURL=http://h/points\nLogonURL=http://h/logon\nLogoutURL=http://h/logout\n"
                                    "APURL=http://h/ap\nPasswordURL=http://h/pw\n"));
    RecordingBrowsers browsers;
    TMainLink main(browsers);
    TExamLink exam(browsers);
    TEduLink edu(browsers);
    TAccountLink account(browsers);
    // Each property returns a handler that is called at once with a null sender; the loads below
    // show that the sender is not needed to pick the address.
    main.OnHomePageClick()(nullptr);
    main.OnLearnResultClick()(nullptr);
    main.OnExamClick()(nullptr);
    main.OnEduClick()(nullptr);
    exam.OnDownloadClick()(nullptr);
    exam.OnExamMageClick()(nullptr);
    edu.OnHomeworkClick()(nullptr);
    edu.OnCheckworkClick()(nullptr);
    edu.OnClassClick()(nullptr);
    edu.OnFriendClick()(nullptr);
    edu.OnECardClick()(nullptr);
    edu.OnPointsClick()(nullptr);
    account.OnLogonClick()(nullptr);
    account.OnLogoutClick()(nullptr);
    account.OnAPClick()(nullptr);
    account.OnPasswordClick()(nullptr);
    // Only the logon and logout links reach the logon browser. The other fourteen, including the
    // account frame's AP and password links, go to the main browser.
    EXPECT_EQ(browsers.events,
              (QStringList{QStringLiteral("main http://h/index"), QStringLiteral("main http://h/lr"),
                           QStringLiteral("main http://h/exam"), QStringLiteral("main http://h/edu"),
                           QStringLiteral("main http://h/dl"), QStringLiteral("main http://h/mge"),
                           QStringLiteral("main http://h/hw"), QStringLiteral("main http://h/cw"),
                           QStringLiteral("main http://h/class"), QStringLiteral("main http://h/friend"),
                           QStringLiteral("main http://h/ecard"), QStringLiteral("main http://h/points"),
                           QStringLiteral("logon http://h/logon"), QStringLiteral("logon http://h/logout"),
                           QStringLiteral("main http://h/ap"), QStringLiteral("main http://h/pw")}));
}

// The first click comes before any settings file exists and the second after one is written. A
// value read once and kept would make both entries the same.
TEST(Links, EveryClickReadsTheSettingsAfresh)
{
    TempClient client;
    RecordingBrowsers browsers;
    // With no settings file the key is missing, and the click still loads, with an empty address.
    MainLinkClick(TMainLinkType::mltExam, browsers);
    // A relative value with a backslash: the expected address is the client folder's path followed
    // by the value with the backslash turned into a slash, so exam\index.html becomes <client
    // path>exam/index.html.
    client.writeText(QStringLiteral("Data/System.ini"), QStringLiteral("[System_URL]\nExamURL=exam\\index.html\n"));
    MainLinkClick(TMainLinkType::mltExam, browsers);
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("main "), QStringLiteral("main ") + client.path()
                                                                         + QStringLiteral("exam/index.html")}))
        << "a missing key loads an empty address; an edit is used at the next click";
}

// The casts produce enumeration values with no table entry: 9 and -1 for the click functions and 6
// for linkTarget. Neither click may load anything, and linkTarget reports the gap as an empty
// optional rather than a default address.
TEST(Links, AValueOutsideTheEnumerationDoesNothing)
{
    TempClient client;
    RecordingBrowsers browsers;
    MainLinkClick(static_cast<TMainLinkType>(9), browsers);
    AccountLinkClick(static_cast<TAccountLinkType>(-1), browsers);
    EXPECT_TRUE(browsers.events.isEmpty());
    EXPECT_FALSE(linkTarget(static_cast<TEduLinkType>(6)).has_value());
}

// Handler equality compares both the bound object and the method. Two objects of one type
// therefore give unequal handlers for the same property.
TEST(Links, HandlersAreBoundToTheirObject)
{
    RecordingBrowsers browsers;
    TMainLink a(browsers);
    TMainLink b(browsers);
    EXPECT_TRUE(a.OnEduClick() == a.OnEduClick()) << "reading the property twice yields the same handler";
    EXPECT_FALSE(a.OnEduClick() == a.OnExamClick());
    EXPECT_FALSE(a.OnEduClick() == b.OnEduClick());
    // A default-constructed handler converts to false, and calling it is still allowed.
    EXPECT_FALSE(bool(TOnMainLinkClick()));
    TOnMainLinkClick()(nullptr);  // an unset handler does nothing
}
