// The unattended installation: its command line, its checks with their exit codes, the
// installation itself and what it reports.
#include "platform/SettingsStore.h"
#include "setup/core/SilentSetup.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zvn::setup;
using zvn::UnattendedCommand;

namespace {

// A volume mounted at /srv/ with 500 GiB in total (500 << 30 bytes). ext4 by default; passing
// iso9660 makes it an optical disc that the checks refuse.
platform::VolumeInfo volume(qint64 freeBytes, const QString &type = QStringLiteral("ext4"))
{
    platform::VolumeInfo info;
    info.mountPoint = QStringLiteral("/srv/");
    info.fileSystemType = type;
    info.totalBytes = 500LL << 30;
    info.freeBytes = freeBytes;
    return info;
}

class SilentSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Known folders, the shell and a volume with 100 GiB free are faked. Paths opened through
        // the shell are recorded in sys.opened.
        sys.fakeKnownFolders(dir.path() + QStringLiteral("sys")).fakeShell().fakeVolume(volume(100LL << 30));
        dir.write(QStringLiteral("Client/KW.exe"), "kw");
        dir.write(QStringLiteral("Client/data/KQD.db"), "db");
        // installDir is the preset folder name used when --dir is absent. The [start] entries are
        // what --run and --show-new-features open.
        dir.writeText(QStringLiteral("Resource/Install.qvr"),
                      QStringLiteral("[installtitle]\ntitle=E澜语\n[install]\ninstallDir=ZorvanKW\nins1=Client\\-\\\n"
                                     "[reg]\nregPath=SOFTWARE\\Zorvan\\KW\nregkey=Version\nregkeyval=1\n"
                                     "[Deskshortcut]\nDeskshortcnt=1\nDeskshortcut1=\\KW.exe-E澜语\n"
                                     "[QuickStart]\nQuickcnt=1\nQuickStart1=\\KW.exe-E澜语\n"
                                     "[DelDir]\nDelDirCnt=1\nDelDir1=data\n"
                                     "[start]\nStartExe=\\KW.exe\nStartTxt=\\features.html\n"));
        // The same target is used by most tests; nothing exists there until an installation runs.
        target = dir.path() + QStringLiteral("out/KW");
    }

    // Prepends a program name as argv[0] would. A non-Run parse fails the test but still runs the
    // installation. Console output is collected in out, and the exit code is returned.
    int install(QStringList arguments)
    {
        out.clear();
        const SetupCommand command = parseSetupCommand(QStringList{QStringLiteral("Setup.exe")} + arguments);
        EXPECT_EQ(command.kind, UnattendedCommand::Kind::Run) << qPrintable(command.text);
        zvn::UnattendedReport::Console console;
        console.write = [this](const QByteArray &bytes) { out += QString::fromUtf8(bytes); };
        zvn::UnattendedReport report(console);
        return runSilentInstallation(command.options, report);
    }

    TempClient dir;
    zvntest::FakeSystem sys;
    QString target;
    QString out;
};

}  // namespace

TEST(SilentSetupCommand, OptionsAndMistakes)
{
    // Plain --silent: no folder given, both shortcut kinds on, every finish action and overwriting
    // off.
    SetupCommand command = parseSetupCommand({"Setup.exe", "--silent"});
    ASSERT_EQ(command.kind, UnattendedCommand::Kind::Run);
    EXPECT_FALSE(command.options.dirGiven);
    EXPECT_TRUE(command.options.desktopShortcuts && command.options.menuShortcuts);
    EXPECT_FALSE(command.options.overwrite || command.options.run || command.options.showNewFeatures);

    command = parseSetupCommand({"Setup.exe", "--silent", "--dir=/opt/星衡 KW", "--no-desktop-shortcuts",
                                 "--no-menu-shortcuts", "--overwrite", "--run", "--show-new-features", "--log=/tmp/s.log"});
    ASSERT_EQ(command.kind, UnattendedCommand::Kind::Run);
    EXPECT_TRUE(command.options.dirGiven);
    EXPECT_EQ(command.options.dir, QStringLiteral("/opt/星衡 KW"));
    EXPECT_FALSE(command.options.desktopShortcuts || command.options.menuShortcuts);
    EXPECT_TRUE(command.options.overwrite && command.options.run && command.options.showNewFeatures);
    // An empty value still counts as given. The unattended run then exits with 3, as the "empty
    // folder" case below shows.
    EXPECT_TRUE(parseSetupCommand({"Setup.exe", "--silent", "--dir="}).options.dirGiven) << "an empty folder is refused later";

    command = parseSetupCommand({"Setup.exe", "--help"});
    ASSERT_EQ(command.kind, UnattendedCommand::Kind::Help);
    for (const char *text : {"--dir <PATH>", "--no-desktop-shortcuts", "--no-menu-shortcuts", "--overwrite", "--run",
                             "--show-new-features", "--log <FILE>", "--silent", "Exit codes:"})
        EXPECT_TRUE(command.text.contains(QLatin1String(text))) << text;

    // Refused: --dir without --silent, --dir with no value, an unknown option, and a bare path.
    for (const QStringList &bad : {QStringList{"Setup.exe", "--dir=/opt/x"}, QStringList{"Setup.exe", "--silent", "--dir"},
                                   QStringList{"Setup.exe", "--silent", "--quiet"}, QStringList{"Setup.exe", "/opt/x"}}) {
        command = parseSetupCommand(bad);
        EXPECT_EQ(command.kind, UnattendedCommand::Kind::Error) << qPrintable(bad.join(QLatin1Char(' ')));
        EXPECT_FALSE(command.text.isEmpty());
    }
}

TEST_F(SilentSetupTest, InstallsWithTheWizardsStepsAndTexts)
{
    // --no-menu-shortcuts drops the 80% line below; the desktop step at 70% stays.
    EXPECT_EQ(install({"--silent", "--dir=" + target, "--no-menu-shortcuts"}), 0);
    EXPECT_EQ(dir.read(QStringLiteral("out/KW/KW.exe")), QByteArray("kw"));
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/applications/E澜语.desktop")));
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir")), target);
    EXPECT_TRUE(sys.opened.isEmpty()) << "no finish action unless asked";
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first line names the title and target, then one bracketed, right-aligned percentage per
    // step.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("安装 E澜语 到 ") + target, QStringLiteral("[  0%] 正在安装......"),
                                  QStringLiteral("[ 10%] 正在准备安装，请稍候..."), QStringLiteral("[ 20%] 正在安装目录，请稍候..."),
                                  QStringLiteral("[ 30%] 正在拷贝文件，请耐心等待..."), QStringLiteral("[ 40%] 文件拷贝完成，开始部署..."),
                                  QStringLiteral("[ 50%] 正在进行部署，请稍候..."), QStringLiteral("[ 60%] 正在进行部署，请稍候..."),
                                  QStringLiteral("[ 70%] 创建桌面快捷方式，请稍候..."),
                                  QStringLiteral("[ 90%] 正在进行最后的设置，请稍候..."),
                                  QStringLiteral("[100%] 已成功安装[E澜语]请点击完成！")}));
}

TEST_F(SilentSetupTest, PresetFolderRelativeFolderAndFinishActions)
{
    // The preset installDir from Install.qvr resolves inside the Programs known folder, giving
    // programs/ZorvanKW.
    sys.knownFolders[platform::KnownFolder::Programs] = dir.path() + QStringLiteral("programs");
    EXPECT_EQ(install({"--silent", "--run", "--show-new-features"}), 0);
    EXPECT_TRUE(dir.exists(QStringLiteral("programs/ZorvanKW/KW.exe")));
    // StartExe opens first, then StartTxt. Both are resolved inside the installed folder.
    EXPECT_EQ(sys.opened, (QStringList{dir.path() + QStringLiteral("programs/ZorvanKW/KW.exe"),
                                       dir.path() + QStringLiteral("programs/ZorvanKW/features.html")}));

    const QString previous = QDir::currentPath();
    // A relative --dir resolves against the current directory. It is restored before any check so
    // that a failing check cannot leave later tests in the wrong directory.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const int code = install({"--silent", "--dir=relative/KW"});
    QDir::setCurrent(previous);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dir.exists(QStringLiteral("relative/KW/KW.exe")));
}

TEST_F(SilentSetupTest, RefusalsGiveTheirCodesAndTouchNothing)
{
    // Each refusal: the volume the system reports, the --dir value, the expected exit code and a
    // text the output must contain. Code 3 means an unusable folder and 4 means too little space.
    const struct {
        const char *name;
        std::optional<platform::VolumeInfo> volume;
        QString dir;
        int code;
        const char *text;
    } cases[] = {
        {"empty folder", volume(100LL << 30), QString(), 3, "安装目录为空，请选择!"},
        {"no volume", std::nullopt, target, 3, "您所选择的安装目录不可用!（所选择的盘符不存在）"},
        {"optical disc", volume(100LL << 30, QStringLiteral("iso9660")), target, 3,
         "您所选择的安装目录不可用!（系统无法安装在光驱上）"},
        {"just the space needed", volume(10LL << 20), target, 4, "目标盘 /srv: 空间不够，请安装到其他磁盘!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the volume before each case, so every case sees only its own.
        sys.fakeVolume(c.volume);
        EXPECT_EQ(install({"--silent", "--dir=" + c.dir}), c.code);
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.text))) << qPrintable(out);
        // No refusal creates the target or a launcher folder.
        EXPECT_FALSE(dir.exists(QStringLiteral("out")));
        EXPECT_FALSE(dir.exists(QStringLiteral("sys/desktop")));
    }

    sys.fakeVolume(volume(100LL << 30));
    // A program file already in the target counts as an earlier installation. Without --overwrite
    // the unattended run exits with 5 and leaves the file as it was.
    dir.write(QStringLiteral("out/KW/KW.exe"), "an earlier installation");
    EXPECT_EQ(install({"--silent", "--dir=" + target}), 5);
    EXPECT_TRUE(out.contains(QStringLiteral("您在此目录安装过[E澜语]，是否覆盖?")));
    EXPECT_EQ(dir.read(QStringLiteral("out/KW/KW.exe")), QByteArray("an earlier installation"));
    EXPECT_EQ(install({"--silent", "--dir=" + target, "--overwrite"}), 0);
    EXPECT_EQ(dir.read(QStringLiteral("out/KW/KW.exe")), QByteArray("kw"));
}

TEST_F(SilentSetupTest, FailedCopyAndFailedRecordHaveTheirCodes)
{
    // A named pipe in the package's data folder is expected to make copying fail with exit code 6,
    // before any launcher is made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("Client/data/pipe"))).constData(), 0600), 0);
    EXPECT_EQ(install({"--silent", "--dir=" + target}), 6);
    EXPECT_TRUE(out.endsWith(QStringLiteral("拷贝失败，请确定您拥有安装目录的使用权限！\n"))) << qPrintable(out);
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
    // Removed so that the settings part below can copy successfully.
    QFile::remove(dir.file(QStringLiteral("Client/data/pipe")));

    // Neither settings file can be written: a file stands where each folder would be.
    dir.write(QStringLiteral("blocked"), "");
    sys.knownFolders[platform::KnownFolder::SystemSettings] = dir.path() + QStringLiteral("blocked");
    sys.knownFolders[platform::KnownFolder::UserSettings] = dir.path() + QStringLiteral("blocked");
    // --overwrite is passed because the failed run above may have left files in target. Exit code
    // 7 marks the failed settings write.
    EXPECT_EQ(install({"--silent", "--dir=" + target, "--overwrite"}), 7);
    EXPECT_TRUE(out.contains(QStringLiteral("写入注册表失败"))) << qPrintable(out);
}
