// The three skin loaders: their order, the slots they leave alone, and the first failure that
// stops them.
#include "common/Error.h"
#include "portal/core/SkinLoading.h"
#include "tests/support/TempClient.h"

#include <gtest/gtest.h>

#include <map>

using namespace zvn::portal;

namespace {

// Every picture put into a slot, in order, as "<button>.<slot>=<path relative to the client>".
struct Recorder {
    QStringList loads;
    QString folder;
    // Strips the client folder so that entries compare with fixed strings wherever the temporary
    // folder lies. A path outside the folder is kept whole.
    QString relative(const QString &path) const { return path.startsWith(folder) ? path.mid(folder.size()) : path; }
};

// Records each picture put into a slot under the button's name. Bytes starting with "bad" raise a
// zvn::Error before anything is recorded, so a failed picture leaves no entry.
class FakeButton : public ModelPictures {
public:
    FakeButton(Recorder &recorder, QString name) : m_recorder(recorder), m_name(std::move(name)) {}
    void loadPng(PictureSlot slot, const QString &path, const QByteArray &bytes) override
    {
        if (bytes.startsWith("bad"))
            throw zvn::Error(QStringLiteral("not a PNG: ") + m_recorder.relative(path));
        // int(slot) picks N, D or O. The tests expect LoadModelPic's first, second and third paths
        // to land in the slots shown as N, D and O.
        static const char *const names[] = {"N", "D", "O"};
        m_recorder.loads.append(QStringLiteral("%1.%2=%3").arg(m_name, QLatin1String(names[int(slot)]),
                                                               m_recorder.relative(path)));
    }

private:
    Recorder &m_recorder;
    QString m_name;
};

// Holds nine FakeButtons that share one Recorder. button() uses map::at, so asking for a button
// not made here throws std::out_of_range.
class FakeMainForm : public MainFormPictures {
public:
    explicit FakeMainForm(Recorder &recorder) : m_recorder(recorder)
    {
        const char *names[] = {"btnHomePage", "btnLearningResult", "btnExam", "btnEdu", "btnSetting",
                               "btnContact", "btnAccount", "btnMinmized", "btnExit"};
        // names[i] is the button with enum value i; the spelling btnMinmized matches the entries
        // of kMainOrder.
        for (int i = 0; i < 9; ++i)
            m_buttons.emplace(MainFormButton(i), FakeButton(recorder, QLatin1String(names[i])));
    }
    ModelPictures &button(MainFormButton which) override { return m_buttons.at(which); }
    // The logo bytes are not checked, so a broken logo can fail only before this call, as the
    // missing-logo case shows with the file-open message.
    void loadLogo(const QString &path, const QByteArray &) override
    {
        m_recorder.loads.append(QStringLiteral("imgLogo=") + m_recorder.relative(path));
    }

private:
    Recorder &m_recorder;
    std::map<MainFormButton, FakeButton> m_buttons;
};

// Works like FakeMainForm for the twelve frame buttons, with no logo. Each button keeps its own
// reference to the Recorder.
class FakeFrames : public FramePictures {
public:
    explicit FakeFrames(Recorder &recorder)
    {
        const char *names[] = {"btnHomework", "btnCheckwork", "btnClass", "btnFriend", "btnECard", "btnPoints",
                               "btnExamMge", "btnDownload", "btnLogon", "btnLogout", "btnAlterPic",
                               "btnAlterPassword"};
        for (int i = 0; i < 12; ++i)
            m_buttons.emplace(FrameButton(i), FakeButton(recorder, QLatin1String(names[i])));
    }
    ModelPictures &button(FrameButton which) override { return m_buttons.at(which); }

private:
    std::map<FrameButton, FakeButton> m_buttons;
};

// A skin file naming pic/<key>.png for every key given, and those picture files.
void writeSkin(const TempClient &client, const QString &section, const QStringList &keys)
{
    QString text = QLatin1Char('[') + section + QStringLiteral("]\n");
    for (const QString &key : keys) {
        // The value uses a backslash while the file is written to pic/<key>.png. An entry reading
        // "pic/<key>.png" therefore shows that the backslash became a slash and the file was
        // found.
        text += key + QStringLiteral("=pic\\") + key + QStringLiteral(".png\n");
        // The bytes "png" pass FakeButton only because they do not start with "bad".
        client.write(QStringLiteral("pic/") + key + QStringLiteral(".png"), "png");
    }
    client.writeText(QStringLiteral("Config/SkinConfig.ini"), text);
}

// All 30 MainForm keys are listed, so every picture the main window could ask for exists.
const QStringList kMainKeys = {
    QStringLiteral("HomePage_NPicSrc"),       QStringLiteral("HomePage_DPicSrc"),
    QStringLiteral("HomePage_OPicSrc"),       QStringLiteral("LearningResult_NPicSrc"),
    QStringLiteral("LearningResult_DPicSrc"), QStringLiteral("LearningResult_OPicSrc"),
    QStringLiteral("Exam_NPicSrc"),           QStringLiteral("Exam_DPicSrc"),
    QStringLiteral("Exam_OPicSrc"),           QStringLiteral("Edu_NPicSrc"),
    QStringLiteral("Edu_DPicSrc"),            QStringLiteral("Edu_OPicSrc"),
    QStringLiteral("Setting_NPicSrc"),        QStringLiteral("Setting_DPicSrc"),
    QStringLiteral("Setting_OPicSrc"),        QStringLiteral("Contact_NPicSrc"),
    QStringLiteral("Contact_DPicSrc"),        QStringLiteral("Contact_OPicSrc"),
    QStringLiteral("Account_NPicSrc"),        QStringLiteral("Account_DPicSrc"),
    QStringLiteral("Account_OPicSrc"),        QStringLiteral("Minimized_NPicSrc"),
    QStringLiteral("Minimized_DPicSrc"),      QStringLiteral("Minimized_OPicSrc"),
    QStringLiteral("Close_NPicSrc"),          QStringLiteral("Close_DPicSrc"),
    QStringLiteral("Close_OPicSrc"),          QStringLiteral("Logo_NPicSrc"),
    QStringLiteral("Logo_DPicSrc"),           QStringLiteral("Logo_OPicSrc"),
};

// What LoadAllPic must record, 20 entries in all. HomePage, LearningResult, Setting and Contact
// get only N, while Exam, Edu, Account, Minimized and Close get N, D and O. The Close keys go to
// btnExit, and the logo comes from Logo_NPicSrc alone. The other D and O keys are in the file but
// are never loaded.
const QStringList kMainOrder = {
    QStringLiteral("btnHomePage.N=pic/HomePage_NPicSrc.png"),
    QStringLiteral("btnLearningResult.N=pic/LearningResult_NPicSrc.png"),
    QStringLiteral("btnExam.N=pic/Exam_NPicSrc.png"),
    QStringLiteral("btnExam.D=pic/Exam_DPicSrc.png"),
    QStringLiteral("btnExam.O=pic/Exam_OPicSrc.png"),
    QStringLiteral("btnEdu.N=pic/Edu_NPicSrc.png"),
    QStringLiteral("btnEdu.D=pic/Edu_DPicSrc.png"),
    QStringLiteral("btnEdu.O=pic/Edu_OPicSrc.png"),
    QStringLiteral("btnSetting.N=pic/Setting_NPicSrc.png"),
    QStringLiteral("btnContact.N=pic/Contact_NPicSrc.png"),
    QStringLiteral("btnAccount.N=pic/Account_NPicSrc.png"),
    QStringLiteral("btnAccount.D=pic/Account_DPicSrc.png"),
    QStringLiteral("btnAccount.O=pic/Account_OPicSrc.png"),
    QStringLiteral("btnMinmized.N=pic/Minimized_NPicSrc.png"),
    QStringLiteral("btnMinmized.D=pic/Minimized_DPicSrc.png"),
    QStringLiteral("btnMinmized.O=pic/Minimized_OPicSrc.png"),
    QStringLiteral("btnExit.N=pic/Close_NPicSrc.png"),
    QStringLiteral("btnExit.D=pic/Close_DPicSrc.png"),
    QStringLiteral("btnExit.O=pic/Close_OPicSrc.png"),
    QStringLiteral("imgLogo=pic/Logo_NPicSrc.png"),
};

}  // namespace

// The empty middle path leaves the D slot untouched, with no call and no error, while N and O are
// filled in that order.
TEST(SkinLoading, LoadModelPicFillsTheSlotsInOrderAndLeavesEmptyPathsAlone)
{
    TempClient client;
    client.write(QStringLiteral("n.png"), "png");
    client.write(QStringLiteral("o.png"), "png");
    Recorder recorder{{}, client.path()};
    FakeButton button(recorder, QStringLiteral("btn"));
    LoadModelPic(button, client.file(QStringLiteral("n.png")), QString(), client.file(QStringLiteral("o.png")));
    EXPECT_EQ(recorder.loads, (QStringList{QStringLiteral("btn.N=n.png"), QStringLiteral("btn.O=o.png")}));
}

TEST(SkinLoading, LoadAllPicLoadsTheMainWindowInItsOrder)
{
    TempClient client;
    writeSkin(client, QStringLiteral("MainForm"), kMainKeys);
    Recorder recorder{{}, client.path()};
    FakeMainForm form(recorder);
    LoadAllPic(form);
    EXPECT_EQ(recorder.loads, kMainOrder) << "the home page button gets no pressed or hover picture";
}

// Each case removes or spoils one picture, then checks both the error message and how far loading
// got.
TEST(SkinLoading, TheFirstFailureStopsTheLoaderWithItsMessage)
{
    struct Case {
        const char *name;
        QString brokenKey;   // its file is removed (or made no picture)
        bool notAPicture;
        int loadedBefore;    // entries of kMainOrder loaded before the failure
    } cases[] = {
        {"missing home page picture", QStringLiteral("HomePage_NPicSrc"), false, 0},
        {"missing pressed exam picture", QStringLiteral("Exam_DPicSrc"), false, 3},
        {"hover exit picture that is no PNG", QStringLiteral("Close_OPicSrc"), true, 18},
        {"missing logo", QStringLiteral("Logo_NPicSrc"), false, 19},
    };
    // Each case uses a fresh client, so the picture broken by one case is whole again in the next.
    for (const Case &c : cases) {
        TempClient client;
        writeSkin(client, QStringLiteral("MainForm"), kMainKeys);
        const QString broken = client.file(QStringLiteral("pic/") + c.brokenKey + QStringLiteral(".png"));
        // Writing "bad" lets the file open and makes FakeButton throw, while removing the file
        // makes opening fail first.
        if (c.notAPicture)
            client.write(QStringLiteral("pic/") + c.brokenKey + QStringLiteral(".png"), "bad");
        else
            QFile::remove(broken);
        Recorder recorder{{}, client.path()};
        FakeMainForm form(recorder);
        try {
            LoadAllPic(form);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const zvn::Error &e) {
            // The message for a missing file carries the full path from client.file, but the
            // not-a-PNG message carries the path relative to the client.
            const QString expected =
                c.notAPicture ? QStringLiteral("not a PNG: pic/") + c.brokenKey + QStringLiteral(".png")
                              : QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(broken);
            EXPECT_EQ(e.message(), expected) << c.name;
        }
        // Loading stops at the first failure. For Exam_DPicSrc, entry 3 of kMainOrder, only
        // HomePage.N, LearningResult.N and Exam.N are recorded. For the logo, all 19 button
        // entries come first.
        EXPECT_EQ(recorder.loads, kMainOrder.mid(0, c.loadedBefore)) << c.name;
    }
}

// With an empty HomePage_NPicSrc, the skin reader yields the bare program folder, and opening that
// directory fails with "Is a directory" before any slot is filled. The other keys are missing, but
// the loader never reaches them.
TEST(SkinLoading, AnEmptyKeyNamesTheProgramFolderWhichCannotBeOpened)
{
    TempClient client;
    client.writeText(QStringLiteral("Config/SkinConfig.ini"), QStringLiteral("[MainForm]\nHomePage_NPicSrc=\n"));
    Recorder recorder{{}, client.path()};
    FakeMainForm form(recorder);
    try {
        LoadAllPic(form);
        ADD_FAILURE() << "no error";
    } catch (const zvn::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file \"%1\". Is a directory").arg(client.path()));
    }
    EXPECT_TRUE(recorder.loads.isEmpty());
}

TEST(SkinLoading, LoadFramePicLoadsNormalThenHoverButtonAfterButton)
{
    TempClient client;
    QString text;
    // Writes one section whose values are "<section>/<key>.png" with forward slashes, and creates
    // each of those files.
    const auto section = [&](const char *name, const QStringList &keys) {
        text += QStringLiteral("[%1]\n").arg(QLatin1String(name));
        for (const QString &key : keys) {
            text += key + QStringLiteral("=") + QLatin1String(name) + QLatin1Char('/') + key + QStringLiteral(".png\n");
            client.write(QLatin1String(name) + QLatin1Char('/') + key + QStringLiteral(".png"), "png");
        }
    };
    section("EduFrame", {QStringLiteral("Homework_NPicSrc"), QStringLiteral("Homework_OPicSrc"),
                         QStringLiteral("Checkwork_NPicSrc"), QStringLiteral("Checkwork_OPicSrc"),
                         QStringLiteral("Class_NPicSrc"), QStringLiteral("Class_OPicSrc"),
                         QStringLiteral("Friend_NPicSrc"), QStringLiteral("Friend_OPicSrc"),
                         QStringLiteral("ECard_NPicSrc"), QStringLiteral("ECard_OPicSrc"),
                         QStringLiteral("Points_NPicSrc"), QStringLiteral("Points_OPicSrc")});
    section("ExamFrame", {QStringLiteral("Exam_NPicSrc"), QStringLiteral("Exam_OPicSrc"),
                          QStringLiteral("Download_NPicSrc"), QStringLiteral("Download_OPicSrc")});
    section("AccoutFrame", {QStringLiteral("Logon_NPicSrc"), QStringLiteral("Logon_OPicSrc"),
                            QStringLiteral("Logout_NPicSrc"), QStringLiteral("Logout_OPicSrc"),
                            QStringLiteral("AlterPic_NPicSrc"), QStringLiteral("AlterPic_OPicSrc"),
                            QStringLiteral("AlterPassword_NPicSrc"), QStringLiteral("AlterPassword_OPicSrc")});
    client.writeText(QStringLiteral("Config/SkinConfig.ini"), text);

    // A fresh Recorder and FakeFrames for each call keep the lists of different frames apart.
    const auto loadsOf = [&](DockFrame frame) {
        Recorder recorder{{}, client.path()};
        FakeFrames frames(recorder);
        LoadFramePic(frame, frames);
        return recorder.loads;
    };
    // The Exam frame fills btnExamMge from the Exam keys and then btnDownload, normal before hover
    // for each button. No BackGrdPicSrc key is written, and none is loaded.
    EXPECT_EQ(loadsOf(DockFrame::Exam),
              (QStringList{QStringLiteral("btnExamMge.N=ExamFrame/Exam_NPicSrc.png"),
                           QStringLiteral("btnExamMge.O=ExamFrame/Exam_OPicSrc.png"),
                           QStringLiteral("btnDownload.N=ExamFrame/Download_NPicSrc.png"),
                           QStringLiteral("btnDownload.O=ExamFrame/Download_OPicSrc.png")}));
    // The account frame reads the section spelled AccoutFrame.
    EXPECT_EQ(loadsOf(DockFrame::Account),
              (QStringList{QStringLiteral("btnLogon.N=AccoutFrame/Logon_NPicSrc.png"),
                           QStringLiteral("btnLogon.O=AccoutFrame/Logon_OPicSrc.png"),
                           QStringLiteral("btnLogout.N=AccoutFrame/Logout_NPicSrc.png"),
                           QStringLiteral("btnLogout.O=AccoutFrame/Logout_OPicSrc.png"),
                           QStringLiteral("btnAlterPic.N=AccoutFrame/AlterPic_NPicSrc.png"),
                           QStringLiteral("btnAlterPic.O=AccoutFrame/AlterPic_OPicSrc.png"),
                           QStringLiteral("btnAlterPassword.N=AccoutFrame/AlterPassword_NPicSrc.png"),
                           QStringLiteral("btnAlterPassword.O=AccoutFrame/AlterPassword_OPicSrc.png")}));
    // Edu loads N then O for each of its six buttons. Index 3 is Checkwork's hover picture, after
    // Homework N, Homework O and Checkwork N.
    const QStringList edu = loadsOf(DockFrame::Edu);
    ASSERT_EQ(edu.size(), 12);
    EXPECT_EQ(edu.first(), QStringLiteral("btnHomework.N=EduFrame/Homework_NPicSrc.png"));
    EXPECT_EQ(edu.at(3), QStringLiteral("btnCheckwork.O=EduFrame/Checkwork_OPicSrc.png"));
    EXPECT_EQ(edu.last(), QStringLiteral("btnPoints.O=EduFrame/Points_OPicSrc.png"));
    // DockFrame::None loads nothing and throws nothing.
    EXPECT_TRUE(loadsOf(DockFrame::None).isEmpty());

    // A frame picture replaced while the portal runs is the one loaded next time.
    client.write(QStringLiteral("ExamFrame/Exam_OPicSrc.png"), "bad");
    Recorder recorder{{}, client.path()};
    FakeFrames frames(recorder);
    // The spoiled hover file throws after the normal picture is recorded, showing that each
    // LoadFramePic call reads the files afresh.
    EXPECT_THROW(LoadFramePic(DockFrame::Exam, frames), zvn::Error);
    EXPECT_EQ(recorder.loads, QStringList{QStringLiteral("btnExamMge.N=ExamFrame/Exam_NPicSrc.png")});
}
