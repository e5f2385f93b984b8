/*
 * Tests the platform layer's file helpers, text encodings, clock, connection probe and shell
 * opening, mostly inside a temporary client folder from TempClient. That folder's path ends with a
 * slash, so names are appended directly, and it becomes the executable folder. File paths given to
 * the helpers may differ in case from the disk and use backslashes; the tests expect them resolved
 * to the entries on disk. FakeSystem objects nest: an inner fake answers only what it fakes and
 * leaves the rest to the outer one, and the real system returns once all have ended.
 */
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NetworkProbe.h"
#include "platform/Shell.h"
#include "platform/System.h"
#include "platform/Text.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <gtest/gtest.h>

TEST(Platform, PathsResolveWithoutRegardToCase)
{
    TempClient client;
    client.write(QStringLiteral("Data/Sub/File.TXT"), "x");
    const QString base = client.path();
    // Backslashes become slashes, and each part takes the case found on disk.
    EXPECT_EQ(platform::resolvePath(base + QStringLiteral("data\\sub\\file.txt")), base + QStringLiteral("Data/Sub/File.TXT"));
    // a missing tail keeps the case given after the last existing folder
    EXPECT_EQ(platform::resolvePath(base + QStringLiteral("DATA/new/Name.ini")), base + QStringLiteral("Data/new/Name.ini"));
    EXPECT_TRUE(platform::fileExists(base + QStringLiteral("DATA/SUB/file.txt")));
    EXPECT_TRUE(platform::folderExists(base + QStringLiteral("data/sub/")));
    EXPECT_EQ(platform::fileSize(base + QStringLiteral("data/sub/file.txt")), 1);
    EXPECT_EQ(platform::fileSize(base + QStringLiteral("data/sub/none.txt")), -1);
}

TEST(Platform, CopyMoveDeleteAndFolders)
{
    TempClient client;
    const QString base = client.path();
    client.write(QStringLiteral("a.txt"), "new");
    client.write(QStringLiteral("B.txt"), "old");
    // Without overwrite the copy fails, because "B.txt" already exists under another case.
    EXPECT_FALSE(platform::copyFile(base + QStringLiteral("a.txt"), base + QStringLiteral("b.txt"), false));
    EXPECT_TRUE(platform::copyFile(base + QStringLiteral("a.txt"), base + QStringLiteral("b.txt"), true));
    EXPECT_EQ(client.read(QStringLiteral("B.txt")), QByteArray("new")) << "an existing file of another case is replaced";
    EXPECT_FALSE(platform::copyFile(base + QStringLiteral("none"), base + QStringLiteral("c.txt"), true));

    EXPECT_TRUE(platform::createFolders(base + QStringLiteral("x/y/z")));
    // The source is given as "A.TXT" and resolves to "a.txt"; the missing folders were made just
    // before.
    EXPECT_TRUE(platform::moveFile(base + QStringLiteral("A.TXT"), base + QStringLiteral("x/y/z/a.txt")));
    EXPECT_FALSE(client.exists(QStringLiteral("a.txt")));
    EXPECT_EQ(client.read(QStringLiteral("x/y/z/a.txt")), QByteArray("new"));
    EXPECT_FALSE(platform::moveFile(base + QStringLiteral("gone"), base + QStringLiteral("x/gone")));

    EXPECT_TRUE(platform::deleteFile(base + QStringLiteral("X/Y/Z/A.txt")));
    // The second delete fails because the file is already gone.
    EXPECT_FALSE(platform::deleteFile(base + QStringLiteral("x/y/z/a.txt")));
    EXPECT_TRUE(platform::removeFolder(base + QStringLiteral("x/y/z")));
    // Only "z" was removed, so "x" lists just "y", by name alone.
    EXPECT_EQ(platform::folderEntries(base + QStringLiteral("x")), QStringList{QStringLiteral("y")});
}

TEST(Platform, AppendAndAtomicWrite)
{
    TempClient client;
    const QString f = client.file(QStringLiteral("log.txt"));
    // The first append creates the file.
    EXPECT_TRUE(platform::appendToFile(f, "a"));
    EXPECT_TRUE(platform::appendToFile(f, "b"));
    EXPECT_EQ(client.read(QStringLiteral("log.txt")), QByteArray("ab"));
    // The whole content is replaced, so "ab" becomes "c".
    EXPECT_TRUE(platform::writeFileAtomically(f, "c"));
    EXPECT_EQ(*platform::readFile(f), QByteArray("c"));
    // readFile gives an empty optional for a missing file.
    EXPECT_FALSE(platform::readFile(client.file(QStringLiteral("none"))).has_value());
}

TEST(Platform, AnsiCodePageIsUtf8AndReadsChineseWindowsBytesAsGb18030)
{
    EXPECT_EQ(platform::toAnsi(QStringLiteral("星衡")), QByteArray("星衡")) << "new text is UTF-8";
    struct Case {
        const char *name;
        QByteArray bytes;
        platform::AnsiEncoding encoding;
        QString text;
    };
    // ansiEncodingOf picks Utf8 for valid UTF-8, including ASCII and empty input, and Gb18030
    // otherwise; fromAnsi decodes with the encoding it picks.
    const QList<Case> cases = {
        {"UTF-8", QByteArray("E澜语"), platform::AnsiEncoding::Utf8, QStringLiteral("E澜语")},
        {"plain ASCII", QByteArray("copy1=a\\b.dll"), platform::AnsiEncoding::Utf8, QStringLiteral("copy1=a\\b.dll")},
        {"code page 936", QByteArray("\xd6\xd0\xce\xc4\\\xc9\xfd\xbc\xb6.sql"), platform::AnsiEncoding::Gb18030,
         QStringLiteral("中文\\升级.sql")},
        {"empty", QByteArray(), platform::AnsiEncoding::Utf8, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ansiEncodingOf(c.bytes), c.encoding);
        EXPECT_EQ(platform::fromAnsi(c.bytes), c.text);
    }
    const QString chinese = QStringLiteral("[offline]\r\nupdDescribe=修正听力练习\r\n");
    // GB18030 bytes of Chinese text differ from UTF-8 and are detected and decoded back to the
    // same text.
    const QByteArray gb = platform::encodeAnsi(chinese, platform::AnsiEncoding::Gb18030);
    EXPECT_NE(gb, chinese.toUtf8());
    EXPECT_EQ(platform::ansiEncodingOf(gb), platform::AnsiEncoding::Gb18030);
    EXPECT_EQ(platform::decodeAnsi(gb, platform::AnsiEncoding::Gb18030), chinese);
}

TEST(Platform, ExecutableFolderHasATrailingSlash)
{
    EXPECT_TRUE(platform::executableFolder().endsWith(QLatin1Char('/')));
    TempClient client;
    EXPECT_EQ(platform::executableFolder(), client.path());
}

TEST(Platform, ConnectionCheckUsesTheUrlsPort)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/down/").arg(server.serverPort());
    // checkConnection reaches the port named in the URL within the timeout in milliseconds. After
    // the server closes, the same port fails, and text that is not a URL fails too.
    EXPECT_TRUE(platform::checkConnection(url, 2000));
    const quint16 port = server.serverPort();
    server.close();
    EXPECT_FALSE(platform::checkConnection(QStringLiteral("http://127.0.0.1:%1/").arg(port), 2000));
    EXPECT_FALSE(platform::checkConnection(QStringLiteral("not a url"), 2000));
}

TEST(Platform, AnInstalledSystemIsUsedUntilItEnds)
{
    platform::System *real = &platform::system();
    {
        zvntest::FakeSystem outer;
        outer.fakeShell().fakeProgramFolder(QStringLiteral("/outer"));
        {
            zvntest::FakeSystem inner;
            inner.fakeClock(QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
            // The inner fake fakes only the clock, so shellOpen is recorded by the outer fake in
            // its opened list.
            EXPECT_TRUE(platform::shellOpen(QStringLiteral("http://127.0.0.1:1/x")));
            EXPECT_EQ(platform::executableFolder(), QStringLiteral("/outer/")) << "the outer fake still answers";
            EXPECT_EQ(platform::now(), QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
        }
        EXPECT_EQ(outer.opened, QStringList{QStringLiteral("http://127.0.0.1:1/x")});
        EXPECT_EQ(&platform::system(), &outer);
    }
    EXPECT_EQ(&platform::system(), real);
}

TEST(Platform, TickCountAdvances)
{
    const quint32 a = platform::tickCount();
    platform::sleepMs(20);
    const quint32 b = platform::tickCount();
    // Unsigned subtraction stays right across wraparound: with a = 0xFFFFFFF0 and b = 0x10, b - a
    // is 0x20, or 32. The 15 ms bound allows for a coarse tick below the 20 ms slept.
    EXPECT_GE(quint32(b - a), 15u);
}

TEST(Platform, ShellOpenStartsAProgramFileThatLacksTheExecutePermission)
{
    TempClient client;
    // as a program arrives from a patch archive: no execute permission
    client.write(QStringLiteral("Prog.exe"), "#!/bin/sh\necho started > \"$(dirname \"$0\")/marker\"\n");
    QFile::setPermissions(client.file(QStringLiteral("Prog.exe")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The lower-case name resolves to "Prog.exe", and shellOpen is expected to add the execute
    // permission checked below.
    ASSERT_TRUE(platform::shellOpen(client.file(QStringLiteral("prog.EXE"))));
    // Polls for at most 100 × 20 ms, or 2 seconds.
    for (int i = 0; i < 100 && !client.exists(QStringLiteral("marker")); ++i)
        platform::sleepMs(20);
    EXPECT_EQ(client.read(QStringLiteral("marker")), QByteArray("started\n"));
    EXPECT_TRUE(QFileInfo(client.file(QStringLiteral("Prog.exe"))).isExecutable());
    EXPECT_FALSE(platform::shellOpen(client.file(QStringLiteral("missing.exe"))));
}

// A started program must not depend on the caller's streams: a program that inherited a pipe
// would be ended by its next message once the reader of that pipe is gone.
TEST(Platform, ShellOpenGivesTheProgramNoneOfTheCallersStreams)
{
    TempClient client;
    // The script records what its descriptors 0 to 2 point to. It writes a temporary file and then
    // renames it, so the test never reads a half-written result.
    client.write(QStringLiteral("Prog.exe"),
                 "#!/bin/sh\nd=\"$(dirname \"$0\")\"\n"
                 "s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                 "echo \"$s\" > \"$d/streams.tmp\"\n"
                 "mv \"$d/streams.tmp\" \"$d/streams\"\n");
    ASSERT_TRUE(platform::shellOpen(client.file(QStringLiteral("Prog.exe"))));
    // Polls for at most 250 × 20 ms, or 5 seconds.
    for (int i = 0; i < 250 && !client.exists(QStringLiteral("streams")); ++i)
        platform::sleepMs(20);
    EXPECT_EQ(client.read(QStringLiteral("streams")), QByteArray("/dev/null\n/dev/null\n/dev/null\n"));
}
