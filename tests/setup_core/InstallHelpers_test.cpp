/*
 * Checks the installer's helper functions against temporary folders and a faked system. The
 * functions covered are folder sizes, gigabyte texts and how they read back as megabytes, volume
 * space, copying, settings writes and launcher files. FakeSystem redirects the known folders and
 * the volume query, so every write lands inside the test's TempClient folder. Each test builds its
 * own folder and fake, so none depends on another's state.
 */
#include "common/Error.h"
#include "platform/Launchers.h"
#include "platform/SettingsStore.h"
#include "setup/core/InstallHelpers.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvn::setup;

TEST(InstallHelpers, FolderSizeAddsOnlyTheFilesDirectlyInTheFolder)
{
    TempClient dir;
    dir.write(QStringLiteral("Client/a.bin"), QByteArray(1000, 'a'));
    dir.write(QStringLiteral("Client/b.bin"), QByteArray(2000, 'b'));
    dir.write(QStringLiteral("Client/sub/c.bin"), QByteArray(5000, 'c'));
    // FolderSize adds to the value passed in: 100 + 1000 + 2000 = 3100. The 5000 bytes in sub/ are
    // not counted.
    qint64 dirBytes = 100;
    EXPECT_EQ(FolderSize(dir.file(QStringLiteral("Client/")), dirBytes), 3100u);
    EXPECT_EQ(dirBytes, 3100);
    // A missing folder adds nothing and leaves the running total at 3100.
    FolderSize(dir.file(QStringLiteral("missing/")), dirBytes);
    EXPECT_EQ(dirBytes, 3100);
}

TEST(InstallHelpers, SpaceTextsRoundTripInTheSameLocale)
{
    const QLocale c(QLocale::C);
    struct Case {
        qint64 bytes;
        const char *text;
    };
    // Bytes are divided by 1024³, and at most two decimals are kept, with trailing zeros dropped.
    // 32480690176 / 1073741824 = 30.25, and 3 × 1024⁴ bytes gives 3 × 1024 = 3072.
    const Case cases[] = {
        {32212254720LL, "30"},  // 30 GB
        {32480690176LL, "30.25"},
        {32319628902LL, "30.1"},
        {0, "0"},
        {1099511627776LL * 3, "3072"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.bytes);
        EXPECT_EQ(gigabytesText(k.bytes, c), QString::fromLatin1(k.text));
    }
    // Ties go to the even hundredth: 0.125 GB -> 0.12, 0.375 GB -> 0.38.
    EXPECT_EQ(gigabytesText(134217728, c), QStringLiteral("0.12"));
    EXPECT_EQ(gigabytesText(402653184, c), QStringLiteral("0.38"));

    // A comma-decimal locale writes and reads back its own texts.
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    EXPECT_EQ(gigabytesText(32480690176LL, german), QStringLiteral("30,25"));
    // Reading back multiplies the gigabytes by 1024: 30.25 × 1024 = 30976 MB.
    EXPECT_EQ(freeMegabytesOf(QStringLiteral("30,25"), german), 30976);
    EXPECT_EQ(gigabytesText(1099511627776LL * 2, german), QStringLiteral("2048")) << "no group separator";
    // 2048 × 1024 = 2097152 MB.
    EXPECT_EQ(freeMegabytesOf(QStringLiteral("2048"), german), 2097152);

    EXPECT_EQ(freeMegabytesOf(QStringLiteral("30.25"), c), 30976);
    EXPECT_EQ(freeMegabytesOf(QStringLiteral("0"), c), 0);
    // A text that is not a number reads as 0 MB.
    EXPECT_EQ(freeMegabytesOf(QStringLiteral("abc"), c), 0);
    // The low 32 bits as a signed number, as the check has always read it.
    EXPECT_EQ(freeMegabytesOf(QStringLiteral("2097152"), c), qint32(0x80000000u));
}

TEST(InstallHelpers, PartitionInfoOfTheVolume)
{
    zvntest::FakeSystem sys;
    platform::VolumeInfo v;
    v.mountPoint = QStringLiteral("/data/");
    v.freeBytes = 32480690176LL;
    v.totalBytes = 107374182400LL;
    sys.fakeVolume(v);
    // The path under the faked mount point is answered from that volume. TotalF holds the free
    // space and TotalS the total: 107374182400 bytes is 100 × 1024³.
    const SpaceTexts texts = GetHardDiskPartitionInfo(QStringLiteral("/data/KW"));
    EXPECT_EQ(texts.TotalF, gigabytesText(32480690176LL));
    EXPECT_EQ(texts.TotalS, QStringLiteral("100"));
    // Without a volume, the free-space text falls back to "0".
    sys.fakeVolume(std::nullopt);
    EXPECT_EQ(GetHardDiskPartitionInfo(QStringLiteral("/data/KW")).TotalF, QStringLiteral("0"));
}

TEST(InstallHelpers, CopyOneFileTakesDoubledSeparatorsAsOne)
{
    TempClient dir;
    dir.write(QStringLiteral("pkg/Client/sub/a.txt"), "a");
    // Doubled backslashes and doubled slashes each count as one separator. A folder source has its
    // contents copied into the target folder.
    EXPECT_TRUE(CopyOneFile(dir.path() + QStringLiteral("pkg\\\\Client//sub"), dir.path() + QStringLiteral("out\\\\sub")));
    EXPECT_EQ(dir.read(QStringLiteral("out/sub/a.txt")), QByteArray("a"));
    EXPECT_TRUE(CopyOneFile(dir.path() + QStringLiteral("pkg//Client//sub//a.txt"), dir.path() + QStringLiteral("one.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("one.txt")), QByteArray("a"));
    // A missing source gives false.
    EXPECT_FALSE(CopyOneFile(dir.path() + QStringLiteral("pkg/none"), dir.path() + QStringLiteral("none")));
}

TEST(InstallHelpers, RegistryValuesInTheRedirectedStore)
{
    TempClient dir;
    zvntest::FakeSystem sys;
    sys.fakeKnownFolders(dir.path());
    // The key path is written into the redirected settings store and read back through the
    // platform layer.
    WriteRegistryValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir"), QStringLiteral("/opt/KW"));
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir")),
              QStringLiteral("/opt/KW"));
    // An empty key path writes nothing and is no failure.
    WriteRegistryValue(QString(), QStringLiteral("InstallDir"), QStringLiteral("/x"));
    // After both writes, the store folder holds a single file, so the empty key path created none.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("etc-xdg/Zorvan")).entryList(QDir::Files).size(), 1);

    dir.write(QStringLiteral("blocked"), "x");
    // Pointing both settings folders at a plain file makes the write fail.
    sys.knownFolders[platform::KnownFolder::SystemSettings] = dir.file(QStringLiteral("blocked"));
    sys.knownFolders[platform::KnownFolder::UserSettings] = dir.file(QStringLiteral("blocked"));
    try {
        WriteRegistryValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir"), QStringLiteral("/opt/KW"));
        ADD_FAILURE() << "a failed write must be seen";
    } catch (const zvn::Error &e) {
        // The failure reaches the caller as zvn::Error, with a message that starts with the
        // registry-write failure text.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("写入注册表失败"))) << qPrintable(e.message());
    }
}

TEST(InstallHelpers, LaunchersOnTheDesktopAndInTheMenu)
{
    TempClient dir;
    zvntest::FakeSystem sys;
    sys.fakeKnownFolders(dir.path());
    // The desktop folder is given a path with non-Latin characters to check that launcher names
    // and paths keep them.
    sys.knownFolders[platform::KnownFolder::Desktop] = dir.path() + QStringLiteral("home/桌面");
    pCreateShortcut(QStringLiteral("/opt/KW/ZvnCntUpd.exe"), QStringLiteral("星衡 E澜语"), QStringLiteral("星衡 E澜语"),
                    true, QStringLiteral("/opt/KW/Resource/Logo.ico"));
    // An entry without an icon field: the icon is the installation folder itself.
    pCreateShortcut(QStringLiteral("/opt/KW/ZvnCntUpd.exe"), QStringLiteral("E澜语"), QStringLiteral("E澜语"), false,
                    dir.path().chopped(1));
    const QString desk = dir.path() + QStringLiteral("home/桌面/星衡 E澜语.desktop");
    const QString menu = dir.path() + QStringLiteral("applications/E澜语.desktop");
    ASSERT_TRUE(QFile::exists(desk));
    ASSERT_TRUE(QFile::exists(menu)) << "directly in the menu folder";
    EXPECT_TRUE(QFileInfo(desk).isExecutable());
    // The Path field is the target's folder, with its trailing slash.
    EXPECT_TRUE(dir.read(QStringLiteral("home/桌面/星衡 E澜语.desktop")).contains("\nPath=/opt/KW/\n"));
    EXPECT_TRUE(dir.read(QStringLiteral("home/桌面/星衡 E澜语.desktop")).contains("\nIcon=/opt/KW/Resource/Logo.ico\n"));
    // An icon argument that names a folder leaves out the Icon field.
    EXPECT_FALSE(dir.read(QStringLiteral("applications/E澜语.desktop")).contains("Icon=")) << "no icon field";

    // A name that climbs out of the menu folder with ".." throws, and the check below shows no
    // launcher was written in the folder it points to.
    EXPECT_THROW(pCreateShortcut(QStringLiteral("/opt/KW/KW.exe"), QStringLiteral("x"),
                                 QStringLiteral("../.config/autostart/x"), false, QString()),
                 zvn::Error);
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral(".config/autostart/x.desktop")));
}
