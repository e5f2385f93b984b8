// The uninstaller's window against an installation of the sample package made by the installer's
// procedure, headless, with the launchers in test folders: the keys, the question, the keep box,
// the progress pictures and the close-time steps.
#include "common/PackageSettings.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WizardBoxes.h"
#include "platform/Launchers.h"
#include "setup/core/Installation.h"
#include "uninstall/ui/TfrmMain.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/GuiTestUtil.h"
#include "tests/support/TreeSnapshot.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zvn::uninstall;
using zvntest::samePicture;

namespace {

// The package folder comes from the build tree; SetUp asserts its uninstaller exists first, so a
// missing package fails every test at once rather than deep inside the install.
const QString kSamplePackage = QStringLiteral(ZVN_BINARY_DIR "/package/");
// This is the exact confirmation text, decoded from UTF-8. The tests compare the box texts they
// record against it, so it must match the window's question character for character.
const char *const kQuestion = "不再卸载[星衡E澜语(V1.0.0.1)]?";

// An unreadable file returns an empty array, so a missing file and an empty file compare equal.
// That is why SetUp asserts the database copy is non-empty before using it as the reference.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window, recording the pictures the run shows in the background and the progress picture.
class RecordingWindow : public TfrmMain {
public:
    // Only background and progress pictures are recorded, by file name without folder. The call
    // then goes on to the base class so the window still shows them. The keeping test compares
    // this sequence in order.
    bool loadPicture(Control control, const QString &path) override
    {
        if (control == Control::imgBackGround || control == Control::imgProgress)
            pictures << QFileInfo(path).fileName();
        return TfrmMain::loadPicture(control, path);
    }
    // Each open() builds a new window, so this list starts empty for every window.
    QStringList pictures;
};

class UninstallWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kSamplePackage + QStringLiteral("Client/UnInstall.exe")))
            << "the sample package is laid out by the zvn_sample_package target";
        // Removing USERPROFILE from the environment keeps the value from the machine running the
        // tests away from the code under test. Only the faked known folders set up next remain.
        qunsetenv("USERPROFILE");
        // The known folders are redirected under dir/sys and the shell is faked. Launchers are
        // then written to the desktop, applications and autostart folders the helpers below spell
        // out, inside the temporary tree.
        sys.fakeKnownFolders(dir.path() + QStringLiteral("/sys")).fakeShell();
        // The trailing slash matters: helpers append relative names directly, for example client +
        // "data/KQD.db".
        client = dir.path() + QStringLiteral("/opt/ZorvanKW/");

        // The sample is installed with the installer's own procedure and the package's settings.
        // The uninstaller therefore meets the layout the installer really produces.
        zvn::setup::TInstallation installation(kSamplePackage, zvn::PackageSettings::under(kSamplePackage), {});
        zvn::setup::InstallChoices choices;
        choices.installDir = dir.path() + QStringLiteral("/opt/ZorvanKW");
        ASSERT_TRUE(installation.pInstall(choices));
        // This file is one the install does not create. It stands for user data under response
        // that the keep box must preserve.
        writeFile(client + QStringLiteral("response/unit1/answer.wav"), "wave");
        // This byte copy of the installed database is compared after the removal to prove that
        // keeping leaves it unchanged.
        database = readAll(client + QStringLiteral("data/KQD.db"));
        ASSERT_FALSE(database.isEmpty());
        ASSERT_TRUE(QFile::exists(desktop(QStringLiteral("星衡 E澜语.desktop"))));
        ASSERT_TRUE(QFile::exists(menu(QStringLiteral("卸载 星衡E澜语.desktop"))));
        // The faked program folder and program file point at the installed client, so the window
        // under test runs as that client's uninstaller.
        sys.fakeProgramFolder(client).fakeProgramFile(client + QStringLiteral("UnInstall.exe"));
    }

    // An ASSERT inside a void helper returns only from the helper, so a failed open is reported
    // but the calling test carries on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString desktop(const QString &name) const { return dir.path() + QStringLiteral("/sys/desktop/") + name; }
    QString menu(const QString &name) const { return dir.path() + QStringLiteral("/sys/applications/") + name; }
    QString startup(const QString &name) const { return dir.path() + QStringLiteral("/sys/autostart/") + name; }
    QString picture(const QString &name) const { return client + QStringLiteral("Resource/Background2/") + name; }
    // The snapshot covers the whole temporary folder, sys and opt included, so treeChanges also
    // catches anything touched outside the client.
    zvntest::TreeSnapshot everything() const { return zvntest::snapshotTree(dir.path()); }

    void open()
    {
        // The boxes are parented to the previous window, so they are destroyed before it is
        // replaced, while their parent still lives.
        hintBox.reset();
        question.reset();
        window = std::make_unique<RecordingWindow>();
        question = std::make_unique<zvn::wizard::TfrmMsgDlg>(window.get());
        hintBox = std::make_unique<zvn::wizard::TfrmMsgShow>(window.get());
        // The boxes are handed over before show(), so even the first question uses them and
        // answerNext can reply to it.
        window->setMessageBoxes(question.get(), hintBox.get());
        // The quit handler counts instead of quitting, so tests can assert how often the window
        // asked to end.
        window->setQuitHandler([this] { ++quits; });
        window->show();
    }

    // Answers the next question while the window lives.
    void answerNext(bool confirm) { zvntest::answerNextBox(window.get(), confirm, &boxTexts); }

    void key(char c) { QTest::keyClick(window.get(), c); }
    void enter() { QTest::keyClick(window.get(), Qt::Key_Return); }
    void clickKeep() { QTest::mouseClick(window->imgCkbxKeepUserLocalData, Qt::LeftButton); }

    // What is left of the client folder, relative to it.
    QStringList clientEntries() const { return zvntest::snapshotTree(client).keys(); }

    QTemporaryDir dir;
    zvntest::FakeSystem sys;
    QString client;
    QByteArray database;
    // Members are destroyed in reverse order, so hintBox and question go before the window that
    // parents them.
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<zvn::wizard::TfrmMsgDlg> question;
    std::unique_ptr<zvn::wizard::TfrmMsgShow> hintBox;
    QStringList boxTexts;
    int quits = 0;
};

}  // namespace

TEST_F(UninstallWindowTest, AsksAtTheStartWithThePackagesPictures)
{
    open();
    EXPECT_EQ(window->size(), QSize(410, 240));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("星衡E澜语(V1.0.0.1)  卸载向导"));
    // The start-menu path resolves to the faked autostart folder, so startup launchers stay inside
    // the temporary tree.
    EXPECT_EQ(window->flow().gStartMenu(), dir.path() + QStringLiteral("/sys/autostart/"));
    EXPECT_TRUE(samePicture(window->imgBackGround->pixmap(), picture(QStringLiteral("UninstallMain.png"))));
    EXPECT_TRUE(samePicture(window->btnYes->imageNormal(), picture(QStringLiteral("UninstallYesNormal.png"))));
    EXPECT_TRUE(samePicture(window->btnNo->imageOver(), picture(QStringLiteral("UninstallNoDown.png"))));
    EXPECT_TRUE(samePicture(window->btnDown->imageDown(), picture(QStringLiteral("UninstallcompleteDown.png"))));
    EXPECT_TRUE(window->btnYes->isVisible());
    EXPECT_TRUE(window->btnNo->isVisible());
    EXPECT_FALSE(window->btnDown->isVisible());
    EXPECT_FALSE(window->imgProgress->isVisible());
    EXPECT_EQ(window->lbKeepData->text(), QStringLiteral("保留用户本地数据"));

    // The keep box and its label toggle it, with the package's pictures.
    clickKeep();
    EXPECT_TRUE(window->flow().gSaveData());
    EXPECT_TRUE(samePicture(window->imgCkbxKeepUserLocalData->pixmap(), picture(QStringLiteral("CheckBoxChecked.png"))));
    // Clicking the label undoes the tick the image click made, showing that both controls drive
    // one flag.
    QTest::mouseClick(window->lbKeepData, Qt::LeftButton);
    EXPECT_FALSE(window->flow().gSaveData());
    EXPECT_TRUE(samePicture(window->imgCkbxKeepUserLocalData->pixmap(), picture(QStringLiteral("CheckBox.png"))));
}

TEST_F(UninstallWindowTest, NoThenConfirmingLeavesEveryFile)
{
    const zvntest::TreeSnapshot before = everything();
    open();
    // Upper case and other keys do nothing; Enter does nothing before the removal.
    key('Y');
    key('N');
    key('x');
    enter();
    EXPECT_TRUE(boxTexts.isEmpty());
    EXPECT_TRUE(window->btnYes->isVisible());

    // The answer is queued before the key, so the modal question opened by 'n' is declined and the
    // window stays open.
    answerNext(false);
    key('n');
    EXPECT_EQ(boxTexts, QStringList{QString::fromUtf8(kQuestion)});
    EXPECT_EQ(quits, 0) << "not confirmed: nothing happens";
    // This confirmation is taken by the close button's own question, which is why two texts are
    // recorded in the end.
    answerNext(true);
    QTest::mouseClick(window->btnClose, Qt::LeftButton);
    EXPECT_EQ(boxTexts.size(), 2);
    EXPECT_EQ(quits, 1);
    window->close();
    EXPECT_TRUE(zvntest::treeChanges(before, everything()).isEmpty());
}

TEST_F(UninstallWindowTest, ClosingBeforeTheRemovalRemovesNothing)
{
    const zvntest::TreeSnapshot before = everything();
    open();
    clickKeep();
    // The tick set just before makes no difference, and gDeleteself stays false because nothing
    // was scheduled for removal.
    EXPECT_TRUE(window->close()) << "Alt+F4 closes without a question";
    EXPECT_TRUE(boxTexts.isEmpty());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->flow().gDeleteself());
    EXPECT_TRUE(zvntest::treeChanges(before, everything()).isEmpty());
}

TEST_F(UninstallWindowTest, KeepingLeavesResponseAndTheDatabaseAndTheLaunchersGo)
{
    // A launcher of this installation in the machine's Startup folder, and the bare names.
    platform::Launcher launcher;
    // The name matches the installed shortcut, and the target lies inside the client, which makes
    // this launcher count as one of this installation's.
    launcher.name = QStringLiteral("星衡 E澜语");
    launcher.target = client + QStringLiteral("ZvnCntUpd.exe");
    ASSERT_TRUE(platform::writeLauncher(dir.path() + QStringLiteral("/sys/autostart"), launcher, false));
    writeFile(desktop(QStringLiteral("星衡 E澜语")), "bare");
    writeFile(menu(QStringLiteral("卸载 星衡E澜语")), "bare");
    // An unrelated desktop file must survive, which shows that removal goes by name and not by
    // folder.
    writeFile(desktop(QStringLiteral("作业.txt")), "the pupil's own");

    open();
    clickKeep();
    key('y');
    EXPECT_TRUE(window->flow().gDeleteself());
    // The order is the main picture at open, the progress background, UProgress0 twice, then steps
    // of 20 up to 100, the complete background, and 100 once more.
    EXPECT_EQ(window->pictures,
              (QStringList{"UninstallMain.png", "UninstallProgress.png", "UProgress0.png", "UProgress0.png",
                           "UProgress20.png", "UProgress40.png", "UProgress60.png", "UProgress80.png",
                           "UProgress100.png", "UninstallComplete.png", "UProgress100.png"}));
    EXPECT_FALSE(window->btnYes->isVisible());
    EXPECT_FALSE(window->btnNo->isVisible());
    EXPECT_FALSE(window->imgProgress->isVisible());
    EXPECT_TRUE(window->btnDown->isVisible());
    // Files directly in the client folder are gone, the uninstaller and the folders wait.
    EXPECT_FALSE(QFile::exists(client + QStringLiteral("KW.exe")));
    // The uninstaller and the folders wait for the close-time steps.
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("UnInstall.exe")));
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("pic")));
    for (const QString &gone : {desktop(QStringLiteral("星衡 E澜语.desktop")), desktop(QStringLiteral("星衡 E澜语")),
                                menu(QStringLiteral("星衡 E澜语.desktop")), menu(QStringLiteral("卸载 星衡E澜语.desktop")),
                                menu(QStringLiteral("卸载 星衡E澜语")), startup(QStringLiteral("星衡 E澜语.desktop"))})
        EXPECT_FALSE(QFile::exists(gone)) << qPrintable(gone);
    EXPECT_TRUE(QFile::exists(desktop(QStringLiteral("作业.txt"))));

    // Enter acts here because the finish button is now visible; before the removal it did nothing.
    enter();  // finishes: the close-time steps
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->isVisible());
    // With keep ticked, only data and response survive the close-time steps; UnInstall.exe and the
    // remaining folders are gone.
    EXPECT_EQ(clientEntries(), (QStringList{"data", "data/KQD.db", "response", "response/unit1", "response/unit1/answer.wav"}));
    EXPECT_EQ(readAll(client + QStringLiteral("data/KQD.db")), database);
    EXPECT_TRUE(window->flow().closeOutcome().programRemoved);
}

TEST_F(UninstallWindowTest, WithoutKeepingTheWholeClientFolderGoes)
{
    open();
    key('y');
    // The finish button runs the same close-time steps as Enter. Without keep, the client folder
    // itself goes but its parent opt stays.
    QTest::mouseClick(window->btnDown, Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(QFileInfo::exists(client)) << qPrintable(clientEntries().join(QLatin1Char(' ')));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/opt")));
}

TEST_F(UninstallWindowTest, KeepTickedAfterTheRemovalStillKeeps)
{
    open();
    key('y');
    // The box is ticked only after the removal, yet it still counts, because the close-time steps
    // take its state at close.
    clickKeep();
    answerNext(true);
    QTest::mouseClick(window->btnClose, Qt::LeftButton);  // after the removal: closes, no question
    EXPECT_TRUE(boxTexts.isEmpty());
    EXPECT_EQ(readAll(client + QStringLiteral("data/KQD.db")), database);
    EXPECT_EQ(readAll(client + QStringLiteral("response/unit1/answer.wav")), QByteArray("wave"));
    // pic is removed even though data and response are kept.
    EXPECT_FALSE(QFile::exists(client + QStringLiteral("pic")));
}

TEST_F(UninstallWindowTest, InputDuringTheRemovalIsIgnored)
{
    open();
    // Three keys wait in the queue: the first starts the removal, the others arrive while it
    // pumps the queue and must change nothing.
    for (const char c : {'y', 'y', 'n'})
        QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Y + (c == 'n' ? Qt::Key_N - Qt::Key_Y : 0),
                                                                Qt::NoModifier, QString(QLatin1Char(c))));
    QCoreApplication::postEvent(window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    // A single processEvents delivers the first 'y'. The removal it starts pumps the queue itself,
    // so the remaining events arrive while it runs.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->flow().gDeleteself());
    EXPECT_TRUE(boxTexts.isEmpty());
    // A count of one shows the second 'y' did not start the removal again.
    EXPECT_EQ(window->pictures.count(QStringLiteral("UninstallProgress.png")), 1);
    EXPECT_EQ(window->pictures.count(QStringLiteral("UProgress20.png")), 1);
    EXPECT_EQ(quits, 0) << "Enter waited in the queue while the finish button was hidden";
    // The uninstaller is still present, which shows the close-time steps never ran.
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("UnInstall.exe")));
}

TEST_F(UninstallWindowTest, CloseConfirmedDuringTheRemovalEndsWithoutTheCloseTimeSteps)
{
    open();
    bool asked = false;
    // The zero-delay timer fires inside the removal's own event pumping. It records whether
    // removal was under way, queues a confirmation and presses close.
    QTimer::singleShot(0, window.get(), [&] {
        asked = window->flow().removing();
        answerNext(true);
        window->flow().btnCloseClick();
    });
    key('y');
    EXPECT_TRUE(asked) << "the question came while the removal ran";
    EXPECT_EQ(boxTexts, QStringList{QString::fromUtf8(kQuestion)});
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(QFile::exists(client + QStringLiteral("KW.exe"))) << "the removal step finished";
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("UnInstall.exe")));
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("pic")));
    window->close();
    // A later close finds the run already ended and removes nothing more.
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("pic"))) << "closing afterwards runs nothing";
}

TEST_F(UninstallWindowTest, HostileEntriesRemoveNothingOutsideTheClientFolder)
{
    writeFile(dir.path() + QStringLiteral("/opt/other/keep.txt"), "other");
    writeFile(dir.path() + QStringLiteral("/sys/home/doc.txt"), "doc");
    // The installed settings with hostile entries besides the package's own.
    QFile settings(client + QStringLiteral("Resource/Install.qvr"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Besides the package's own folders, the settings list entries that point outside the client:
    // parent references, an absolute path built from %1, and the root.
    settings.write(QStringLiteral("[installtitle]\r\ntitle=星衡E澜语\r\n[Background]\r\nindex=2\r\n"
                                  "[Deskshortcut]\r\nDeskshortcnt=3\r\nDeskshortcut1=\\KW.exe-..\\home\\doc.txt\r\n"
                                  "Deskshortcut2=\\KW.exe-/\r\nDeskshortcut3=\\KW.exe-\"星衡 E澜语\"\r\n"
                                  "[QuickStart]\r\nQuickcnt=2\r\nQuickStart1=\\KW.exe-\"星衡 E澜语\"\r\n"
                                  "QuickStart2=\\KW.exe-\"卸载 星衡E澜语\"\r\n"
                                  "[DelDir]\r\nDelDirCnt=9\r\nDelDir1=..\r\nDelDir2=%1/opt/other\r\nDelDir3=/\r\n"
                                  "DelDir4=..\\other\r\nDelDir5=data\r\nDelDir6=Resource\r\nDelDir7=pic\r\nDelDir8=response\r\n"
                                  "DelDir9=Config\r\n")
                       .arg(dir.path())
                       .toUtf8());
    settings.close();
    const zvntest::TreeSnapshot before = everything();
    open();
    key('y');
    enter();
    // Any change that names neither the client folder nor one of the two launchers fails the test.
    for (const QString &change : zvntest::treeChanges(before, everything())) {
        const bool inClient = change.contains(QStringLiteral(" opt/ZorvanKW"));
        const bool launcher = change.endsWith(QStringLiteral("星衡 E澜语.desktop")) ||
                              change.endsWith(QStringLiteral("卸载 星衡E澜语.desktop"));
        EXPECT_TRUE(inClient || launcher) << qPrintable(change);
    }
    EXPECT_EQ(readAll(dir.path() + QStringLiteral("/opt/other/keep.txt")), QByteArray("other"));
    EXPECT_EQ(readAll(dir.path() + QStringLiteral("/sys/home/doc.txt")), QByteArray("doc"));
    // Without keep, every listed folder inside the client goes, and so does the client folder
    // itself.
    EXPECT_FALSE(QFileInfo::exists(client)) << "the listed folders went";
}

TEST_F(UninstallWindowTest, AltF4DuringTheRemovalEndsAfterItsStepWithoutTheCloseTimeSteps)
{
    open();
    // The window is closed directly during the removal, with no question, once the zero-delay
    // timer fires inside its event pumping.
    QTimer::singleShot(0, window.get(), [&] { window->close(); });
    key('y');
    EXPECT_TRUE(boxTexts.isEmpty()) << "no question";
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(QFile::exists(client + QStringLiteral("KW.exe"))) << "the removal step finished";
    EXPECT_TRUE(QFile::exists(client + QStringLiteral("UnInstall.exe")));
    // The database is intact because the close-time steps, which would remove data, never ran.
    EXPECT_EQ(readAll(client + QStringLiteral("data/KQD.db")), database);
}
