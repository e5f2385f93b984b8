/*
 * Tests for reading an installer package: colour texts, splitting of shortcut and copy entries,
 * every setting `PackageSettings` takes from Resource/Install.qvr under a package root, the
 * defaults when that file is missing, and a package encoded in GB18030. The last test checks the
 * sample package in the source tree. Entries are parsed from the strings that `PackageSettings`
 * returns, so the ini quote rules apply before the entry rules.
 */
#include "common/IniFile.h"
#include "common/PackageSettings.h"
#include "tests/support/TempClient.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace zvn;

TEST(PackageSettings, ColourTexts)
{
    struct Case {
        const char *text;
        int red, green, blue;
    };
    // A colour text is three two-digit hex pairs for red, green and blue. A pair that does not
    // parse gives 0. For example, in "ff00zz" the "zz" pair gives blue 0.
    const Case cases[] = {
        {"10bbbb", 16, 187, 187},   // the default
        {"10BBBB", 16, 187, 187},   // case does not matter
        {"1Gbbcc", 1, 187, 204},    // a non-digit ends red after its first digit
        {"a0", 160, 0, 0},          // two digits only
        {"", 0, 0, 0},
        {"ff00zz", 255, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RgbColour colour = colourOfText(QString::fromLatin1(c.text));
        EXPECT_EQ(colour.red, c.red);
        EXPECT_EQ(colour.green, c.green);
        EXPECT_EQ(colour.blue, c.blue);
    }
    // The packed value puts red in the low byte: 16 + 187×256 + 187×65536 = 12303120.
    EXPECT_EQ(colourValueOfText(QStringLiteral("10bbbb")), 12303120);
    // The letter picks a channel. "g" takes the second pair, "bb", which is 187, and an unknown
    // letter gives 0.
    EXPECT_EQ(GetRGBValue(QStringLiteral("10bbbb"), QLatin1Char('g')), 187);
    EXPECT_EQ(GetRGBValue(QStringLiteral("10bbbb"), QLatin1Char('x')), 0);
    // Sixteen bits, the low byte used: five digits wrap.
    EXPECT_EQ(HexToInt(QStringLiteral("12345")), qint16(0x2345));
    // "ffff" fills all sixteen bits and reads as -1.
    EXPECT_EQ(HexToInt(QStringLiteral("ffff")), qint16(-1));
}

TEST(PackageSettings, EntriesSplitByTheDelimitedRules)
{
    // The entry is split at '-' into target, name and icon, and backslashes become forward slashes
    // in both paths.
    const ShortcutEntry plain = parseShortcutEntry(QStringLiteral("\\KW.exe-E澜语-\\Resource\\Logo.ico"));
    EXPECT_EQ(plain.target, QStringLiteral("/KW.exe"));
    EXPECT_EQ(plain.name, QStringLiteral("E澜语"));
    EXPECT_EQ(plain.icon, QStringLiteral("/Resource/Logo.ico"));

    // An unquoted blank ends the name; in quotes the name stays whole.
    EXPECT_EQ(parseShortcutEntry(QStringLiteral("\\KW.exe-星衡 E澜语-\\Logo.ico")).name, QStringLiteral("星衡"));
    EXPECT_EQ(parseShortcutEntry(QStringLiteral("\\KW.exe-\"星衡 E澜语\"-\\Logo.ico")).name, QStringLiteral("星衡 E澜语"));

    // A copy entry is a source and a target split at '-', with slashes converted. An entry with no
    // '-', or an empty one, gives no value.
    const std::optional<CopyEntry> copy = parseCopyEntry(QStringLiteral("Client\\-\\"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->source, QStringLiteral("Client/"));
    EXPECT_EQ(copy->target, QStringLiteral("/"));
    EXPECT_FALSE(parseCopyEntry(QStringLiteral("Client")));
    EXPECT_FALSE(parseCopyEntry(QString()));
}

TEST(PackageSettings, ReadsEveryKeyAndSkipsEmptyEntries)
{
    // The file sits at Resource/Install.qvr under the package root, which is where
    // `PackageSettings::under` looks.
    TempClient package;
    package.writeText(QStringLiteral("Resource/Install.qvr"), QStringLiteral(
        "[installtitle]\ntitle= 星衡E澜语 \n"
        "[install]\ninstallDir=KW\nrunName=E澜语\nins1=Client\\-\\\n"
        "[Background]\nindex=3\ncnt=5\nIsSwitch=0\nSwitchTickCount=500\n"
        "[Font]\nlblColor=ff0000\n"
        "[reg]\nregPath=SOFTWARE\\Zorvan\\KW\nregkey=Version\nregkeyval=1.0\n"
        "[Deskshortcut]\nDeskshortcnt=3\nDeskshortcut2=\\KW.exe-E澜语-\\Logo.ico\nDeskshortcut3=\n"
        "[QuickStart]\nQuickcnt=1\nQuickStart1=\\KW.exe-E澜语-\\Logo.ico\n"
        "[DelDir]\nDelDirCnt=3\nDelDir1=data\nDelDir3=Resource\\Background2\n"
        "[start]\nStartExe=\\KW.exe\nStartTxt=\\Resource\\new.html\n"
        // A value wholly in quotes loses them before it is split: the fields then run together.
        "[x]\nquoted=\"\\KW.exe\"-\"E澜语\"-\"\\Logo.ico\"\n"));
    const PackageSettings s = PackageSettings::under(package.path());
    // The blanks around the title are dropped by the ini read.
    EXPECT_EQ(s.title(), QStringLiteral("星衡E澜语"));
    EXPECT_EQ(s.installDir(), QStringLiteral("KW"));
    EXPECT_EQ(s.runName(), QStringLiteral("E澜语"));
    // `ins1` is returned unparsed, backslashes and all. `parseCopyEntry` is what splits it.
    EXPECT_EQ(s.ins1(), QStringLiteral("Client\\-\\"));
    EXPECT_EQ(s.backgroundIndex(), 3);
    EXPECT_EQ(s.bannerCnt(), 5);
    EXPECT_EQ(s.isSwitch(), 0);
    EXPECT_EQ(s.switchTickCount(), 500);
    EXPECT_EQ(s.lblColor(), QStringLiteral("ff0000"));
    EXPECT_EQ(s.regPath(), QStringLiteral("SOFTWARE\\Zorvan\\KW"));
    EXPECT_EQ(s.regKey(), QStringLiteral("Version"));
    EXPECT_EQ(s.regKeyVal(), QStringLiteral("1.0"));
    // Entries are read by number from 1 to the count. A number that is missing or empty is
    // skipped, so a count of 3 yields one entry here.
    EXPECT_EQ(s.deskShortcuts(), QStringList{QStringLiteral("\\KW.exe-E澜语-\\Logo.ico")}) << "1 missing, 3 empty";
    EXPECT_EQ(s.quickStarts().size(), 1);
    // A gap in the numbering (DelDir2) is skipped, and backslashes become '/'.
    EXPECT_EQ(s.delDirs(), (QStringList{QStringLiteral("data"), QStringLiteral("Resource/Background2")}));
    EXPECT_EQ(s.startExe(), QStringLiteral("/KW.exe"));
    EXPECT_EQ(s.startTxt(), QStringLiteral("/Resource/new.html"));

    // `path()` gives the file that the settings are read from, so the raw value can be fetched
    // with the ini functions.
    const QString quoted = ini::readString(s.path(), QStringLiteral("x"), QStringLiteral("quoted"), QString());
    const ShortcutEntry pinned = parseShortcutEntry(quoted);
    // The first and last quotes are gone: a stray quote stays on the target (the form to avoid in
    // packages: leave the first or last field unquoted).
    EXPECT_EQ(pinned.target, QStringLiteral("/KW.exe\""));
    EXPECT_EQ(pinned.name, QStringLiteral("E澜语"));
    EXPECT_EQ(pinned.icon, QStringLiteral("/Logo.ico"));

    // The count is read at each use.
    package.writeText(QStringLiteral("Resource/Install.qvr"), QStringLiteral("[Deskshortcut]\nDeskshortcnt=0\n"));
    // The object is const, yet the list changes because the count and the entries are read from
    // the file on each call.
    EXPECT_TRUE(s.deskShortcuts().isEmpty());
}

TEST(PackageSettings, MissingFileGivesTheDefaults)
{
    TempClient package;
    const PackageSettings s = PackageSettings::under(package.path());
    EXPECT_TRUE(s.title().isEmpty());
    EXPECT_TRUE(s.ins1().isEmpty());
    EXPECT_TRUE(s.regPath().isEmpty());
    EXPECT_TRUE(s.deskShortcuts().isEmpty());
    EXPECT_TRUE(s.quickStarts().isEmpty());
    EXPECT_TRUE(s.delDirs().isEmpty());
    // Defaults when the file is missing: background 2, 3 banners, switching on every 800 and the
    // colour "10bbbb".
    EXPECT_EQ(s.backgroundIndex(), 2);
    EXPECT_EQ(s.bannerCnt(), 3);
    EXPECT_EQ(s.isSwitch(), 1);
    EXPECT_EQ(s.switchTickCount(), 800);
    EXPECT_EQ(s.lblColor(), QStringLiteral("10bbbb"));
    EXPECT_TRUE(readClientVersion(package.file(QStringLiteral("Client/data/System.ini"))).isEmpty());
    // An empty title and version still give the frame of the caption.
    EXPECT_EQ(installerCaption(QString(), QString()), QStringLiteral("(V)  安装向导"));
}

TEST(PackageSettings, PackageWrittenInCodePage936)
{
    TempClient package;
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    const QByteArray bytes = gbk.encode(QStringLiteral("[installtitle]\r\ntitle=星衡E澜语听说训练\r\n"
                                                       "[Deskshortcut]\r\nDeskshortcnt=1\r\n"
                                                       "Deskshortcut1=\\KW.exe-\"星衡 E澜语\"-\\Logo.ico\r\n"));
    package.write(QStringLiteral("Resource/Install.qvr"), bytes);
    package.write(QStringLiteral("Client/data/System.ini"), "[version]\r\nversion=2.1.0.3\r\n");
    // Shows that both the title and a quoted shortcut name are decoded from GB18030.
    const PackageSettings s = PackageSettings::under(package.path());
    EXPECT_EQ(s.title(), QStringLiteral("星衡E澜语听说训练"));
    EXPECT_EQ(parseShortcutEntry(s.deskShortcuts().value(0)).name, QStringLiteral("星衡 E澜语"));
    const QString version = readClientVersion(package.file(QStringLiteral("Client/data/System.ini")));
    // The leading blank of the title does not reach the caption, and the version goes in
    // parentheses before the caption's suffix.
    EXPECT_EQ(installerCaption(QStringLiteral(" ") + s.title(), version),
              QStringLiteral("星衡E澜语听说训练(V2.1.0.3)  安装向导"));
    EXPECT_EQ(uninstallerCaption(s.title(), version), QStringLiteral("星衡E澜语听说训练(V2.1.0.3)  卸载向导"));
}

TEST(PackageSettings, SamplePackageEntriesSurviveTheIniRules)
{
    // This constructor takes the settings file path itself. `ZVN_SOURCE_DIR` points at the source
    // tree, so the test reads the sample package in place.
    const PackageSettings s(QStringLiteral(ZVN_SOURCE_DIR "/sample/package/Resource/Install.qvr"));
    EXPECT_EQ(s.title(), QStringLiteral("星衡E澜语"));
    const std::optional<CopyEntry> copy = parseCopyEntry(s.ins1());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->source, QStringLiteral("Client/"));
    QStringList shortcuts = s.deskShortcuts() + s.quickStarts();
    // The sample has three shortcuts across the two lists.
    ASSERT_EQ(shortcuts.size(), 3);
    for (const QString &entry : shortcuts) {
        SCOPED_TRACE(qPrintable(entry));
        const ShortcutEntry shortcut = parseShortcutEntry(entry);
        EXPECT_TRUE(shortcut.target.startsWith(QLatin1Char('/')) && shortcut.target.endsWith(QLatin1String(".exe")));
        // Each sample name has a blank inside it, so the entries must quote their names to keep
        // them whole.
        EXPECT_TRUE(shortcut.name.contains(QStringLiteral(" E澜语")) || shortcut.name.contains(QStringLiteral("卸载 ")));
        EXPECT_EQ(shortcut.icon, QStringLiteral("/Resource/Logo.ico"));
    }
    // The delete list keeps the file's numbering order.
    EXPECT_EQ(s.delDirs(), (QStringList{QStringLiteral("data"), QStringLiteral("Resource"), QStringLiteral("pic"),
                                        QStringLiteral("response"), QStringLiteral("Config")}));
}
