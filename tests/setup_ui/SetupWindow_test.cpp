// The installer's window against the sample package, headless: the checks and their hints, the
// folder evaluation, the layouts, the installation itself, its failures and the finish action.
#include "common/widgets/Pictures.h"
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WizardBoxes.h"
#include "platform/Files.h"
#include "platform/SettingsStore.h"
#include "setup/core/InstallHelpers.h"
#include "setup/ui/TfrmMain.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/GuiTestUtil.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zvn::setup;
using zvntest::samePicture;

namespace {

// ZVN_BINARY_DIR comes from the build. The trailing slash lets paths be built by plain
// concatenation.
const QString kSamplePackage = QStringLiteral(ZVN_BINARY_DIR "/package/");

// Copies every file, hidden ones included, recreating the folder structure under to. QFile::copy
// does not overwrite existing files, and its result is ignored.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// A file that cannot be opened reads as empty, so a missing file compares equal to an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the package's client tree, as a path relative to it.
QStringList clientFiles(const QString &package)
{
    QStringList files;
    const QString root = package + QStringLiteral("Client/");
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size());
    // Sorted so the comparisons run in a stable order.
    files.sort();
    return files;
}

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kSamplePackage + QStringLiteral("Resource/Install.qvr")))
            << "the sample package is laid out by the zvn_sample_package target";
        package = kSamplePackage;
        // With the temporary folder itself as the base, launchers go to dir/desktop and
        // dir/applications, matching desktopLauncher and menuLauncher.
        sys.fakeKnownFolders(dir.path()).fakeShell();
        // The target holds non-ASCII characters and a space, so quoting and encoding of paths are
        // exercised.
        target = dir.path() + QStringLiteral("/target/星衡 KW");
    }

    // A copy of the sample package that a test may change.
    void useOwnPackage()
    {
        package = dir.path() + QStringLiteral("/package/");
        // Must run before open, which hands package to the window as its program folder.
        copyTree(kSamplePackage, package);
    }

    // May be called again to start a second installer. The previous window and its boxes are
    // destroyed first.
    void open()
    {
        // The boxes belong to the window: they go first.
        hintBox.reset();
        // Resetting the window first would let Qt delete its child boxes, leaving question and
        // hintBox to delete them a second time.
        question.reset();
        window.reset();
        // The window reads Install.qvr, pictures and the client tree from this folder.
        sys.fakeProgramFolder(package);
        window = std::make_unique<TfrmMain>();
        question = std::make_unique<zvn::wizard::TfrmMsgDlg>(window.get());
        hintBox = std::make_unique<zvn::wizard::TfrmMsgShow>(window.get());
        window->setMessageBoxes(question.get(), hintBox.get());
        // Quitting is counted instead of ending the test process.
        window->setQuitHandler([this] { ++quits; });
        window->show();
    }

    // Answers the next box: records its text and confirms or not.
    void answerNext(bool confirm)
    {
        // Handles the next modal widget. The cast assumes every modal shown is a wizard box with a
        // content label.
        zvntest::whenModal([this, confirm](QWidget *modal) {
            auto *box = static_cast<zvn::wizard::TWizardBox *>(modal);
            boxTexts << box->lbContentTxt->text();
            // Only a question box can be confirmed; hint boxes, and questions not to be confirmed,
            // are simply closed.
            if (auto *dlg = qobject_cast<zvn::wizard::TfrmMsgDlg *>(modal); dlg && confirm)
                dlg->pnlConfirmClick();
            else
                modal->close();
        });
    }

    // The hint the install button shows now, or empty when none is shown.
    QString installHint()
    {
        // A box counts as shown only if the handler added a text during the click.
        const qsizetype before = boxTexts.size();
        answerNext(false);
        window->flow().btnInstallClick();
        return boxTexts.size() > before ? boxTexts.last() : QString();
    }

    void chooseFolder(const QString &folder)
    {
        // Tag 0 is the compact layout, where the folder field is hidden; one click expands it.
        if (window->flow().tags().imgInstallOption == 0)
            window->flow().imgInstallOptionClick();
        window->edInstallDir->setText(folder);
    }

    // Installs into target with the shortcut boxes as given; returns the percentages seen.
    QStringList install(bool desktop = true, bool quickStart = true)
    {
        chooseFolder(target);
        // Tags are 1 when ticked, and each click toggles, so a box is clicked only when its state
        // differs from the one wanted.
        if (window->flow().tags().imgCkbxCopyright == 0)
            window->flow().imgCkbxCopyrightClick();
        if ((window->flow().tags().imgCkbxCreateDeskShortcut == 1) != desktop)
            window->flow().imgCkbxCreateDeskShortcutClick();
        if ((window->flow().tags().imgCkbxCreateQuickShortcut == 1) != quickStart)
            window->flow().imgCkbxCreateQuickShortcutClick();
        QStringList seen;
        // An interval-0 timer fires whenever the installation pumps events. It records each
        // visible progress text that differs from the last one recorded.
        QTimer recorder;
        QObject::connect(&recorder, &QTimer::timeout, [&] {
            const QString text = window->lbProcess->text();
            if (window->lbProcess->isVisible() && (seen.isEmpty() || seen.last() != text))
                seen << text;
        });
        recorder.start(0);
        // Returns after the whole installation, with the timer's record of the pumped steps.
        window->flow().btnInstallClick();
        return seen;
    }

    QString picture(const QString &name) const { return package + QStringLiteral("Resource/Background2/") + name; }
    // Launcher names are built from the title in Install.qvr.
    QString desktopLauncher() const { return dir.path() + QStringLiteral("/desktop/星衡 E澜语.desktop"); }
    QString menuLauncher() const { return dir.path() + QStringLiteral("/applications/星衡 E澜语.desktop"); }

    QTemporaryDir dir;
    zvntest::FakeSystem sys;
    QString package;
    QString target;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<zvn::wizard::TfrmMsgDlg> question;
    std::unique_ptr<zvn::wizard::TfrmMsgShow> hintBox;

    // Same order as in open, for the same reason.
    void TearDown() override
    {
        hintBox.reset();
        question.reset();
        window.reset();
    }
    QStringList boxTexts;
    int quits = 0;
};

}  // namespace

TEST_F(SetupWindowTest, ShowsTheCompactScreenWithThePresetFolder)
{
    open();
    // Compact layout, 106 pixels shorter than the expanded 560x528.
    EXPECT_EQ(window->size(), QSize(560, 422));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("星衡E澜语(V1.0.0.1)  安装向导"));
    EXPECT_EQ(window->edInstallDir->text(), dir.path() + QStringLiteral("/programs/ZorvanKW"));
    EXPECT_TRUE(samePicture(window->imgMain->pixmap(), picture(QStringLiteral("InstallMain.png"))));
    EXPECT_TRUE(samePicture(window->imgCkbxCopyright->pixmap(), picture(QStringLiteral("CheckBox.png"))));
    EXPECT_TRUE(samePicture(window->imgckbxRun->pixmap(), picture(QStringLiteral("CheckBoxChecked.png"))));
    EXPECT_TRUE(samePicture(window->btnInstall->imageNormal(), picture(QStringLiteral("InstallNormal.png"))));
    EXPECT_TRUE(samePicture(window->btnInstall->imageOver(), picture(QStringLiteral("InstallDown.png"))));
    // The option picture shows the compact state, and the button pictures are the ones for a full
    // install.
    EXPECT_TRUE(samePicture(window->imgInstallOption->pixmap(), picture(QStringLiteral("OptionDown.png"))));
    // The bottom row sits 106 pixels higher than in the expanded layout.
    EXPECT_EQ(window->imgCkbxCopyright->geometry(), QRect(28, 384, 14, 13));
    EXPECT_EQ(window->lbInstallOption->geometry(), QRect(470, 382, 68, 17));
    EXPECT_FALSE(window->edInstallDir->isVisible());
    EXPECT_EQ(window->lbckbxRun->text(), QStringLiteral("立即运行星衡E澜语"));
    EXPECT_EQ(window->lbReadCopyRight->palette().color(QPalette::WindowText), QColor(16, 187, 187));
    // The required space: the files directly in Client/ and in each listed folder, and ten more.
    qint64 bytes = platform::sizeOfFilesIn(package + QStringLiteral("Client/"));
    for (const char *folder : {"data", "Resource", "pic", "response"})
        bytes += platform::sizeOfFilesIn(package + QStringLiteral("Client/") + QLatin1String(folder));
    EXPECT_EQ(window->flow().requiredMegabytes(), bytes / 1048576 + 10);
    EXPECT_TRUE(window->lbInstallDirInfo->text().startsWith(
        QStringLiteral("所需空间：%1M ").arg(window->flow().requiredMegabytes())));
    EXPECT_TRUE(window->lbInstallDirInfo->text().contains(QStringLiteral("盘可用空间：")));
    // The preset folder lies on a usable volume.
    EXPECT_TRUE(window->flow().gDirAvl());

    // Expanded and back: the folder and the unticked boxes stay.
    window->flow().imgInstallOptionClick();
    EXPECT_EQ(window->size(), QSize(560, 528));
    EXPECT_EQ(window->imgCkbxCopyright->geometry(), QRect(28, 490, 14, 13));
    EXPECT_TRUE(window->edInstallDir->isVisible());
    EXPECT_TRUE(window->lbCkbxCreateQuickShortcut->isVisible());
    EXPECT_EQ(window->lbInstallOption->text(), QStringLiteral("快速安装"));
    EXPECT_TRUE(samePicture(window->imgMain->pixmap(), picture(QStringLiteral("InstallOption.png"))));
    window->edInstallDir->setText(target);
    // Clicking the label toggles its box like the picture does, here from 1 to 0.
    window->lbCkbxCreateDeskShortcut->clicked();
    window->flow().imgInstallOptionClick();
    EXPECT_EQ(window->size(), QSize(560, 422));
    EXPECT_FALSE(window->edInstallDir->isVisible());
    EXPECT_EQ(window->lbInstallOption->text(), QStringLiteral("自定义安装"));
    EXPECT_TRUE(samePicture(window->btnInstall->imageNormal(), picture(QStringLiteral("QuickInstallNormal.png"))));
    // Collapsing keeps the typed folder and the unticked desktop box.
    EXPECT_EQ(window->flow().gInstallDir(), target);
    EXPECT_EQ(window->flow().tags().imgCkbxCreateDeskShortcut, 0);
    EXPECT_TRUE(samePicture(window->imgCkbxCreateDeskShortcut->pixmap(), picture(QStringLiteral("CheckBox.png"))));

    // The browser's folder replaces the text as it is.
    window->setFolderPicker([this](const QString &title) {
        boxTexts << title;
        return dir.path() + QStringLiteral("/picked");
    });
    window->flow().imgInstallDirBrowserClick();
    EXPECT_EQ(window->edInstallDir->text(), dir.path() + QStringLiteral("/picked"));
    EXPECT_EQ(boxTexts.last(), QStringLiteral("请选择一个目录"));
    window->setFolderPicker([](const QString &) { return QString(); });
    window->flow().imgInstallDirBrowserClick();
    EXPECT_EQ(window->edInstallDir->text(), dir.path() + QStringLiteral("/picked")) << "cancelling changes nothing";

    // The licence link opens the package's license.html through the shell.
    window->lbReadCopyRight->clicked();
    EXPECT_EQ(sys.opened, QStringList{package + QStringLiteral("Resource/license.html")});
}

TEST_F(SetupWindowTest, ChecksInTheirOrderWithTheirHints)
{
    open();
    // The licence check comes before every folder check.
    EXPECT_EQ(installHint(), QStringLiteral("您尚未阅读并同意《软件许可协议》!"));
    window->lbCopyRight->clicked();
    // With an empty folder, the info line shows only the required space.
    chooseFolder(QString());
    EXPECT_EQ(window->lbInstallDirInfo->text(), QStringLiteral("所需空间：%1M ").arg(window->flow().requiredMegabytes()));
    EXPECT_EQ(installHint(), QStringLiteral("安装目录为空，请选择!"));

    platform::VolumeInfo volume;
    volume.mountPoint = QStringLiteral("/data/");
    volume.fileSystemType = QStringLiteral("ext4");
    const qint64 required = window->flow().requiredMegabytes();

    // No volume for the folder: the line reports a missing drive, and the install hint reports an
    // unusable folder.
    sys.fakeVolume(std::nullopt);
    window->edInstallDir->setText(QStringLiteral("/nowhere/KW"));
    EXPECT_EQ(window->lbInstallDirInfo->text(), QStringLiteral("所选择的盘符不存在"));
    EXPECT_EQ(installHint(), QStringLiteral("您所选择的安装目录不可用!"));

    volume.fileSystemType = QStringLiteral("iso9660");
    sys.fakeVolume(volume);
    window->edInstallDir->setText(QStringLiteral("/media/cdrom/KW"));
    EXPECT_EQ(window->lbInstallDirInfo->text(), QStringLiteral("系统无法安装在光驱上"));
    // A relative text leaves the line and the flag as they were.
    window->edInstallDir->setText(QStringLiteral("KW"));
    EXPECT_EQ(window->lbInstallDirInfo->text(), QStringLiteral("系统无法安装在光驱上"));
    EXPECT_FALSE(window->flow().gDirAvl());
    EXPECT_EQ(installHint(), QStringLiteral("您所选择的安装目录不可用!"));

    // Free space equal to the required megabytes is too little. The free space goes through a
    // text of gigabytes with two decimals, so take the largest such text that does not give more
    // megabytes than required (equal ones, when the package's size allows it).
    volume.fileSystemType = QStringLiteral("ext4");
    // n hundredths of a GiB in bytes: n = 1 gives 1073741824 / 100 = 10737418.
    const auto hundredthsOfAGigabyte = [](qint64 n) { return n * (qint64(1) << 30) / 100; };
    qint64 hundredths = 0;
    // Stops at the largest count whose gigabytes text does not convert to more megabytes than
    // required, starting from 0.
    while (zvn::setup::freeMegabytesOf(zvn::setup::gigabytesText(hundredthsOfAGigabyte(hundredths + 1))) <= required)
        ++hundredths;
    volume.freeBytes = hundredthsOfAGigabyte(hundredths);
    sys.fakeVolume(volume);
    window->edInstallDir->setText(target);
    EXPECT_TRUE(window->flow().gDirAvl());
    EXPECT_EQ(window->lbInstallDirInfo->text(),
              QStringLiteral("所需空间：%1M /data盘可用空间：%2G").arg(required).arg(window->flow().TotalF()));
    // Guards the premise of the hint below: the shown free space is not above the requirement.
    ASSERT_LE(zvn::setup::freeMegabytesOf(window->flow().TotalF()), required);
    EXPECT_EQ(installHint(), QStringLiteral("目标盘 /data: 空间不够，请安装到其他磁盘!"));
    window->edInstallDir->setText(QStringLiteral("KW"));
    EXPECT_TRUE(window->flow().gDirAvl()) << "the relative text keeps the usable state";
    EXPECT_FALSE(QFileInfo::exists(target)) << "no refusal touches the disk";
}

TEST_F(SetupWindowTest, InstallsThePackageWithoutLaunchersAndFinishes)
{
    open();
    // Both shortcut kinds off, so the 70% and 80% steps are skipped.
    const QStringList seen = install(false, false);
    // The start ("0%") is painted with the first step; every step after it is pumped.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("10%"), QStringLiteral("20%"),
                                 QStringLiteral("30%"), QStringLiteral("40%"), QStringLiteral("50%"),
                                 QStringLiteral("60%"), QStringLiteral("90%"), QStringLiteral("100%")}));
    // Every client file must arrive byte for byte; a missing target file reads empty and fails the
    // check.
    for (const QString &file : clientFiles(package))
        EXPECT_EQ(readAll(target + QLatin1Char('/') + file), readAll(package + QStringLiteral("Client/") + file))
            << qPrintable(file);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/Setup.exe")));
    // The updater keeps its execute bit after copying.
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/ZvnCntUpd.exe")).isExecutable());
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir")), target);
    // The Version value matches the version in the window title.
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("Version")),
              QStringLiteral("1.0.0.1"));
    EXPECT_FALSE(QFileInfo::exists(desktopLauncher()));
    EXPECT_FALSE(QFileInfo::exists(menuLauncher()));

    // The completion screen.
    EXPECT_FALSE(window->lbInfo->isVisible());
    EXPECT_FALSE(window->imgProcess->isVisible());
    EXPECT_TRUE(window->btnClose->isEnabled());
    // The slide timer stops once installing ends.
    EXPECT_FALSE(window->flow().timerBackground().isActive());
    // Tag 1 turns the install button into the finish button; the click below runs the finish
    // action.
    EXPECT_EQ(window->flow().tags().btnInstall, 1);
    EXPECT_TRUE(samePicture(window->imgMain->pixmap(), picture(QStringLiteral("InstallComplete.png"))));
    EXPECT_TRUE(samePicture(window->btnInstall->imageNormal(), picture(QStringLiteral("InstallCompleteNormal.png"))));
    // Completion layout: the button is centred lower, and the two finish check boxes sit in one
    // row.
    EXPECT_EQ(window->btnInstall->geometry(), QRect(176, 330, 198, 43));
    EXPECT_TRUE(window->btnInstall->isVisible());
    EXPECT_EQ(window->imgckbxRun->y(), 289);
    EXPECT_EQ(window->imgckbxShowCharacter->y(), 289);
    EXPECT_EQ(window->lbckbxRun->y(), 287);
    EXPECT_EQ(window->lbckbxShowCharacter->y(), 287);
    EXPECT_TRUE(window->lbckbxShowCharacter->isVisible());
    EXPECT_FALSE(window->imgCkbxCopyright->isVisible());

    // Alt+F4 here asks and, not confirmed, keeps the window.
    answerNext(false);
    // close returns false because the question was not confirmed.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxTexts.last(), QStringLiteral("不再安装[星衡E澜语(V1.0.0.1)]?"));

    // Run-now unticked: only the document opens, then the program ends.
    window->imgckbxRun->clicked();
    window->flow().btnInstallClick();
    EXPECT_EQ(sys.opened, QStringList{target + QStringLiteral("/Resource/features.html")});
    EXPECT_EQ(sys.openedAs, QList<platform::OpenAs>{platform::OpenAs::DesktopUser})
        << "opened for the person at the desktop, not with the installer's rights";
    EXPECT_EQ(quits, 1);
}

TEST_F(SetupWindowTest, LaunchersAndAReinstallThatKeepsTheUserDatabase)
{
    open();
    install();
    // On failure, the status line's text is printed to show which step stopped it.
    ASSERT_EQ(window->flow().tags().btnInstall, 1) << qPrintable(window->lbInfo->text());
    for (const QString &launcher : {desktopLauncher(), menuLauncher(),
                                    dir.path() + QStringLiteral("/applications/卸载 星衡E澜语.desktop")}) {
        SCOPED_TRACE(qPrintable(launcher));
        EXPECT_TRUE(QFileInfo::exists(launcher));
    }
    // The launcher runs the updater by its quoted absolute path, which contains a space.
    EXPECT_TRUE(readAll(desktopLauncher()).contains(("Exec=\"" + target + "/ZvnCntUpd.exe\"").toUtf8()));
    EXPECT_TRUE(QFileInfo(desktopLauncher()).isExecutable());

    // The user's database changes; a program file is damaged.
    const QString database = target + QStringLiteral("/data/KQD.db");
    QFile db(database);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write("the pupils' answers");
    db.close();
    // Truncated to empty so that a real overwrite can be told apart.
    QFile exe(target + QStringLiteral("/KW.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly | QIODevice::Truncate));
    exe.close();

    // A second installer: the overwrite question, first declined, then confirmed.
    open();
    chooseFolder(target);
    window->flow().imgCkbxCopyrightClick();
    answerNext(false);
    window->flow().btnInstallClick();
    EXPECT_EQ(boxTexts.last(), QStringLiteral("您在此目录安装过[星衡E澜语]，是否覆盖?"));
    EXPECT_TRUE(readAll(target + QStringLiteral("/KW.exe")).isEmpty()) << "declined: nothing changes";
    // Declining the overwrite question leaves the window before installation, with tag 0.
    EXPECT_EQ(window->flow().tags().btnInstall, 0);
    answerNext(true);
    window->flow().btnInstallClick();
    EXPECT_EQ(window->flow().tags().btnInstall, 1);
    EXPECT_EQ(readAll(target + QStringLiteral("/KW.exe")), readAll(package + QStringLiteral("Client/KW.exe")));
    EXPECT_EQ(readAll(database), QByteArray("the pupils' answers")) << "the user's database is kept";
}

TEST_F(SetupWindowTest, AFileThatCannotBeCopiedFailsTheWholeInstallation)
{
    open();
    // A folder stands where a file of a sub-folder must go.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/pic/Dlg/Title.png/inside")));
    install();
    EXPECT_EQ(window->lbInfo->text(), QStringLiteral("拷贝失败，请确定您拥有安装目录的使用权限！"));
    EXPECT_EQ(window->flow().tags().btnInstall, 0);
    EXPECT_FALSE(window->btnInstall->isVisible());
    EXPECT_TRUE(window->btnClose->isEnabled()) << "the window can always be closed";
    // A failed copy records no settings and creates no launchers.
    EXPECT_FALSE(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir")));
    EXPECT_FALSE(QFileInfo::exists(desktopLauncher()));
    EXPECT_FALSE(QFileInfo::exists(menuLauncher()));

    // Confirming the close question quits without any finish action.
    answerNext(true);
    window->btnClose->click();
    EXPECT_EQ(boxTexts.last(), QStringLiteral("不再安装[星衡E澜语(V1.0.0.1)]?"));
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(sys.opened.isEmpty());
}

TEST_F(SetupWindowTest, SettingsStoreFailureIsReportedAndTheWindowCanBeClosed)
{
    open();
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file where each settings folder should be makes both settings writes fail.
    sys.knownFolders[platform::KnownFolder::SystemSettings] = blocker.fileName();
    sys.knownFolders[platform::KnownFolder::UserSettings] = blocker.fileName();
    install();
    EXPECT_TRUE(window->lbInfo->text().startsWith(QStringLiteral("写入注册表失败"))) << qPrintable(window->lbInfo->text());
    EXPECT_EQ(window->flow().tags().btnInstall, 0);
    EXPECT_TRUE(window->btnClose->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(desktopLauncher()));
}

TEST_F(SetupWindowTest, ReadOnlyFileArrivesWritableWithItsExecuteBit)
{
    // Works on a copy so the added file does not change the shared sample package.
    useOwnPackage();
    const QString tool = package + QStringLiteral("Client/tools/run.sh");
    QDir().mkpath(QFileInfo(tool).absolutePath());
    QFile f(tool);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    // The source has no owner write bit.
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    open();
    install(false, false);
    const QFileInfo copied(target + QStringLiteral("/tools/run.sh"));
    ASSERT_TRUE(copied.exists());
    // The User flags are masked out. The rest must show owner write added, owner and group execute
    // kept, and nothing for others.
    EXPECT_EQ(copied.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
}

TEST_F(SetupWindowTest, SlidesWithAndWithoutSwitching)
{
    useOwnPackage();
    const QString qvr = package + QStringLiteral("Resource/Install.qvr");
    // The first pass turns IsSwitch on and the second turns it off. Each replace changes the text
    // only when the opposite value is present.
    for (const int isSwitch : {1, 0}) {
        SCOPED_TRACE(isSwitch);
        QByteArray text = readAll(qvr);
        text.replace(QByteArray("IsSwitch=") + QByteArray::number(1 - isSwitch), QByteArray("IsSwitch=") + QByteArray::number(isSwitch));
        QFile out(qvr);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        out.close();
        open();
        QList<int> slides;
        // Each tick advances the slides. Only frames matching Install1 to Install3 are recorded.
        for (int tick = 0; tick < 6; ++tick) {
            window->flow().timerBackgroundTimer();
            for (int k = 1; k <= 3; ++k) {
                if (samePicture(window->imgMain->pixmap(), picture(QStringLiteral("Install%1.png").arg(k))))
                    slides << k;
            }
        }
        // With switching the slides cycle 2, 3, 1; without it they stop at the last one.
        EXPECT_EQ(slides, isSwitch == 1 ? (QList<int>{2, 3, 1, 2, 3, 1}) : (QList<int>{2, 3, 3, 3, 3, 3}));
        EXPECT_EQ(window->flow().timerBackground().interval(), 800);
    }
    // A missing slide keeps the picture shown before.
    QFile::remove(picture(QStringLiteral("Install1.png")));
    // The window from the second pass, which does not switch, still shows Install3.png.
    window->flow().timerBackgroundTimer();
    EXPECT_TRUE(samePicture(window->imgMain->pixmap(), picture(QStringLiteral("Install3.png"))));
}
