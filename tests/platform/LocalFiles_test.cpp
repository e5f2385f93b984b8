// Local files opened for one read without ever blocking, drive letters, and the user's download
// and cache folders.
#include "platform/LocalFiles.h"
#include "platform/KnownFolders.h"
#include "tests/support/EnvironmentScope.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::OpenedEntry;

// openEntry resolves the path without regard to case. It gives the kind, and an opened file only
// for a regular file; a FIFO comes back as Other with no file.
TEST(LocalFiles, EntriesAreOpenedWithoutBlockingAndTold)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    file.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // A named pipe with no writer. A plain blocking open for reading would wait until some writer
    // opens it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    OpenedEntry regular = platform::openEntry(dir.filePath(QStringLiteral("A.TXT")));
    ASSERT_EQ(regular.kind, OpenedEntry::Kind::File) << "a path is resolved without regard to case";
    EXPECT_EQ(regular.file->readAll(), QByteArray("abc"));
    EXPECT_EQ(platform::openEntry(dir.path()).kind, OpenedEntry::Kind::Folder);
    EXPECT_EQ(platform::openEntry(dir.filePath(QStringLiteral("none"))).kind, OpenedEntry::Kind::Missing);
    QElapsedTimer clock;
    clock.start();
    const OpenedEntry pipe = platform::openEntry(fifo);
    EXPECT_EQ(pipe.kind, OpenedEntry::Kind::Other);
    EXPECT_FALSE(pipe.file);
    // The one-second bound shows the FIFO was not opened in a way that waits for a writer.
    EXPECT_LT(clock.elapsed(), 1000) << "a FIFO without a writer never holds the caller";

    QString reason;
    // readRegularFile gives the bytes, or an empty result with the system's error text: "No such
    // file or directory" for a missing path, and "Is a directory" for a folder.
    EXPECT_EQ(platform::readRegularFile(dir.filePath(QStringLiteral("a.txt")), reason), QByteArray("abc"));
    EXPECT_FALSE(platform::readRegularFile(dir.filePath(QStringLiteral("none")), reason));
    EXPECT_EQ(reason, QStringLiteral("No such file or directory"));
    EXPECT_FALSE(platform::readRegularFile(dir.path(), reason));
    EXPECT_EQ(reason, QStringLiteral("Is a directory"));
}

TEST(LocalFiles, DriveLetters)
{
    // Drive letter c maps to "/" in either case; any other letter gives an empty string.
    EXPECT_EQ(platform::driveRoot(QLatin1Char('c')), QStringLiteral("/"));
    EXPECT_EQ(platform::driveRoot(QLatin1Char('C')), QStringLiteral("/"));
    EXPECT_EQ(platform::driveRoot(QLatin1Char('d')), QString());
}

// Downloads comes from user-dirs.dirs with HOME expanded. UserCache comes from XDG_CACHE_HOME, or
// from HOME plus "/.cache" when that variable is unset.
TEST(KnownFolders, DownloadsAndCacheOfTheUser)
{
    QTemporaryDir dir;
    zvntest::EnvironmentScope env;
    env.set("HOME", dir.path());
    env.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")));
    env.set("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")));
    QDir().mkpath(dir.filePath(QStringLiteral("cfg")));
    QFile dirs(dir.filePath(QStringLiteral("cfg/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n");
    dirs.close();
    using platform::KnownFolder;
    EXPECT_EQ(platform::knownFolder(KnownFolder::Downloads), dir.filePath(QStringLiteral("下载")));
    EXPECT_EQ(platform::knownFolder(KnownFolder::UserCache), dir.filePath(QStringLiteral("cache")));
    env.unset("XDG_CACHE_HOME");
    EXPECT_EQ(platform::knownFolder(KnownFolder::UserCache), dir.filePath(QStringLiteral(".cache")));
}
