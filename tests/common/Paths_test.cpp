/*
 * Tests the path helpers by calling them directly on literal inputs: splitting a path into file
 * name and folder, checking that a relative path stays inside a folder, trimming and joining, and
 * removing or creating folders on disk. The disk test builds its tree under a QTemporaryDir. Both
 * the tree it deletes and the folder a link points at lie inside that directory, so the run never
 * touches anything outside it.
 */
#include "common/Paths.h"
#include "tests/support/ZipFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zvn;

TEST(Paths, FileNameAndFolderParts)
{
    // Either kind of separator ends the folder part, so a backslash path splits the same way as a
    // slash path.
    EXPECT_EQ(fileNamePart(QStringLiteral("/c/client/update/p1.zip")), QStringLiteral("p1.zip"));
    EXPECT_EQ(fileNamePart(QStringLiteral("sub\\p1.zip")), QStringLiteral("p1.zip"));
    EXPECT_EQ(fileNamePart(QStringLiteral("p1.zip")), QStringLiteral("p1.zip"));
    // A path that ends in a separator has an empty file name rather than its last folder's name.
    EXPECT_EQ(fileNamePart(QStringLiteral("/c/folder/")), QString());
    // The folder part keeps its trailing separator, so folder part plus file name gives back the
    // whole path.
    EXPECT_EQ(folderPart(QStringLiteral("/c/client/update/p1.zip")), QStringLiteral("/c/client/update/"));
    EXPECT_EQ(folderPart(QStringLiteral("a\\b.dll")), QStringLiteral("a\\"));
    EXPECT_EQ(folderPart(QStringLiteral("p1.zip")), QString());
}

// The one check of a path meant to stay inside a folder: what it keeps, how it normalises, and
// everything that would leave the folder.
TEST(Paths, RelativeInside)
{
    // A table of inputs and expected results; a null result means the path must be refused.
    struct Case {
        const char *relative;
        const char *result;  // nullptr: refused
    };
    const Case cases[] = {
        {"a/b.dll", "a/b.dll"},
        {"a\\b.dll", "a/b.dll"},
        {"a//./b.dll", "a/b.dll"},
        {"a/../a/b.dll", "a/b.dll"},
        {"folder/", "folder"},
        {"升级/脚本.sql", "升级/脚本.sql"},
        {"", nullptr},
        {".", nullptr},
        {"a/..", nullptr},
        {"..", nullptr},
        {"../x", nullptr},
        {"a/../../x", nullptr},
        {"..\\x", nullptr},
        {"/etc/passwd", nullptr},
        {"\\x", nullptr},
        {"//server/share/x", nullptr},
        {"C:x", nullptr},
        {"c:\\windows\\x", nullptr},
        {"./C:x", nullptr},        // drive-qualified once "." and ".." are worked out
        {"a/../D:\\x", nullptr},
        {"a/C:x", "a/C:x"},        // a colon further in is a name like any other
        {"]:x", "]:x"},
    };
    // On a refusal, the failure message also prints whatever was returned, so a path that wrongly
    // passed shows up in the output.
    for (const Case &c : cases) {
        const std::optional<QString> inside = relativeInside(QString::fromUtf8(c.relative));
        if (c.result)
            EXPECT_EQ(inside, std::optional<QString>(QString::fromUtf8(c.result))) << c.relative;
        else
            EXPECT_FALSE(inside.has_value()) << c.relative << " -> " << inside.value_or(QString()).toStdString();
    }
    // The NUL is added with QChar(0) because a C string literal in the table would end at it.
    EXPECT_FALSE(relativeInside(QStringLiteral("a") + QChar(0) + QStringLiteral("b")).has_value()) << "a NUL";
}

TEST(Paths, TrimmingAndJoining)
{
    // Exactly one leading separator of either kind is removed and the rest is kept as it is, as
    // the "//a" case shows.
    EXPECT_EQ(fTrimPathHead(QStringLiteral("\\a\\b")), QStringLiteral("a\\b"));
    EXPECT_EQ(fTrimPathHead(QStringLiteral("/a")), QStringLiteral("a"));
    EXPECT_EQ(fTrimPathHead(QStringLiteral("//a")), QStringLiteral("/a")) << "only one";
    EXPECT_EQ(fTrimPathHead(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(fTrimPathHead(QString()), QString());

    struct Case {
        const char *folder, *relative, *joined;
    };
    // Both parts end up with forward slashes and a single separator between them. Only one leading
    // separator of the relative part is dropped, so "\\\\x.ini" (two backslashes) keeps one and
    // gives "//". An empty relative part returns the folder with its trailing slash.
    const Case cases[] = {
        {"/c/client/", "data\\x.ini", "/c/client/data/x.ini"},
        {"/c/client", "data/x.ini", "/c/client/data/x.ini"},
        {"\\c\\client\\", "\\data\\x.ini", "/c/client/data/x.ini"},
        {"/c/client/", "\\\\x.ini", "/c/client//x.ini"},
        {"/c/client/", "", "/c/client/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fJoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.relative)), QString::fromUtf8(c.joined))
            << c.folder << " + " << c.relative;
}

TEST(Paths, DeleteDirectoryRemovesTheTreeButNotWhatLinksPointTo)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/patch/");
    const QString outside = dir.path() + QStringLiteral("/keep/");
    ASSERT_TRUE(zvntest::writeTestFile(root + QStringLiteral("a/b/c.txt"), "c"));
    ASSERT_TRUE(zvntest::writeTestFile(root + QStringLiteral(".hidden"), "h"));
    ASSERT_TRUE(zvntest::writeTestFile(outside + QStringLiteral("precious.txt"), "p"));
    QDir().mkpath(root + QStringLiteral("empty"));
    // The link inside the tree points at a folder outside it; deleting the tree must remove the
    // link and leave the target's file intact.
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("a/linked")));

    // The path is passed without its trailing slash to show that this form is accepted too.
    EXPECT_TRUE(fDeleteDirectory(root.chopped(1)));  // without the trailing "/"
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(zvntest::readTestFile(outside + QStringLiteral("precious.txt")), QByteArray("p"));
    // Deleting a folder that is already gone still reports success.
    EXPECT_TRUE(fDeleteDirectory(root)) << "a missing folder counts as removed";

    // Only the folders on the way to the file are made; the file itself is not created.
    pForceFileDir(dir.path() + QStringLiteral("/x/y/file.txt"));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/x/y")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/x/y/file.txt")));
}
