// The main window's run and the dock bar's against recording windows: what showing does, the
// hover rules of the dock bar, the gauge of the downloads, pop-ups and the frames' links.
#include "common/Error.h"
#include "portal/core/DockBarFlow.h"
#include "portal/core/MainFlow.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/RecordingBrowsers.h"
#include "tests/support/TempClient.h"

#include <gtest/gtest.h>

#include <map>

using namespace zvn::portal;
using zvntest::RecordingBrowsers;

namespace {

// One object serves as every picture target and discards every load. Picture loading then fails
// only when a file cannot be read.
class NoPictures : public ModelPictures, public MainFormPictures, public FramePictures {
public:
    void loadPng(PictureSlot, const QString &, const QByteArray &) override {}
    ModelPictures &button(MainFormButton) override { return *this; }
    ModelPictures &button(FrameButton) override { return *this; }
    void loadLogo(const QString &, const QByteArray &) override {}
};

// Records the window's actions and keeps the dock bar's state in plain fields: whether it exists,
// is shown, and which frame is active. It also keeps the status bar, the gauge and the save
// dialog's exchange for the expectations to read.
class FakeMainUi : public MainUi {
public:
    explicit FakeMainUi(QStringList &events) : events(events) {}
    QObject *windowObject() override { return nullptr; }
    MainFormPictures &pictures() override { return none; }
    void animateShow(int ms) override { events.append(QStringLiteral("animate %1").arg(ms)); }
    void showError(const QString &text) override { events.append(QStringLiteral("error ") + text); }
    bool dockBarExists() override { return dockBar; }
    // Creation also marks the bar shown, like a dock bar that shows itself on creation. This is
    // why a teaching hover that creates it expects a hide straight after.
    void createDockBar() override
    {
        dockBar = true;
        dockShown = true;  // it shows itself
        events.append(QStringLiteral("create"));
    }
    FramePictures &dockBarFrames() override { return none; }
    void setActiveFrame(DockFrame frame) override
    {
        active = frame;
        events.append(QStringLiteral("frame %1").arg(int(frame)));
    }
    void showDockBar() override
    {
        dockShown = true;
        events.append(QStringLiteral("show"));
    }
    void hideDockBar() override
    {
        dockShown = false;
        events.append(QStringLiteral("hide"));
    }
    // A fixed width, so the placement expectations do not depend on a real window.
    int dockBarWidth() override { return 160; }
    void placeDockBar(int dx, int dy) override { events.append(QStringLiteral("place %1,%2").arg(dx).arg(dy)); }
    void showContactNumber(bool shown) override { events.append(QStringLiteral("contact %1").arg(shown)); }
    // Records the proposed path and answers with chosen; an empty optional stands for a cancelled
    // dialog.
    std::optional<QString> askSavePath(const QString &proposedPath) override
    {
        proposed = proposedPath;
        return chosen;
    }
    bool statusBarVisible() override { return statusBar; }
    void setStatusBarVisible(bool visible) override
    {
        statusBar = visible;
        events.append(QStringLiteral("status %1").arg(visible));
    }
    void setGauge(int percent) override { gauge = percent; }
    void showDevTools() override { events.append(QStringLiteral("devtools")); }
    void minimiseApplication() override { events.append(QStringLiteral("minimise")); }
    void quitApplication() override { events.append(QStringLiteral("quit")); }

    QStringList &events;
    NoPictures none;
    bool dockBar = false;
    bool dockShown = false;
    DockFrame active = DockFrame::None;
    bool statusBar = false;
    // -1 marks a gauge that was never set.
    int gauge = -1;
    QString proposed;
    std::optional<QString> chosen;
};

// Writes the four main addresses and, unless withPictures is false, a skin whose every picture key
// names the one file p.png in the client folder.
void writeSettings(const TempClient &client, bool withPictures = true)
{
    client.writeText(QStringLiteral("Data/System.ini"),
                     QStringLiteral("[System_URL]\nIndexURL=http://h/index\nLearnResultURL=http://h/lr\n"
                                    "ExamURL=http://h/exam\nEduURL=http://h/edu\n"));
    // With no skin file the picture keys are empty. The path resolves to the client folder itself,
    // which is why the error test expects "Is a directory".
    if (!withPictures)
        return;
    QString skin = QStringLiteral("[MainForm]\n");
    for (const char *key : {"HomePage_NPicSrc", "LearningResult_NPicSrc", "Exam_NPicSrc", "Exam_DPicSrc",
                            "Exam_OPicSrc", "Edu_NPicSrc", "Edu_DPicSrc", "Edu_OPicSrc", "Setting_NPicSrc",
                            "Contact_NPicSrc", "Account_NPicSrc", "Account_DPicSrc", "Account_OPicSrc",
                            "Minimized_NPicSrc", "Minimized_DPicSrc", "Minimized_OPicSrc", "Close_NPicSrc",
                            "Close_DPicSrc", "Close_OPicSrc", "Logo_NPicSrc"})
        skin += QStringLiteral("%1=p.png\n").arg(QLatin1String(key));
    // The exam frame and each edu and account frame get a normal and a hover picture, all the same
    // file.
    skin += QStringLiteral("[ExamFrame]\nExam_NPicSrc=p.png\nExam_OPicSrc=p.png\nDownload_NPicSrc=p.png\n"
                           "Download_OPicSrc=p.png\n[EduFrame]\n");
    for (const char *key : {"Homework", "Checkwork", "Class", "Friend", "ECard", "Points"})
        skin += QStringLiteral("%1_NPicSrc=p.png\n%1_OPicSrc=p.png\n").arg(QLatin1String(key));
    skin += QStringLiteral("[AccoutFrame]\n");
    for (const char *key : {"Logon", "Logout", "AlterPic", "AlterPassword"})
        skin += QStringLiteral("%1_NPicSrc=p.png\n%1_OPicSrc=p.png\n").arg(QLatin1String(key));
    client.writeText(QStringLiteral("Config/SkinConfig.ini"), skin);
    client.write(QStringLiteral("p.png"), "png");
}

}  // namespace

// Showing loads the pictures, then the home address in the main browser, then animates. Afterwards
// the main link exists and backs the navigation buttons.
TEST(MainFlow, ShowingLoadsThePicturesThenTheHomePage)
{
    TempClient client;
    writeSettings(client);
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    flow.FormShow();
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("main http://h/index"), QStringLiteral("animate 300")}));
    ASSERT_TRUE(flow.MainLik());
    EXPECT_TRUE(flow.OnEduClick() == flow.MainLik()->OnEduClick());

    browsers.events.clear();
    // Each navigation button loads its own key's address in the main browser.
    flow.btnLearningResultClick();
    flow.btnExamClick();
    flow.btnEduClick();
    flow.btnHomePageClick();
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("main http://h/lr"), QStringLiteral("main http://h/exam"),
                                            QStringLiteral("main http://h/edu"), QStringLiteral("main http://h/index")}));
}

// Without a skin, the first picture load fails on the client folder path. The error is the only
// event: no home page load, no animation, and no main link.
TEST(MainFlow, APictureErrorStopsTheShowingThere)
{
    TempClient client;
    writeSettings(client, false);
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    flow.FormShow();
    ASSERT_EQ(browsers.events.size(), 1);
    EXPECT_EQ(browsers.events.first(), QStringLiteral("error Cannot open file \"%1\". Is a directory").arg(client.path()));
    EXPECT_EQ(flow.MainLik(), nullptr);
    // With no main link, a navigation click records nothing.
    flow.btnExamClick();
    EXPECT_EQ(browsers.events.size(), 1) << "the navigation buttons stay without action";
}

// Hovering home page hides the dock bar, but only if one exists. The exam and teaching hovers
// create it on first need, then choose the frame, show it and place it.
TEST(MainFlow, TheDockBarFliesOutOnTheExamAndTeachingButtons)
{
    TempClient client;
    writeSettings(client);
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);

    flow.btnHomePageMouseEnter();
    EXPECT_TRUE(browsers.events.isEmpty()) << "no dock bar yet: nothing to hide";

    flow.btnEduMouseEnter();
    // The bar created on the teaching hover shows itself, so it is hidden at once, then given
    // frame 1, shown and placed at 110,80.
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("create"), QStringLiteral("hide"), QStringLiteral("frame 1"),
                                            QStringLiteral("show"), QStringLiteral("place 110,80")}))
        << "a dock bar created on the teaching hover is hidden at once";
    browsers.events.clear();
    flow.btnExamMouseEnter();
    // Once the bar exists, a hover only switches the frame, shows it and places it, with no second
    // create.
    EXPECT_EQ(browsers.events,
              (QStringList{QStringLiteral("frame 2"), QStringLiteral("show"), QStringLiteral("place 110,80")}));
    EXPECT_EQ(ui.active, DockFrame::Exam);
    browsers.events.clear();
    flow.btnLearningResultMouseEnter();
    // The learning result hover only hides the bar.
    EXPECT_EQ(browsers.events, QStringList{QStringLiteral("hide")});

    // Created on the exam hover it stays shown; the account frame lies at the right edge.
    TempClient other;
    // A second flow gets its own client, window and event list but shares the browsers, so the two
    // runs stay apart.
    writeSettings(other);
    QStringList events;
    FakeMainUi fresh(events);
    MainFlow second(fresh, browsers);
    second.btnExamMouseEnter();
    // No hide this time: a bar created on the exam hover stays shown.
    EXPECT_EQ(events, (QStringList{QStringLiteral("create"), QStringLiteral("frame 2"), QStringLiteral("show"),
                                   QStringLiteral("place 110,80")}));
    events.clear();
    second.btnAccountClick();
    // The account click chooses frame 3 and places it at 1000,80 instead of the 110,80 used by the
    // exam and teaching frames.
    EXPECT_EQ(events, (QStringList{QStringLiteral("frame 3"), QStringLiteral("show"), QStringLiteral("place 1000,80")}));
}

// With p.png removed, the exam hover creates the bar and then fails on the frame pictures. The
// error stops the rest, so no frame is chosen, shown or placed, and active stays None.
TEST(MainFlow, AFramePictureErrorLeavesTheDockBarAsItWas)
{
    TempClient client;
    writeSettings(client);
    QFile::remove(client.file(QStringLiteral("p.png")));
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    flow.btnExamMouseEnter();
    ASSERT_EQ(browsers.events.size(), 2);
    EXPECT_EQ(browsers.events.at(0), QStringLiteral("create"));
    EXPECT_TRUE(browsers.events.at(1).startsWith(QStringLiteral("error Cannot open file")));
    EXPECT_EQ(ui.active, DockFrame::None);
}

// One status bar and one gauge serve every download. Reports overwrite each other, and any ending
// report clears both.
TEST(MainFlow, OneGaugeForEveryDownload)
{
    TempClient client;
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    flow.ChromiumDownloadUpdated(true, 0);
    flow.ChromiumDownloadUpdated(true, 40);
    // Three reports with true record status 1 only once; the gauge takes the latest percent.
    EXPECT_TRUE(ui.statusBar);
    EXPECT_EQ(ui.gauge, 40);
    flow.ChromiumDownloadUpdated(true, 10);  // another download: the last report wins
    EXPECT_EQ(ui.gauge, 10);
    // A report with false hides the bar and zeroes the gauge whatever percent it carries.
    flow.ChromiumDownloadUpdated(false, 100);  // one ends: the bar goes, even if another runs
    EXPECT_FALSE(ui.statusBar);
    EXPECT_EQ(ui.gauge, 0);
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("status 1"), QStringLiteral("status 0")}));
}

// The proposed path is the downloads folder under the faked known folders plus the suggested file
// name. The user's answer, a path or none, is returned as given.
TEST(MainFlow, DownloadsProposeTheUsersDownloadFolder)
{
    TempClient client;
    QTemporaryDir dir;
    zvntest::FakeSystem system;
    system.fakeKnownFolders(dir.path());
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    ui.chosen = QStringLiteral("/elsewhere/成绩.xls");
    EXPECT_EQ(flow.ChromiumBeforeDownload(QStringLiteral("report.xls")), ui.chosen);
    EXPECT_EQ(ui.proposed, dir.path() + QStringLiteral("/downloads/report.xls"));
    ui.chosen.reset();
    EXPECT_FALSE(flow.ChromiumBeforeDownload(QStringLiteral("report.xls")).has_value()) << "cancelled by the user";
}

// Every pop-up returns true, so no window opens. Only the http and https addresses load in the
// main browser; about:, data: and javascript: ones are dropped.
TEST(MainFlow, PopUpsOpenInTheMainBrowser)
{
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    for (const char *url : {"http://h/notice", "https://h/x", "about:blank#blocked", "about:blank",
                            "data:text/html,<p>x</p>", "javascript:alert(1)"})
        EXPECT_TRUE(flow.ChromiumBeforePopup(QLatin1String(url))) << "no window opens";
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("main http://h/notice"), QStringLiteral("main https://h/x")}));
}

// The contact hover shows the number and leaving hides it. The close query allows closing, and
// exit quits the application.
TEST(MainFlow, WindowButtonsContactAndDeveloperTools)
{
    RecordingBrowsers browsers;
    FakeMainUi ui(browsers.events);
    MainFlow flow(ui, browsers);
    flow.btnContactMouseEnter();
    flow.lblContactMouseLeave();
    flow.cmdDevToolsExecute();
    flow.btnMinmizedClick();
    EXPECT_TRUE(flow.FormCloseQuery());
    flow.btnExitClick();
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("contact 1"), QStringLiteral("contact 0"),
                                            QStringLiteral("devtools"), QStringLiteral("minimise"),
                                            QStringLiteral("quit")}));
}

namespace {

// Keeps the handlers the flow hands to the frames so the test can call them. Only the exam pair,
// homework and points, and logon and logout are kept.
class FakeDockBarUi : public DockBarUi {
public:
    explicit FakeDockBarUi(QStringList &events) : events(events) {}
    FramePictures &framePictures() override { return none; }
    void bringToFront(DockFrame frame) override { events.append(QStringLiteral("front %1").arg(int(frame))); }
    void showWindow() override { events.append(QStringLiteral("show")); }
    void hideWindow() override { events.append(QStringLiteral("hide")); }
    void setExamFrameEvents(TOnExamLinkClick mge, TOnExamLinkClick download) override
    {
        examMge = mge;
        examDownload = download;
    }
    void setEduFrameEvents(TOnEduLinkClick homework, TOnEduLinkClick, TOnEduLinkClick, TOnEduLinkClick,
                           TOnEduLinkClick, TOnEduLinkClick points) override
    {
        eduHomework = homework;
        eduPoints = points;
    }
    void setAccountFrameEvents(TOnAccountLinkClick logon, TOnAccountLinkClick logout, TOnAccountLinkClick,
                               TOnAccountLinkClick) override
    {
        accountLogon = logon;
        accountLogout = logout;
    }
    void showError(const QString &text) override { events.append(QStringLiteral("error ") + text); }

    QStringList &events;
    NoPictures none;
    TOnExamLinkClick examMge, examDownload;
    TOnEduLinkClick eduHomework, eduPoints;
    TOnAccountLinkClick accountLogon, accountLogout;
};

}  // namespace

// Showing connects every frame's handlers to link objects, and choosing the active frame brings it
// to the front. Entering the frame shows the window, and leaving the frame or the form hides it.
TEST(DockBarFlow, ShowingConnectsTheFramesToTheirLinks)
{
    TempClient client;
    writeSettings(client);
    client.writeText(QStringLiteral("Data/System.ini"),
                     QStringLiteral("[System_URL]\nExamMgeURL=http://h/mge\nDownloadURL=http://h/dl\n"
                                    "HomeworkURL=http://h/hw\nPointsURL=http://h/points\nLogonURL=http://h/logon\n"
                                    "LogoutURL=http://h/logout\n"));
    RecordingBrowsers browsers;
    FakeDockBarUi ui(browsers.events);
    DockBarFlow flow(ui, browsers);
    flow.FormShow();  // no active frame yet: no pictures
    flow.SetActiveFrame(DockFrame::Exam);
    EXPECT_EQ(flow.ActiveFrame(), DockFrame::Exam);
    // Each kept handler loads its key: the exam and edu ones in the main browser, logon and logout
    // in the logon browser.
    ui.examMge(nullptr);
    ui.examDownload(nullptr);
    ui.eduHomework(nullptr);
    ui.eduPoints(nullptr);
    ui.accountLogon(nullptr);
    ui.accountLogout(nullptr);
    flow.FrameMouseEnter();
    flow.FrameMouseLeave();
    flow.FormMouseLeave();
    EXPECT_EQ(browsers.events,
              (QStringList{QStringLiteral("front 2"), QStringLiteral("main http://h/mge"), QStringLiteral("main http://h/dl"),
                           QStringLiteral("main http://h/hw"), QStringLiteral("main http://h/points"),
                           QStringLiteral("logon http://h/logon"), QStringLiteral("logon http://h/logout"),
                           QStringLiteral("show"), QStringLiteral("hide"), QStringLiteral("hide")}));
    // Showing again keeps the same link objects.
    TExamLink *link = flow.ExamLink();
    // A second show keeps the link objects, so the pointer taken above still matches.
    flow.FormShow();
    EXPECT_EQ(flow.ExamLink(), link);
    // Closing releases the links and clears the handlers the frames hold.
    flow.FormClose();
    EXPECT_EQ(flow.ExamLink(), nullptr);
    EXPECT_FALSE(bool(ui.examMge)) << "no frame keeps a handler of a released link";
}
