// The address section of Data/System.ini and the five sections of Config/SkinConfig.ini.
#include "portal/core/PortalFiles.h"
#include "portal/core/SkinConfig.h"
#include "portal/core/SystemUrl.h"
#include "tests/support/TempClient.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zvn::portal;

namespace {

// Puts the [System_URL] header in front of body and writes the text as Data/System.ini of the test
// client, so callers pass only key=value lines.
void writeUrls(const TempClient &client, const QString &body)
{
    client.writeText(QStringLiteral("Data/System.ini"), QStringLiteral("[System_URL]\n") + body);
}

}  // namespace

TEST(SystemUrl, AddressRules)
{
    TempClient client;
    const QString folder = client.path();
    const QString long3000 = QStringLiteral("http://h/") + QString(2991, QLatin1Char('a'));
    struct Case {
        const char *name;
        QString value;
        QString expected;
    } cases[] = {
        {"http at the start", QStringLiteral("http://127.0.0.1:8080/"), QStringLiteral("http://127.0.0.1:8080/")},
        {"http after other text", QStringLiteral("go:http://x/"), QStringLiteral("go:http://x/")},
        {"https stays a web address", QStringLiteral("https://school.example/logon"),
         QStringLiteral("https://school.example/logon")},
        {"upper-case HTTP is no web address", QStringLiteral("HTTP://x/"), folder + QStringLiteral("HTTP://x/")},
        {"https elsewhere than at the start", QStringLiteral("go:https://x/"), folder + QStringLiteral("go:https://x/")},
        {"relative file", QStringLiteral("html\\index.html"), folder + QStringLiteral("html/index.html")},
        {"empty", QString(), QString()},
        {"3000 characters are cut to 2047", long3000, long3000.left(2047)},
    };
    // Every row rewrites the file and builds a new TSystemURL, so no row sees a value left by
    // another. For example "html\index.html" is expected back as folder + "html/index.html".
    for (const Case &c : cases) {
        writeUrls(client, QStringLiteral("IndexURL=") + c.value + QLatin1Char('\n'));
        EXPECT_EQ(TSystemURL(systemIniPath()).IndexURL(), c.expected) << c.name;
    }
}

// Each of the three missing pieces gives an empty string, not an error and not the program folder.
TEST(SystemUrl, MissingFileSectionOrKeyIsEmpty)
{
    TempClient client;
    EXPECT_EQ(TSystemURL(systemIniPath()).LogonURL(), QString()) << "no file";
    // The key exists but sits under [config], so it is not read: only the System_URL section
    // counts.
    client.writeText(QStringLiteral("Data/System.ini"), QStringLiteral("[config]\nLogonURL=http://x/\n"));
    EXPECT_EQ(TSystemURL(systemIniPath()).LogonURL(), QString()) << "no section";
    writeUrls(client, QStringLiteral("IndexURL=http://x/\n"));
    EXPECT_EQ(TSystemURL(systemIniPath()).LogonURL(), QString()) << "no key";
}

// All 17 getters are checked against one file. Each value ends in its own key, so a getter that
// read a neighbouring key would return the wrong address.
TEST(SystemUrl, EveryPropertyReadsItsOwnKeyAndSectionNamesIgnoreCase)
{
    TempClient client;
    using Getter = QString (TSystemURL::*)() const;
    // Pointers to member functions let one loop call every getter on the same object.
    const std::pair<const char *, Getter> properties[] = {
        {"IndexURL", &TSystemURL::IndexURL},         {"LearnResultURL", &TSystemURL::LearnResultURL},
        {"ExamURL", &TSystemURL::ExamURL},           {"EduURL", &TSystemURL::EduURL},
        {"LogonURL", &TSystemURL::LogonURL},         {"LogoutURL", &TSystemURL::LogoutURL},
        {"LogonOverURL", &TSystemURL::LogonOverURL}, {"APURL", &TSystemURL::APURL},
        {"PasswordURL", &TSystemURL::PasswordURL},   {"ExamMgeURL", &TSystemURL::ExamMgeURL},
        {"DownloadURL", &TSystemURL::DownloadURL},   {"HomeworkURL", &TSystemURL::HomeworkURL},
        {"CheckworkURL", &TSystemURL::CheckworkURL}, {"ClassURL", &TSystemURL::ClassURL},
        {"FriendURL", &TSystemURL::FriendURL},       {"ECardURL", &TSystemURL::ECardURL},
        {"PointsURL", &TSystemURL::PointsURL},
    };
    QString body = QStringLiteral("[system_url]\n");
    for (const auto &[key, getter] : properties)
        body += QStringLiteral("%1=http://h/%1\n").arg(QString::fromLatin1(key).toLower());
    client.writeText(QStringLiteral("Data/System.ini"), body);
    const TSystemURL urls(systemIniPath());
    for (const auto &[key, getter] : properties)
        EXPECT_EQ((urls.*getter)(), QStringLiteral("http://h/") + QString::fromLatin1(key).toLower()) << key;
}

// urls is built before the file exists, yet it returns each of the two values written after it. So
// each getter call reads the file again, and nothing is kept from construction.
TEST(SystemUrl, AnEditIsSeenAtTheNextRead)
{
    TempClient client;
    const TSystemURL urls(systemIniPath());
    writeUrls(client, QStringLiteral("ExamURL=http://a/exam\n"));
    EXPECT_EQ(urls.ExamURL(), QStringLiteral("http://a/exam"));
    writeUrls(client, QStringLiteral("ExamURL=http://b/exam\n"));
    EXPECT_EQ(urls.ExamURL(), QStringLiteral("http://b/exam"));
}

// The setter writes the backslash exactly as given; only the getter applies the folder and slash
// rule to what is stored.
TEST(SystemUrl, SettersStoreTheTextUnchanged)
{
    TempClient client;
    writeUrls(client, QStringLiteral("IndexURL=http://x/\n"));
    TSystemURL urls(systemIniPath());
    urls.setLogonURL(QStringLiteral("pages\\logon.html"));
    EXPECT_TRUE(client.read(QStringLiteral("Data/System.ini")).contains("LogonURL=pages\\logon.html"));
    EXPECT_EQ(urls.LogonURL(), client.path() + QStringLiteral("pages/logon.html"));
}

// Skin readers resolve a value as the client folder plus the value, with backslashes turned into
// slashes. Unlike TSystemURL, an empty or missing value gives the bare folder, and each reader
// class looks only in its own section.
TEST(SkinConfig, PicturePathsAreTheProgramFolderPlusTheValue)
{
    TempClient client;
    // The lower-case [logonform] header is still found. The account reader uses the section
    // spelled AccoutFrame, so the key under [AccountFrame] is ignored. For the Logout value of
    // 3000 x characters, the result is the folder plus its first 2047 characters.
    client.writeText(QStringLiteral("Config/SkinConfig.ini"),
                     QStringLiteral("[MainForm]\nExam_NPicSrc=pic\\main\\exam.png\nLogo_NPicSrc=\n"
                                    "[ExamFrame]\nExam_NPicSrc=pic/frame/exam.png\n"
                                    "[logonform]\nClose_NPicSrc=pic/logon/close.png\n"
                                    "[AccountFrame]\nLogon_NPicSrc=pic/wrong.png\n"
                                    "[AccoutFrame]\nLogout_NPicSrc=")
                         + QString(3000, QLatin1Char('x')) + QLatin1Char('\n'));
    const QString folder = client.path();
    const QString skin = skinIniPath();
    EXPECT_EQ(TMainFormSkin(skin).ExamNormalPicSrc(), folder + QStringLiteral("pic/main/exam.png"));
    EXPECT_EQ(TExamFrameSkin(skin).ExamNormalPicSrc(), folder + QStringLiteral("pic/frame/exam.png"))
        << "a reader looks only in its own section";
    EXPECT_EQ(TMainFormSkin(skin).LogoNormalPicSrc(), folder) << "an empty value gives the program folder";
    EXPECT_EQ(TMainFormSkin(skin).HPNormalPicSrc(), folder) << "a missing key too";
    EXPECT_EQ(TLogonSkin(skin).CloseNPicSrc(), folder + QStringLiteral("pic/logon/close.png"))
        << "a lower-case section header is found";
    EXPECT_EQ(TAccountFrameSkin(skin).LogonNormalPicSrc(), folder) << "[AccountFrame] is not the account section";
    EXPECT_EQ(TAccountFrameSkin(skin).LogoutNormalPicSrc(), folder + QString(2047, QLatin1Char('x')));
}

// Writes all 61 keys of the five sections with distinct values and checks that each getter returns
// the value of its own key.
TEST(SkinConfig, EveryPropertyReadsItsOwnKey)
{
    TempClient client;
    using Check = std::function<QString()>;
    const QString skin = skinIniPath();
    struct Prop {
        const char *section;
        const char *key;
        Check read;
    };
    // The five readers are made before the file is written at 213, yet the reads at 215 still find
    // the values.
    const TMainFormSkin m(skin);
    const TExamFrameSkin x(skin);
    const TEduFrameSkin e(skin);
    const TAccountFrameSkin a(skin);
    const TLogonSkin l(skin);
    // Rows are grouped by section. The builder below writes a header only when the section
    // changes, so a row moved away from its group would produce a second header for that section.
    const Prop props[] = {
        {"MainForm", "HomePage_NPicSrc", [&] { return m.HPNormalPicSrc(); }},
        {"MainForm", "HomePage_DPicSrc", [&] { return m.HPDownPicSrc(); }},
        {"MainForm", "HomePage_OPicSrc", [&] { return m.HPOverPicSrc(); }},
        {"MainForm", "LearningResult_NPicSrc", [&] { return m.LRNormalPicSrc(); }},
        {"MainForm", "LearningResult_DPicSrc", [&] { return m.LRDownPicSrc(); }},
        {"MainForm", "LearningResult_OPicSrc", [&] { return m.LROverPicSrc(); }},
        {"MainForm", "Exam_NPicSrc", [&] { return m.ExamNormalPicSrc(); }},
        {"MainForm", "Exam_DPicSrc", [&] { return m.ExamDownPicSrc(); }},
        {"MainForm", "Exam_OPicSrc", [&] { return m.ExamOverPicSrc(); }},
        {"MainForm", "Edu_NPicSrc", [&] { return m.EduNormalPicSrc(); }},
        {"MainForm", "Edu_DPicSrc", [&] { return m.EduDownPicSrc(); }},
        {"MainForm", "Edu_OPicSrc", [&] { return m.EduOverPicSrc(); }},
        {"MainForm", "Setting_NPicSrc", [&] { return m.SettingNormalPicSrc(); }},
        {"MainForm", "Setting_DPicSrc", [&] { return m.SettingDownPicSrc(); }},
        {"MainForm", "Setting_OPicSrc", [&] { return m.SettingOverPicSrc(); }},
        {"MainForm", "Contact_NPicSrc", [&] { return m.ContactNormalPicSrc(); }},
        {"MainForm", "Contact_DPicSrc", [&] { return m.ContactDownPicSrc(); }},
        {"MainForm", "Contact_OPicSrc", [&] { return m.ContactOverPicSrc(); }},
        {"MainForm", "Account_NPicSrc", [&] { return m.AccountNormalPicSrc(); }},
        {"MainForm", "Account_DPicSrc", [&] { return m.AccountDownPicSrc(); }},
        {"MainForm", "Account_OPicSrc", [&] { return m.AccountOverPicSrc(); }},
        {"MainForm", "Minimized_NPicSrc", [&] { return m.MinNormalPicSrc(); }},
        {"MainForm", "Minimized_DPicSrc", [&] { return m.MinDownPicSrc(); }},
        {"MainForm", "Minimized_OPicSrc", [&] { return m.MinOverPicSrc(); }},
        {"MainForm", "Close_NPicSrc", [&] { return m.CloseNormalPicSrc(); }},
        {"MainForm", "Close_DPicSrc", [&] { return m.CloseDownPicSrc(); }},
        {"MainForm", "Close_OPicSrc", [&] { return m.CloseOverPicSrc(); }},
        {"MainForm", "Logo_NPicSrc", [&] { return m.LogoNormalPicSrc(); }},
        {"MainForm", "Logo_DPicSrc", [&] { return m.LogoDownPicSrc(); }},
        {"MainForm", "Logo_OPicSrc", [&] { return m.LogoOverPicSrc(); }},
        {"ExamFrame", "Exam_NPicSrc", [&] { return x.ExamNormalPicSrc(); }},
        {"ExamFrame", "Exam_OPicSrc", [&] { return x.ExamOverPicSrc(); }},
        {"ExamFrame", "Download_NPicSrc", [&] { return x.DownloadNormalPicSrc(); }},
        {"ExamFrame", "Download_OPicSrc", [&] { return x.DownloadOverPicSrc(); }},
        {"ExamFrame", "BackGrdPicSrc", [&] { return x.BackGrdPicSrc(); }},
        {"EduFrame", "Homework_NPicSrc", [&] { return e.HWNormalPicSrc(); }},
        {"EduFrame", "Homework_OPicSrc", [&] { return e.HWOverPicSrc(); }},
        {"EduFrame", "Checkwork_NPicSrc", [&] { return e.CWNormalPicSrc(); }},
        {"EduFrame", "Checkwork_OPicSrc", [&] { return e.CWOverPicSrc(); }},
        {"EduFrame", "Class_NPicSrc", [&] { return e.ClassNormalPicSrc(); }},
        {"EduFrame", "Class_OPicSrc", [&] { return e.ClassOverPicSrc(); }},
        {"EduFrame", "Friend_NPicSrc", [&] { return e.FriendNormalPicSrc(); }},
        {"EduFrame", "Friend_OPicSrc", [&] { return e.FriendOverPicSrc(); }},
        {"EduFrame", "ECard_NPicSrc", [&] { return e.ECardNormalPicSrc(); }},
        {"EduFrame", "ECard_OPicSrc", [&] { return e.ECardOverPicSrc(); }},
        {"EduFrame", "Points_NPicSrc", [&] { return e.PointsNormalPicSrc(); }},
        {"EduFrame", "Points_OPicSrc", [&] { return e.PointsOverPicSrc(); }},
        {"AccoutFrame", "Logon_NPicSrc", [&] { return a.LogonNormalPicSrc(); }},
        {"AccoutFrame", "Logon_OPicSrc", [&] { return a.LogonOverPicSrc(); }},
        {"AccoutFrame", "Logout_NPicSrc", [&] { return a.LogoutNormalPicSrc(); }},
        {"AccoutFrame", "Logout_OPicSrc", [&] { return a.LogoutOverPicSrc(); }},
        {"AccoutFrame", "AlterPic_NPicSrc", [&] { return a.APNormalPicSrc(); }},
        {"AccoutFrame", "AlterPic_OPicSrc", [&] { return a.APOverPicSrc(); }},
        {"AccoutFrame", "AlterPassword_NPicSrc", [&] { return a.ADNormalPicSrc(); }},
        {"AccoutFrame", "AlterPassword_OPicSrc", [&] { return a.ADOverPicSrc(); }},
        {"LogonForm", "Min_NPicSrc", [&] { return l.MinNPicSrc(); }},
        {"LogonForm", "Min_DPicSrc", [&] { return l.MinDPicSrc(); }},
        {"LogonForm", "Min_OPicSrc", [&] { return l.MinOPicSrc(); }},
        {"LogonForm", "Close_NPicSrc", [&] { return l.CloseNPicSrc(); }},
        {"LogonForm", "Close_DPicSrc", [&] { return l.CloseDPicSrc(); }},
        {"LogonForm", "Close_OPicSrc", [&] { return l.CloseOPicSrc(); }},
    };
    QString text;
    QString section;
    // Builds lines such as "Exam_NPicSrc=ExamFrame/Exam_NPicSrc.png". Here %1 is the key, used
    // twice, and %2 the section, so every value in the file is unique.
    for (const Prop &p : props) {
        if (section != QLatin1String(p.section)) {
            section = QLatin1String(p.section);
            text += QLatin1Char('[') + section + QStringLiteral("]\n");
        }
        text += QStringLiteral("%1=%2/%1.png\n").arg(QLatin1String(p.key), section);
    }
    client.writeText(QStringLiteral("Config/SkinConfig.ini"), text);
    for (const Prop &p : props) {
        // The expected path rebuilds the same section/key value behind client.path(), so only the
        // getter bound to that key in that section can match.
        EXPECT_EQ(p.read(), client.path() + QStringLiteral("%2/%1.png").arg(QLatin1String(p.key), QLatin1String(p.section)))
            << p.section << "." << p.key;
    }
}
