/*
 * Tests for the ini reader and writer, with each test writing a file into a TempClient and then
 * calling the ini functions on the path that `client.file` gives. The read rules are checked as a
 * table of cases, one test per row: case, blanks, quotes, duplicate keys and sections, and line
 * ends. The other tests check numbers, the buffer cap, and UTF-16, GB18030 and UTF-8 files. The
 * write tests compare the whole file byte for byte, so they fix the encoding, the line ends and
 * where a new key or section goes.
 */
#include "common/IniFile.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace zvn;

namespace {

// One read case: the bytes to write, the section and key to ask for, and the value expected back
// when `readString` is given "default" as its default.
struct ReadCase {
    const char *name;
    // Raw bytes are kept as a C string, so a byte-order mark or CR-only line ends reach the file
    // unchanged.
    const char *fileText;  // UTF-8, written as is
    const char *section;
    const char *key;
    const char *expected;
};

// Cases that expect "default" are the ones where the lookup must find nothing. An empty value
// ("empty value") is a found key and gives "", not the default.
const ReadCase kReadCases[] = {
    {"plain", "[App]\r\nExeFile=KW.exe\r\n", "App", "ExeFile", "KW.exe"},
    {"section and key ignore case", "[app]\r\nexefile=KW.exe\r\n", "APP", "EXEFILE", "KW.exe"},
    {"blanks around name and value", "  [App]  \r\n  ExeFile  =   KW.exe   \r\n", "App", "ExeFile", "KW.exe"},
    {"tabs count as blanks", "[App]\r\n\tExeFile\t=\tKW.exe\t\r\n", "App", "ExeFile", "KW.exe"},
    {"value after the first =", "[App]\r\nurl=a=b=c\r\n", "App", "url", "a=b=c"},
    {"double quotes removed", "[App]\r\nv=\" spaced \"\r\n", "App", "v", " spaced "},
    {"single quotes removed", "[App]\r\nv='x'\r\n", "App", "v", "x"},
    {"unmatched quotes kept", "[App]\r\nv=\"x'\r\n", "App", "v", "\"x'"},
    {"lone quote kept", "[App]\r\nv=\"\r\n", "App", "v", "\""},
    {"inner quotes kept", "[App]\r\nv=a \"b\" c\r\n", "App", "v", "a \"b\" c"},
    {"first key wins", "[App]\r\nv=1\r\nv=2\r\n", "App", "v", "1"},
    {"first section wins", "[App]\r\nv=1\r\n[App]\r\nw=2\r\n", "App", "w", "default"},
    {"key of another section", "[A]\r\nv=1\r\n[B]\r\nw=2\r\n", "B", "v", "default"},
    {"missing section", "[A]\r\nv=1\r\n", "B", "v", "default"},
    {"missing key", "[A]\r\nv=1\r\n", "A", "w", "default"},
    {"key without =", "[A]\r\nv\r\n", "A", "v", "default"},
    {"empty value", "[A]\r\nv=\r\n", "A", "v", ""},
    {"LF line ends", "[A]\nv=1\nw=2\n", "A", "w", "2"},
    {"CR line ends", "[A]\rv=1\rw=2\r", "A", "w", "2"},
    {"backslashes kept", "[image]\r\np=pic\\Upgrage\\imgBg1.png\r\n", "image", "p", "pic\\Upgrage\\imgBg1.png"},
    {"Chinese value in ANSI", "[A]\r\nname=星衡E澜语\r\n", "A", "name", "星衡E澜语"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\r\nname=中文\r\n", "A", "name", "中文"},
};

// Found by argument-dependent lookup in the anonymous namespace that holds `ReadCase`, so a
// failing case prints its name instead of the struct's bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase> {};

}  // namespace

// Writes each case's bytes as they are and compares the string that `readString` returns with the
// expected UTF-8 text.
TEST_P(IniRead, ReadsAsThePrivateProfileFunctionsDo)
{
    TempClient client;
    const ReadCase &c = GetParam();
    // A `QByteArray` is used instead of `writeText`, so no encoding or line-end change happens
    // before the reader sees the bytes.
    client.write(QStringLiteral("t.ini"), QByteArray(c.fileText));
    EXPECT_EQ(ini::readString(client.file(QStringLiteral("t.ini")), QString::fromUtf8(c.section),
                              QString::fromUtf8(c.key), QStringLiteral("default")),
              QString::fromUtf8(c.expected));
}

// Each row's name becomes the test name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, IniRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase> &info) {
                             // googletest accepts only letters, digits and underscores in
                             // parameter names, so every other byte, blanks included, becomes '_'.
                             // For example, "LF line ends" becomes "LF_line_ends".
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// A missing file makes both readers return the default they were given.
TEST(IniFile, MissingFileGivesDefaults)
{
    TempClient client;
    const QString file = client.file(QStringLiteral("none.ini"));
    EXPECT_EQ(ini::readString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini::readInteger(file, QStringLiteral("A"), QStringLiteral("k"), 7), 7);
    // Reading must not create the file it looked for.
    EXPECT_FALSE(client.exists(QStringLiteral("none.ini")));
}

// `readInteger` takes decimal with a sign, "0x" hex and "$" hex. For example, "0x1F" gives 31 and
// "$10" gives 16. Any other text gives the default.
TEST(IniFile, IntegersThatAreNotNumbersGiveTheDefault)
{
    TempClient client;
    client.writeText(QStringLiteral("t.ini"),
                     QStringLiteral("[N]\nplain=42\nneg=-9999\nplus=+3\nhex=0x1F\ndollar=$10\nword=abc\n"
                                    "mixed=12abc\nempty=\nspace=1 2\nbig=99999999999\nsign=-\n"));
    const QString f = client.file(QStringLiteral("t.ini"));
    // A default of -1 marks "not a number", since no valid entry in the file is -1.
    const auto num = [&](const char *key) { return ini::readInteger(f, QStringLiteral("N"), QLatin1String(key), -1); };
    EXPECT_EQ(num("plain"), 42);
    EXPECT_EQ(num("neg"), -9999);
    EXPECT_EQ(num("plus"), 3);
    EXPECT_EQ(num("hex"), 31);
    EXPECT_EQ(num("dollar"), 16);
    EXPECT_EQ(num("word"), -1);
    // Trailing text ("12abc"), an inner blank ("1 2"), a value past the 32-bit range
    // ("99999999999") and a bare sign all fail as a whole. None of them yields a partial number.
    EXPECT_EQ(num("mixed"), -1);
    EXPECT_EQ(num("empty"), -1);
    EXPECT_EQ(num("space"), -1);
    EXPECT_EQ(num("big"), -1);
    EXPECT_EQ(num("sign"), -1);
    EXPECT_EQ(num("missing"), -1);
}

// The size argument counts a terminating character, so a size of 4 keeps three characters of
// "abcdefgh".
TEST(IniFile, ReadIsCappedToTheBufferLength)
{
    TempClient client;
    client.writeText(QStringLiteral("t.ini"), QStringLiteral("[A]\nv=abcdefgh\n"));
    EXPECT_EQ(ini::readString(client.file(QStringLiteral("t.ini")), QStringLiteral("A"), QStringLiteral("v"),
                              QString(), 4),
              QStringLiteral("abc"));
}

TEST(IniFile, Utf16FilesAreReadAndWrittenInUtf16)
{
    // Both byte orders run the same checks, each in a fresh client.
    for (const auto encoding : {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
        TempClient client;
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        client.write(QStringLiteral("u.ini"), encoder.encode(QStringLiteral("[版本]\r\n名称=听说\r\n")));
        const QString f = client.file(QStringLiteral("u.ini"));
        // Section and key names in Chinese are matched after the UTF-16 file is decoded.
        EXPECT_EQ(ini::readString(f, QStringLiteral("版本"), QStringLiteral("名称"), QString()), QStringLiteral("听说"));

        // The write adds a new key to the existing section.
        ASSERT_TRUE(ini::writeString(f, QStringLiteral("版本"), QStringLiteral("新"), QStringLiteral("值")));
        // A second encoder is made because a `QStringEncoder` with `WriteBom` puts the mark only
        // at the start of its first output. Reusing the first encoder would give expected bytes
        // without a mark.
        QStringEncoder again(encoding, QStringEncoder::Flag::WriteBom);
        // The file must come back in the same byte order with its mark, CR LF line ends, and the
        // new key after the last key of its section.
        EXPECT_EQ(client.read(QStringLiteral("u.ini")),
                  QByteArray(again.encode(QStringLiteral("[版本]\r\n名称=听说\r\n新=值\r\n"))));
    }
}

// Files written on a Chinese Windows system are in code page 936: read as GB18030 and written
// back in it, so that the programs there still read them. UTF-8 files stay UTF-8.
TEST(IniFile, CodePage936FilesAreReadAndWrittenBackInGb18030)
{
    // If this Qt build cannot encode GB18030, the test stops here instead of comparing meaningless
    // bytes.
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    TempClient client;
    const QString before = QStringLiteral("; 升级程序设置\r\n[App]\r\nRunned=0\r\n[offline]\r\nupdDescribe=修正听力练习\r\n");
    client.write(QStringLiteral("ZvnCntUpd.exe.cfg"), gb.encode(before));
    const QString f = client.file(QStringLiteral("ZvnCntUpd.exe.cfg"));
    EXPECT_EQ(ini::readString(f, QStringLiteral("offline"), QStringLiteral("updDescribe"), QString()),
              QStringLiteral("修正听力练习"));

    // One write replaces a value in place. The next adds a section that is not in the file, which
    // lands at the end. The leading comment line must survive both.
    ASSERT_TRUE(ini::writeString(f, QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("2")));
    ASSERT_TRUE(ini::writeString(f, QStringLiteral("patch"), QStringLiteral("patch1"), QStringLiteral("补丁")));
    QStringEncoder again("GB18030");
    EXPECT_EQ(client.read(QStringLiteral("ZvnCntUpd.exe.cfg")),
              QByteArray(again.encode(QStringLiteral("; 升级程序设置\r\n[App]\r\nRunned=2\r\n[offline]\r\n"
                                                     "updDescribe=修正听力练习\r\n[patch]\r\npatch1=补丁\r\n"))));

    // Text whose GB18030 bytes would be valid UTF-8 (the bytes of a UTF-8 byte-order mark and a
    // "[" read as two Chinese characters) would read back as another text: it is written in
    // UTF-8 and reads back as written.
    client.write(QStringLiteral("odd.ini"), QByteArray("[c\xEF\xBB\xBF[update]\r\ncnt=\xE4\r\n"));
    // This file's bytes also form valid UTF-8, which is the case the comment above describes.
    const QString odd = client.file(QStringLiteral("odd.ini"));
    // `value(0)` gives an empty string if no section is found, so the comparison fails instead of
    // the test crashing.
    const QString section = ini::readSections(odd).value(0);
    EXPECT_EQ(section, QStringLiteral("c锘縖update"));
    // The section name read back is used for the write, so the pair checks that the name still
    // matches once the file has been rewritten.
    ASSERT_TRUE(ini::writeInteger(odd, section, QStringLiteral("cnt"), 42));
    EXPECT_EQ(ini::readInteger(odd, section, QStringLiteral("cnt"), -1), 42);

    // A UTF-8 file with Chinese text stays UTF-8.
    client.write(QStringLiteral("u8.ini"), QStringLiteral("[A]\r\nname=听说\r\n").toUtf8());
    // The new key goes at the end of section A, and the file stays UTF-8 because it was UTF-8
    // before.
    ASSERT_TRUE(ini::writeString(client.file(QStringLiteral("u8.ini")), QStringLiteral("A"), QStringLiteral("b"),
                                 QStringLiteral("训练")));
    EXPECT_EQ(client.read(QStringLiteral("u8.ini")), QStringLiteral("[A]\r\nname=听说\r\nb=训练\r\n").toUtf8());
}

TEST(IniFile, WritesKeepEveryOtherLine)
{
    // Whole-file bytes before and after one `writeString` call.
    struct WriteCase {
        const char *before;
        const char *section;
        const char *key;
        const char *value;
        const char *after;
    };
    // The section and key in the first case are in another case than the file's, so the lookup
    // ignores case but the written line keeps the file's spelling.
    const WriteCase cases[] = {
        // replaced in place, the file's own spelling of the key kept
        {"; note\r\n[App]\r\nRunned=0\r\nExeFile=KW.exe\r\n", "app", "RUNNED", "2",
         "; note\r\n[App]\r\nRunned=2\r\nExeFile=KW.exe\r\n"},
        // added at the end of its section, before the blank line that ends it
        {"[App]\r\na=1\r\n\r\n[log]\r\ndebug=1\r\n", "App", "Runned", "1",
         "[App]\r\na=1\r\nRunned=1\r\n\r\n[log]\r\ndebug=1\r\n"},
        // a new section at the end of the file
        {"[App]\r\na=1\r\n", "offline", "ForceUpd", "0", "[App]\r\na=1\r\n[offline]\r\nForceUpd=0\r\n"},
        // LF files come back with CR LF; comments and odd lines survive
        {"x\n[A]\n  b = 2 \n;c=3\n", "A", "b", "5", "x\r\n[A]\r\nb=5\r\n;c=3\r\n"},
        // a file without a final line break
        {"[A]\r\nb=2", "A", "c", "3", "[A]\r\nb=2\r\nc=3\r\n"},
        // UTF-8 byte-order mark kept
        {"\xEF\xBB\xBF[A]\r\nb=2\r\n", "A", "b", "中", "\xEF\xBB\xBF[A]\r\nb=中\r\n"},
    };
    // A fresh client for each case keeps one case's output from becoming the next case's input.
    for (const WriteCase &c : cases) {
        TempClient client;
        client.write(QStringLiteral("w.ini"), QByteArray(c.before));
        ASSERT_TRUE(ini::writeString(client.file(QStringLiteral("w.ini")), QString::fromUtf8(c.section),
                                     QString::fromUtf8(c.key), QString::fromUtf8(c.value)));
        // The input bytes are printed on failure, since the cases have no names.
        EXPECT_EQ(client.read(QStringLiteral("w.ini")), QByteArray(c.after)) << c.before;
    }
}

TEST(IniFile, WriteCreatesAMissingFileInTheAnsiCodePage)
{
    TempClient client;
    const QString f = client.file(QStringLiteral("update/updateNotes.cfg"));
    // Writing a placeholder creates the "update" folder, so the missing file is the only thing the
    // write has to create.
    client.write(QStringLiteral("update/.keep"), {});
    ASSERT_TRUE(ini::writeInteger(f, QStringLiteral("patch"), QStringLiteral("updatecnt"), 1));
    ASSERT_TRUE(ini::writeString(f, QStringLiteral("patch"), QStringLiteral("patch1"), QStringLiteral("补丁A")));
    // The first write creates the file with its section. The second appends to that section
    // instead of adding a second one.
    EXPECT_EQ(client.read(QStringLiteral("update/updateNotes.cfg")),
              QByteArray("[patch]\r\nupdatecnt=1\r\npatch1=补丁A\r\n"));
    // The read back uses another case for both the section and the key.
    EXPECT_EQ(ini::readInteger(f, QStringLiteral("PATCH"), QStringLiteral("UpdateCnt"), 0), 1);
}

TEST(IniFile, WriteToAReadOnlyFileFails)
{
    TempClient client;
    client.write(QStringLiteral("ro.ini"), "[A]\r\nb=1\r\n");
    // Only the owner's read bit is left, so opening the file for writing should fail.
    QFile::setPermissions(client.file(QStringLiteral("ro.ini")), QFileDevice::ReadOwner);
    EXPECT_FALSE(ini::writeString(client.file(QStringLiteral("ro.ini")), QStringLiteral("A"), QStringLiteral("b"),
                                  QStringLiteral("2")));
    // A failed write must leave the old bytes untouched.
    EXPECT_EQ(client.read(QStringLiteral("ro.ini")), QByteArray("[A]\r\nb=1\r\n"));
}

TEST(IniFile, SectionsAndKeysAreListedInFileOrder)
{
    TempClient client;
    // The blank line between the sections must not end the list of sections or add an entry to it.
    client.writeText(QStringLiteral("l.ini"), QStringLiteral("[copy]\ncnt=2\ncopy1=a-b\n\n[delete]\ncnt=0\n"));
    const QString f = client.file(QStringLiteral("l.ini"));
    EXPECT_EQ(ini::readSections(f), (QStringList{QStringLiteral("copy"), QStringLiteral("delete")}));
    // The section is asked for in capitals and still found. Keys come back as the file spells
    // them.
    EXPECT_EQ(ini::readSectionKeys(f, QStringLiteral("COPY")), (QStringList{QStringLiteral("cnt"), QStringLiteral("copy1")}));
}

// A Windows-style path, with backslashes and in any case, must reach the existing file on a
// case-sensitive file system.
TEST(IniFile, PathsAreFoundWithoutRegardToCase)
{
    TempClient client;
    client.writeText(QStringLiteral("Data/System.ini"), QStringLiteral("[version]\nDeployTime=201501010000\n"));
    EXPECT_EQ(ini::readString(client.file(QStringLiteral("data\\system.INI")), QStringLiteral("version"),
                              QStringLiteral("DeployTime"), QString()),
              QStringLiteral("201501010000"));
    ASSERT_TRUE(ini::writeString(client.file(QStringLiteral("DATA/system.ini")), QStringLiteral("version"),
                                 QStringLiteral("version"), QStringLiteral("2.0")));
    // The write went into the existing "Data" folder, not into a new "DATA" folder beside it.
    EXPECT_EQ(QDir(client.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Data")});
    // The appended line shows that the write used the file found through the differently cased
    // path.
    EXPECT_EQ(QString::fromUtf8(client.read(QStringLiteral("Data/System.ini"))),
              QStringLiteral("[version]\r\nDeployTime=201501010000\r\nversion=2.0\r\n"));
}
