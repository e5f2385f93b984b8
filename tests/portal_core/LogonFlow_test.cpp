// The logon window's run against a recording window: loading the logon page, revealing it.
#include "common/Error.h"
#include "portal/core/LogonFlow.h"
#include "portal/core/SkinLoading.h"
#include "tests/support/RecordingBrowsers.h"
#include "tests/support/TempClient.h"

#include <gtest/gtest.h>

using namespace zvn::portal;
using zvntest::RecordingBrowsers;

namespace {

// Records each picture load as the button's name, the slot number and the file's last path
// segment. The expectations can then check the order and the file without the temporary client
// path.
class FakeButton : public ModelPictures {
public:
    FakeButton(QStringList &events, QString name) : m_events(events), m_name(std::move(name)) {}
    void loadPng(PictureSlot slot, const QString &path, const QByteArray &) override
    {
        // The bytes are ignored; only the slot and file name matter to the tests.
        m_events.append(QStringLiteral("%1 %2 %3").arg(m_name).arg(int(slot)).arg(path.section(QLatin1Char('/'), -1)));
    }

private:
    QStringList &m_events;
    QString m_name;
};

// Stands in for the logon window. Every action appends a line to the shared event list, and
// browserUrl returns whatever the test stores in url.
class FakeLogonUi : public LogonUi {
public:
    // Both buttons record into the same list as the window. One expectation can then check the
    // picture loads in order with the reveal and errors.
    explicit FakeLogonUi(QStringList &events) : events(events), close(events, QStringLiteral("btnClose")),
                                                min(events, QStringLiteral("btnMin")) {}
    QObject *windowObject() override { return nullptr; }
    QObject *browserControl() override { return nullptr; }
    QString browserUrl() override { return url; }
    void requestSource() override { events.append(QStringLiteral("source")); }
    void showMessage(const QString &text) override { events.append(QStringLiteral("message ") + text); }
    void hideWindow() override { events.append(QStringLiteral("hide")); }
    void openMainWindow() override { events.append(QStringLiteral("main window")); }
    ModelPictures &closePictures() override { return close; }
    ModelPictures &minPictures() override { return min; }
    void revealLogonPage() override { events.append(QStringLiteral("reveal")); }
    void animateShow(int ms) override { events.append(QStringLiteral("animate %1").arg(ms)); }
    void showError(const QString &text) override { events.append(QStringLiteral("error ") + text); }

    QStringList &events;
    QString url = QStringLiteral("about:blank");
    FakeButton close;
    FakeButton min;
};

// Writes the two addresses the flow compares against, plus a skin section naming six button
// pictures. Each picture is written as a small file, so every load succeeds unless a test removes
// one.
void writeSettings(const TempClient &client)
{
    client.writeText(QStringLiteral("Data/System.ini"),
                     QStringLiteral("[System_URL]\nLogonURL=http://127.0.0.1:9/logon\n"
                                    "LogonOverURL=http://127.0.0.1:9/result\n"));
    QString skin = QStringLiteral("[LogonForm]\n");
    for (const char *key : {"Min_NPicSrc", "Min_DPicSrc", "Min_OPicSrc", "Close_NPicSrc", "Close_DPicSrc",
                            "Close_OPicSrc"}) {
        // The skin value uses a backslash, e.g. Min_NPicSrc=pic\Min_NPicSrc.png, while the file is
        // written under pic/. Since the loads succeed, the backslash is read as a folder
        // separator.
        skin += QStringLiteral("%1=pic\\%1.png\n").arg(QLatin1String(key));
        client.write(QStringLiteral("pic/%1.png").arg(QLatin1String(key)), "png");
    }
    client.writeText(QStringLiteral("Config/SkinConfig.ini"), skin);
}

// A logon window's run in a client with the settings above, created.
struct LogonRun {
    // The settings are written before FormCreate; after it AccountLink is non-null, as the first
    // test asserts.
    LogonRun()
    {
        writeSettings(client);
        flow.FormCreate();
    }
    // Members are built in declaration order: the ui takes the browsers' event list and the flow
    // takes both, so every recording lands in one list.
    TempClient client;
    RecordingBrowsers browsers;
    FakeLogonUi ui{browsers.events};
    LogonFlow flow{ui, browsers};
};

}  // namespace

// Showing loads the logon address in the logon browser, then starts the 300 ms show animation.
// Nothing is revealed yet; that waits for the load end.
TEST(LogonFlow, ShowingLoadsTheLogonPageWhileTheLoadingTextStays)
{
    LogonRun run;
    auto &[client, browsers, ui, flow] = run;
    ASSERT_TRUE(flow.AccountLink());
    // The flow's logon handler is the account link's own, by bound-object equality.
    EXPECT_TRUE(flow.OnLogonClick() == flow.AccountLink()->OnLogonClick());
    flow.FormShow();
    EXPECT_EQ(browsers.events,
              (QStringList{QStringLiteral("logon http://127.0.0.1:9/logon"), QStringLiteral("animate 300")}));
}

// The address test is exact: a change of letter case, a query or a trailing slash each leave the
// page hidden and load no pictures.
TEST(LogonFlow, TheLogonPageIsRevealedOnlyAtTheExactLogonAddress)
{
    LogonRun run;
    auto &[client, browsers, ui, flow] = run;
    for (const char *url : {"about:blank", "http://127.0.0.1:9/LOGON", "http://127.0.0.1:9/logon?x=1",
                            "http://127.0.0.1:9/logon/"}) {
        ui.url = QLatin1String(url);
        flow.crmLoadEnd();
    }
    EXPECT_TRUE(browsers.events.isEmpty()) << browsers.events.join(QLatin1Char('\n')).toStdString();

    ui.url = QStringLiteral("http://127.0.0.1:9/logon");
    // At the exact address the close button's three pictures load in slots 0 to 2, then the
    // minimise button's, and only then is the page revealed.
    flow.crmLoadEnd();
    EXPECT_EQ(browsers.events,
              (QStringList{QStringLiteral("btnClose 0 Close_NPicSrc.png"), QStringLiteral("btnClose 1 Close_DPicSrc.png"),
                           QStringLiteral("btnClose 2 Close_OPicSrc.png"), QStringLiteral("btnMin 0 Min_NPicSrc.png"),
                           QStringLiteral("btnMin 1 Min_DPicSrc.png"), QStringLiteral("btnMin 2 Min_OPicSrc.png"),
                           QStringLiteral("reveal")}));
}

// The minimise button's second picture is missing. The loads before it happen, the error is shown,
// and neither the later pictures nor the reveal follow.
TEST(LogonFlow, APictureThatCannotBeLoadedKeepsThePageHidden)
{
    LogonRun run;
    auto &[client, browsers, ui, flow] = run;
    QFile::remove(client.file(QStringLiteral("pic/Min_DPicSrc.png")));
    ui.url = QStringLiteral("http://127.0.0.1:9/logon");
    flow.crmLoadEnd();
    // Five events: the three close pictures, the minimise normal picture, then the error.
    ASSERT_EQ(browsers.events.size(), 5);
    EXPECT_EQ(browsers.events.at(3), QStringLiteral("btnMin 0 Min_NPicSrc.png"));
    EXPECT_EQ(browsers.events.at(4), QStringLiteral("error Cannot open file \"%1\". No such file or directory")
                                         .arg(client.file(QStringLiteral("pic/Min_DPicSrc.png"))));
    // The next load end of the logon page tries again, and reveals it once the picture is back.
    client.write(QStringLiteral("pic/Min_DPicSrc.png"), "png");
    // Nothing keeps the earlier failure. The next load end reruns every picture load and then
    // reveals.
    browsers.events.clear();
    flow.crmLoadEnd();
    EXPECT_EQ(browsers.events.last(), QStringLiteral("reveal"));
}

// After FormClose the account link is gone. Showing still animates but no longer loads the logon
// page.
TEST(LogonFlow, ClosingReleasesTheAccountLink)
{
    LogonRun run;
    auto &[client, browsers, ui, flow] = run;
    flow.FormClose();
    EXPECT_EQ(flow.AccountLink(), nullptr);
    flow.FormShow();
    EXPECT_EQ(browsers.events, QStringList{QStringLiteral("animate 300")}) << "no logon handler is left to call";
}

namespace {

// Builds a result page whose hidden loginmsg div holds the Base64 of the given text wrapped in
// square brackets, the form CallbackGetSource decodes.
QString resultSource(const QString &json)
{
    return QStringLiteral("<html><head></head><body><div id=\"loginmsg\" name=\"loginmsg\" style=\"display:none\">")
           + QString::fromLatin1(("[" + json.toUtf8() + "]").toBase64()) + QStringLiteral("</div></body></html>");
}

}  // namespace

TEST(LogonFlow, TheResultAddressAsksForTheSourceAndASuccessOpensTheMainWindow)
{
    LogonRun run;
    auto &[client, browsers, ui, flow] = run;
    ui.url = QStringLiteral("http://127.0.0.1:9/result");
    flow.crmLoadEnd();
    // At the result address the flow only asks the window for the page source; judging waits for
    // the callback.
    EXPECT_EQ(browsers.events, QStringList{QStringLiteral("source")});

    browsers.events.clear();
    const QString message = QStringLiteral("[{\"flag\":\"success\",\"user\":\"王老师\"}]");
    // The outer brackets are cut off here because resultSource adds them back.
    flow.CallbackGetSource(resultSource(message.mid(1, message.size() - 2)));
    // The decoded text is shown as a message first, then the logon window hides and the main
    // window opens.
    EXPECT_EQ(browsers.events, (QStringList{QStringLiteral("message ") + message, QStringLiteral("hide"),
                                            QStringLiteral("main window")}))
        << "the message is shown before it is judged";
}

// Any flag other than the exact lower-case success fails, as does a message without a flag. Each
// failure shows its message and then loads the logon page again, hence two events.
TEST(LogonFlow, AnyOtherMessageLoadsTheLogonPageAgain)
{
    TempClient client;
    writeSettings(client);
    for (const char *json : {"{\"flag\":\"Success\"}", "{\"flag\":\"SUCCESS\"}", "{\"flag\":\"fail\"}", "{\"user\":1}"}) {
        // Each case gets a fresh event list, window and flow, so no case sees another's events.
        RecordingBrowsers browsers;
        FakeLogonUi ui(browsers.events);
        LogonFlow flow(ui, browsers);
        flow.FormCreate();
        flow.CallbackGetSource(resultSource(QString::fromUtf8(json)));
        ASSERT_EQ(browsers.events.size(), 2) << json;
        EXPECT_EQ(browsers.events.at(1), QStringLiteral("logon http://127.0.0.1:9/logon")) << json;
    }
    RecordingBrowsers browsers;
    FakeLogonUi ui(browsers.events);
    LogonFlow flow(ui, browsers);
    flow.FormCreate();
    // A page without the hidden div is judged a failure and ends in a new logon load.
    flow.CallbackGetSource(QStringLiteral("<html><head></head><body>维护中</body></html>"));
    EXPECT_EQ(browsers.events.last(), QStringLiteral("logon http://127.0.0.1:9/logon"))
        << "a page without a message is a failed logon";
}

// With both addresses equal, one load end runs both tests: the result test asks for the source
// first, then the logon test loads pictures and reveals.
TEST(LogonFlow, BothAddressTestsRunInTheirOrder)
{
    TempClient client;
    writeSettings(client);
    client.writeText(QStringLiteral("Data/System.ini"),
                     QStringLiteral("[System_URL]\nLogonURL=http://127.0.0.1:9/same\nLogonOverURL=http://127.0.0.1:9/same\n"));
    RecordingBrowsers browsers;
    FakeLogonUi ui(browsers.events);
    LogonFlow flow(ui, browsers);
    flow.FormCreate();
    ui.url = QStringLiteral("http://127.0.0.1:9/same");
    flow.crmLoadEnd();
    ASSERT_FALSE(browsers.events.isEmpty());
    EXPECT_EQ(browsers.events.first(), QStringLiteral("source"));
    EXPECT_EQ(browsers.events.last(), QStringLiteral("reveal"));
}
