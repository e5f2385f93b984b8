// Extraction of patch archives: the encryptions patch makers use, stored folders, overwriting,
// and refusal of damaged, wrongly keyed or unsafe archives without touching the destination.
#include "tests/support/RecordingUi.h"
#include "tests/support/ZipFixture.h"
#include "updater/core/Archive.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace zvntest;
using zvn::upd::fUnZipFile;

namespace {

const QByteArray kPassword = QByteArray(zvn::build::kArchivePassword);

QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(gen.bounded(256));
    return data;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path() + QLatin1Char('/');
        dest = root + QStringLiteral("update/");
        QDir().mkpath(dest);
        zvn::upd::resetUpdaterGlobals();
    }
    void TearDown() override { zvn::upd::resetUpdaterGlobals(); }

    QTemporaryDir tmp;
    QString root;
    QString dest;
};

// An archive made by the Info-ZIP program with -P (traditional encryption), as patch makers
// produce them: nested and empty stored folders come back, bytes are exact.
TEST_F(ArchiveTest, ExtractsInfoZipTraditionalArchiveWithStoredFolders)
{
    const QString src = root + QStringLiteral("src/");
    const QByteArray binary = randomBytes(300000, 7);
    const QByteArray text = QByteArray("[copy]\r\ncnt=1\r\ncopy1=a\\b.dll-c\\b.dll\r\n");
    ASSERT_TRUE(writeTestFile(src + QStringLiteral("patch1/UpdateList.lst"), text));
    ASSERT_TRUE(writeTestFile(src + QStringLiteral("patch1/a/b.dll"), binary));
    ASSERT_TRUE(writeTestFile(src + QStringLiteral("patch1/sql/升级.sql"), QByteArray("SELECT 1;\n")));
    ASSERT_TRUE(QDir().mkpath(src + QStringLiteral("patch1/empty/inner")));
    const QString archive = dest + QStringLiteral("patch1.zip");
    ASSERT_EQ(runInfoZip(src, archive, kPassword, {QStringLiteral("patch1")}), QString());

    int pumps = 0;
    bool pumpedElsewhere = false;
    QThread *const caller = QThread::currentThread();
    ASSERT_TRUE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest, [&] {
        ++pumps;
        pumpedElsewhere |= QThread::currentThread() != caller;
    }));

    EXPECT_EQ(readTestFile(dest + QStringLiteral("patch1/a/b.dll")), binary);
    EXPECT_EQ(readTestFile(dest + QStringLiteral("patch1/UpdateList.lst")), text);
    EXPECT_EQ(readTestFile(dest + QStringLiteral("patch1/sql/升级.sql")), QByteArray("SELECT 1;\n"));
    EXPECT_TRUE(QDir(dest + QStringLiteral("patch1/empty/inner")).exists());
    EXPECT_EQ(listTree(dest),
              (QStringList{"patch1.zip", "patch1/", "patch1/UpdateList.lst", "patch1/a/", "patch1/a/b.dll",
                           "patch1/empty/", "patch1/empty/inner/", "patch1/sql/", "patch1/sql/升级.sql"}));
    // The window is kept alive from the calling thread only: the workers never touch it.
    EXPECT_GE(pumps, 1);
    EXPECT_FALSE(pumpedElsewhere);
}

// WinZip AES archives, names written with "\" separators, and entries whose folders are not
// stored as entries of their own.
TEST_F(ArchiveTest, ExtractsAesArchiveWithBackslashNames)
{
    const QByteArray big = randomBytes(1 << 20, 11);
    const QString archive = dest + QStringLiteral("p2.zip");
    ASSERT_EQ(writeZip(archive,
                       {{QStringLiteral("p2\\bin\\tool.exe"), big},
                        {QStringLiteral("p2/UpdateList.lst"), QByteArray("[update]\r\n")},
                        {QStringLiteral("p2\\docs\\"), {}, true},
                        {QStringLiteral("p2\\deep\\er\\x.txt"), QByteArray("x")}},
                       ZipCrypt::Aes256, kPassword),
              QString());

    ASSERT_TRUE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest));
    EXPECT_EQ(readTestFile(dest + QStringLiteral("p2/bin/tool.exe")), big);
    EXPECT_EQ(readTestFile(dest + QStringLiteral("p2/deep/er/x.txt")), QByteArray("x"));
    EXPECT_TRUE(QDir(dest + QStringLiteral("p2/docs")).exists());
    EXPECT_FALSE(QFile::exists(dest + QStringLiteral("p2\\bin\\tool.exe")));
}

// Names as ZIP tools on Chinese Windows store them: code page 936 bytes without the UTF-8 flag
// (here an Info-ZIP archive of files whose names are those bytes), and names flagged UTF-8.
// Neither is read as code page 437.
TEST_F(ArchiveTest, NamesInCodePage936OrFlaggedUtf8AreReadAsChinese)
{
    const QString src = root + QStringLiteral("src/");
    QStringEncoder gb("GB18030");
    const QByteArray folder = gb.encode(QStringLiteral("中文"));
    const QByteArray file = gb.encode(QStringLiteral("升级说明.txt"));
    ASSERT_TRUE(writeTestFileNamedInBytes(src, "cp936/" + folder + '/' + file, QByteArray("gb")));
    ASSERT_TRUE(writeTestFileNamedInBytes(src, "cp936/" + gb.encode(QStringLiteral("数据.sql")), QByteArray("sql")));
    const QString infoZip = root + QStringLiteral("cp936.zip");
    ASSERT_EQ(runInfoZip(src, infoZip, kPassword, {QStringLiteral("cp936")}), QString());

    ASSERT_TRUE(fUnZipFile(infoZip, QString::fromLatin1(kPassword), dest));
    EXPECT_EQ(readTestFile(dest + QStringLiteral("cp936/中文/升级说明.txt")), QByteArray("gb"));
    EXPECT_EQ(readTestFile(dest + QStringLiteral("cp936/数据.sql")), QByteArray("sql"));
    EXPECT_EQ(listTree(dest + QStringLiteral("cp936")),
              (QStringList{QStringLiteral("中文/"), QStringLiteral("中文/升级说明.txt"), QStringLiteral("数据.sql")}));

    const QString flagged = root + QStringLiteral("utf8.zip");
    ASSERT_EQ(writeZip(flagged, {{QStringLiteral("utf8/听说/训练.dll"), QByteArray("u8")}}, ZipCrypt::TradPkware, kPassword),
              QString());
    ASSERT_TRUE(fUnZipFile(flagged, QString::fromLatin1(kPassword), dest));
    EXPECT_EQ(readTestFile(dest + QStringLiteral("utf8/听说/训练.dll")), QByteArray("u8"));
}

// Many entries, unpacked by several workers at once: every byte lands under its own name and
// no staged file is left.
TEST_F(ArchiveTest, ManyEntriesUnpackExactly)
{
    QList<ZipItem> items;
    for (int i = 0; i < 300; ++i)
        items.append({QStringLiteral("m/d%1/f%2.bin").arg(i % 7).arg(i), randomBytes(100 + 997 * (i % 11), quint32(i))});
    items.append({QStringLiteral("m/big.bin"), randomBytes(3 << 20, 99)});
    const QString archive = root + QStringLiteral("m.zip");
    ASSERT_EQ(writeZip(archive, items, ZipCrypt::TradPkware, kPassword), QString());

    ASSERT_TRUE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest));
    for (const ZipItem &item : items)
        ASSERT_EQ(readTestFile(dest + item.name), item.data) << qPrintable(item.name);
    EXPECT_TRUE(listTree(dest).filter(QStringLiteral("zvnpart")).isEmpty());
}

// Existing files are replaced whole (a longer old file leaves no tail), read-only ones too,
// and a destination folder that does not exist yet is created.
TEST_F(ArchiveTest, OverwritesExistingFilesAndCreatesDestination)
{
    const QString target = dest + QStringLiteral("p/data.bin");
    ASSERT_TRUE(writeTestFile(target, QByteArray(5000, 'o')));
    QFile::setPermissions(target, QFileDevice::ReadOwner);
    const QString archive = root + QStringLiteral("p.zip");
    ASSERT_EQ(writeZip(archive, {{QStringLiteral("p/data.bin"), QByteArray("new")}}, ZipCrypt::TradPkware, kPassword),
              QString());

    ASSERT_TRUE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest));
    EXPECT_EQ(readTestFile(target), QByteArray("new"));

    const QString fresh = root + QStringLiteral("not/yet/there");
    ASSERT_TRUE(fUnZipFile(archive, QString::fromLatin1(kPassword), fresh));
    EXPECT_EQ(readTestFile(fresh + QStringLiteral("/p/data.bin")), QByteArray("new"));
}

// A wrong password fails for both encryptions; nothing lands under a real name and no
// temporary file is left behind; an older file of the same name keeps its content.
TEST_F(ArchiveTest, WrongPasswordFailsAndLeavesNothing)
{
    for (ZipCrypt crypt : {ZipCrypt::TradPkware, ZipCrypt::Aes256}) {
        SCOPED_TRACE(crypt == ZipCrypt::Aes256 ? "AES" : "traditional");
        QDir(dest).removeRecursively();
        ASSERT_TRUE(writeTestFile(dest + QStringLiteral("p/keep.txt"), QByteArray("old")));
        const QString archive = root + QStringLiteral("p.zip");
        ASSERT_EQ(writeZip(archive,
                           {{QStringLiteral("p/a.txt"), randomBytes(70000, 3)},
                            {QStringLiteral("p/keep.txt"), QByteArray("new")}},
                           crypt, kPassword),
                  QString());

        EXPECT_FALSE(fUnZipFile(archive, QStringLiteral("wrong"), dest));
        EXPECT_FALSE(fUnZipFile(archive, QString(), dest));
        EXPECT_EQ(listTree(dest), (QStringList{"p/", "p/keep.txt"}));
        EXPECT_EQ(readTestFile(dest + QStringLiteral("p/keep.txt")), QByteArray("old"));
    }
}

// Damaged entry data (caught by the CRC once the entry has been read) fails the extraction;
// the sound entry before it is not written under its real name either.
TEST_F(ArchiveTest, CorruptEntryFailsWithoutPartialFiles)
{
    const QString archive = root + QStringLiteral("p.zip");
    const QByteArray marker = QByteArray(4096, 'M');
    ASSERT_EQ(writeZip(archive,
                       {{QStringLiteral("p/first.txt"), QByteArray("first")},
                        {QStringLiteral("p/second.bin"), marker}},
                       ZipCrypt::None, {}, /*store=*/true),
              QString());
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf(marker);
    ASSERT_GE(at, 0);
    bytes[at + 2000] = 'X';
    f.seek(0);
    f.write(bytes);
    f.close();

    EXPECT_FALSE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest));
    EXPECT_EQ(listTree(dest), QStringList{"p/"});
}

TEST_F(ArchiveTest, NotAnArchiveOrMissingFails)
{
    const QString notZip = root + QStringLiteral("patch.zip");
    ASSERT_TRUE(writeTestFile(notZip, QByteArray("this is not a zip archive at all\r\n").repeated(50)));
    EXPECT_FALSE(fUnZipFile(notZip, QString::fromLatin1(kPassword), dest));
    EXPECT_FALSE(fUnZipFile(root + QStringLiteral("missing.zip"), QString::fromLatin1(kPassword), dest));
    ASSERT_TRUE(writeTestFile(notZip, QByteArray()));
    EXPECT_FALSE(fUnZipFile(notZip, QString::fromLatin1(kPassword), dest));
    EXPECT_TRUE(listTree(dest).isEmpty());
}

// An entry whose name leaves the destination refuses the whole archive before anything is
// written, even when sound entries come first.
TEST_F(ArchiveTest, UnsafeEntryNamesRefuseTheArchive)
{
    const QStringList unsafe = {
        QStringLiteral("../evil.txt"),       QStringLiteral("p/../../evil.txt"),
        QStringLiteral("..\\evil.txt"),      QStringLiteral("p\\..\\..\\evil.txt"),
        QStringLiteral("/tmp/evil.txt"),     QStringLiteral("\\evil.txt"),
        QStringLiteral("C:/evil.txt"),       QStringLiteral("c:evil.txt"),
        QStringLiteral("D:\\evil.txt"),      QStringLiteral("//server/share/evil.txt"),
        QStringLiteral(".."),                QStringLiteral("p/.."),
    };
    for (const QString &name : unsafe) {
        SCOPED_TRACE(name.toStdString());
        QDir(root).removeRecursively();
        QDir().mkpath(dest);
        const QString archive = root + QStringLiteral("p.zip");
        ASSERT_EQ(writeZip(archive,
                           {{QStringLiteral("p/"), {}, true},
                            {QStringLiteral("p/good.txt"), QByteArray("good")},
                            {name, QByteArray("evil")}},
                           ZipCrypt::TradPkware, kPassword),
                  QString());

        EXPECT_FALSE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest));
        EXPECT_TRUE(listTree(dest).isEmpty()) << listTree(dest).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(listTree(root), (QStringList{"p.zip", "update/"}));
    }
}

// Names that only look odd but stay inside are accepted: "." components, doubled separators,
// a colon that is not a drive, dots inside names.
TEST_F(ArchiveTest, HarmlessOddNamesStayInside)
{
    const QString archive = root + QStringLiteral("p.zip");
    ASSERT_EQ(writeZip(archive,
                       {{QStringLiteral("./p//a.txt"), QByteArray("a")},
                        {QStringLiteral("p/..hidden..txt"), QByteArray("h")},
                        {QStringLiteral("p/x/./y:z.txt"), QByteArray("c")}},
                       ZipCrypt::TradPkware, kPassword),
              QString());
    ASSERT_TRUE(fUnZipFile(archive, QString::fromLatin1(kPassword), dest));
    EXPECT_EQ(listTree(dest), (QStringList{"p/", "p/..hidden..txt", "p/a.txt", "p/x/", "p/x/y:z.txt"}));
}

}  // namespace
