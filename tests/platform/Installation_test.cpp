// The platform's notions for installing: launchers, well-known folders, the settings store,
// volumes, tree copies and read-only clearing, and opening as the invoking user.
#include "platform/Files.h"
#include "platform/Launchers.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/KnownFolders.h"
#include "platform/Text.h"
#include "platform/Volumes.h"
#include "tests/support/EnvironmentScope.h"
#include "tests/support/FakeSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zvntest::EnvironmentScope;

namespace {

// Creates any missing parent folders first, so a test can write at a nested path in one call. The
// ASSERT inside ends only this helper, because a gtest fatal assertion returns from the function
// it is in, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array both for a missing file and for an empty one, so callers compare contents
// rather than test for existence.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Launchers, ExecLineQuotedByTheDesktopEntryRules)
{
    // The expected rules: the argument is wrapped in double quotes. Inside, each double quote,
    // dollar sign, backtick and backslash gets a backslash in front, and each percent sign is
    // doubled. For example, "100%" becomes "100%%".
    EXPECT_EQ(platform::quoteExecArgument(QStringLiteral("/opt/KW/KW.exe")), QStringLiteral("\"/opt/KW/KW.exe\""));
    EXPECT_EQ(platform::quoteExecArgument(QStringLiteral("/a b/\"x\"/$y/`z`/\\/100%")),
              QStringLiteral("\"/a b/\\\"x\\\"/\\$y/\\`z\\`/\\\\/100%%\""));

    // The name holds a percent sign and non-ASCII text. It is expected on the Name line unchanged,
    // so the Exec quoting rules apply to Exec alone.
    platform::Launcher l;
    l.name = QStringLiteral("星衡 E澜语 100%");
    l.comment = l.name;
    // The literal holds one backslash before ".exe". The Exec line checked below expects four in
    // the written text: two from the Exec quoting, doubled again by the string escaping.
    l.target = QStringLiteral("/opt/my app/KW\\.exe");
    l.workingFolder = QStringLiteral("/opt/my app/");
    l.icon = QStringLiteral("/opt/my app/Logo.ico");
    // Each check below looks for a key with a newline on both sides, so every key must sit on its
    // own line.
    const QString text = platform::launcherText(l);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=星衡 E澜语 100%\n")));
    // The argument's "\" is escaped for the Exec rules, and that again for the string rules.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/my app/KW\\\\\\\\.exe\"\n"))) << qPrintable(text);
    // Path keeps its trailing slash and Icon keeps its spaces without quotes; only Exec is quoted.
    EXPECT_TRUE(text.contains(QStringLiteral("\nPath=/opt/my app/\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=/opt/my app/Logo.ico\n")));
}

// Each name here is empty, is "." or "..", or holds a slash, backslash or newline. Each is
// expected to fail both the name check and writeLauncher, and writeLauncher must give a reason.
TEST(Launchers, HostileNamesAreRefused)
{
    QTemporaryDir dir;
    platform::Launcher l;
    l.target = QStringLiteral("/opt/KW/KW.exe");
    // A name holding a path separator could place the file outside the given folder, as the
    // relative name aiming at an autostart folder shows.
    for (const char *name : {"", ".", "..", "../.config/autostart/x", "a/b", "a\\b", "x\ny"}) {
        SCOPED_TRACE(name);
        l.name = QString::fromUtf8(name);
        QString error;
        EXPECT_FALSE(platform::isUsableLauncherName(l.name));
        // The "desk" folder does not exist. A refused name must fail before anything is created,
        // which the empty-folder check after the loop confirms.
        EXPECT_FALSE(platform::writeLauncher(dir.path() + QStringLiteral("/desk"), l, true, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << "nothing written";
    // Dots inside a longer name are accepted, so the refusal of "." and ".." above is of those
    // whole names.
    EXPECT_TRUE(platform::isUsableLauncherName(QStringLiteral("星衡 E澜语 ...")));
}

TEST(Launchers, WrittenLaunchersPassTheValidator)
{
    // The test is skipped, not failed, when the validator tool cannot be found on the search path.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    QTemporaryDir dir;
    platform::Launcher l;
    l.name = QStringLiteral("星衡 E澜语 100%");
    l.comment = QStringLiteral("听说训练 \"客户端\"");
    l.target = QStringLiteral("/opt/my app/K$W`.exe");
    l.workingFolder = QStringLiteral("/opt/my app/");
    l.icon = QStringLiteral("/opt/my app/Logo.ico");
    // Writes once to each folder. A desktop launcher is expected to be executable and one under
    // applications not, as the isExecutable check against onDesktop shows.
    for (const bool onDesktop : {true, false}) {
        // Neither folder exists yet, so writeLauncher must create the folder it writes into.
        const QString folder = dir.path() + (onDesktop ? QStringLiteral("/桌面") : QStringLiteral("/applications"));
        ASSERT_TRUE(platform::writeLauncher(folder, l, onDesktop));
        const QString path = platform::launcherPath(folder, l.name);
        // launcherPath joins the folder and the name unchanged, spaces and percent sign included,
        // and adds ".desktop".
        EXPECT_EQ(path, folder + QStringLiteral("/星衡 E澜语 100%.desktop"));
        QProcess p;
        p.start(validator, {path});
        // Waits at most 30 seconds, so a validator that hangs fails the test instead of blocking
        // it.
        ASSERT_TRUE(p.waitForFinished(30000));
        // On failure, the validator's own output and errors are printed with the test's message.
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData() << p.readAllStandardError().constData();
        EXPECT_EQ(QFileInfo(path).isExecutable(), onDesktop);
    }
    // A second write replaces the launcher.
    l.comment = QStringLiteral("新");
    // Writing the same launcher again must succeed rather than fail because the file exists.
    ASSERT_TRUE(platform::writeLauncher(dir.path() + QStringLiteral("/applications"), l, false));
    EXPECT_TRUE(readFile(platform::launcherPath(dir.path() + QStringLiteral("/applications"), l.name))
                    .contains("\nComment=新\n"));
}

// desktopFolderFromUserDirs parses the text of a user-dirs.dirs file for a given home.
TEST(KnownFolders, DesktopFromUserDirsAndBaseDirectories)
{
    const QString home = QStringLiteral("/home/li");
    struct Case {
        const char *text;
        const char *desktop;
    };
    // Traces: "$HOME/桌面" becomes home plus "/桌面". Other keys and comment lines are ignored and an
    // absolute value is taken as it stands. A bare "$HOME" gives the home itself. An unquoted
    // relative value, or no entry at all, falls back to home plus "/Desktop".
    const Case cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "/home/li/桌面"},
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\nXDG_DESKTOP_DIR=\"/data/desk top\"\n", "/data/desk top"},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/home/li"},
        {"XDG_DESKTOP_DIR=relative\n", "/home/li/Desktop"},
        {"", "/home/li/Desktop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::desktopFolderFromUserDirs(QString::fromUtf8(c.text), home), QString::fromUtf8(c.desktop));
    }

    // The real system follows HOME and the XDG variables.
    QTemporaryDir dir;
    EnvironmentScope env;
    env.set("HOME", dir.path() + QStringLiteral("/home"));
    env.set("XDG_CONFIG_HOME", dir.path() + QStringLiteral("/cfg"));
    env.set("XDG_DATA_HOME", dir.path() + QStringLiteral("/data"));
    // XDG_CONFIG_DIRS names two folders; SystemAutostart is expected under the first of them.
    env.set("XDG_CONFIG_DIRS", dir.path() + QStringLiteral("/etc-xdg:/etc/xdg"));
    // The file is read from XDG_CONFIG_HOME, and its "$HOME" expands to the HOME set above, which
    // gives "<temp>/home/桌面".
    writeFile(dir.path() + QStringLiteral("/cfg/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    using platform::KnownFolder;
    EXPECT_EQ(platform::knownFolder(KnownFolder::Desktop), dir.path() + QStringLiteral("/home/桌面"));
    EXPECT_EQ(platform::knownFolder(KnownFolder::Applications), dir.path() + QStringLiteral("/data/applications"));
    EXPECT_EQ(platform::knownFolder(KnownFolder::SystemAutostart), dir.path() + QStringLiteral("/etc-xdg/autostart"));
    EXPECT_EQ(platform::knownFolder(KnownFolder::UserSettings), dir.path() + QStringLiteral("/cfg"));
    // Programs depends on privilege: "/opt" when running as administrator, otherwise the data
    // home.
    EXPECT_EQ(platform::knownFolder(KnownFolder::Programs),
              platform::runsAsAdministrator() ? QStringLiteral("/opt") : dir.path() + QStringLiteral("/data"));
}

TEST(SettingsStore, WrittenAndReadBackAndFailuresReported)
{
    QTemporaryDir dir;
    // From the expectations below, fakeKnownFolders places the machine-wide settings under
    // "etc-xdg" and the user's under "config" inside the temporary folder.
    zvntest::FakeSystem sys;
    sys.fakeKnownFolders(dir.path());
    QString error;
    ASSERT_TRUE(platform::writeSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("InstallDir"),
                                             QStringLiteral("/opt/星衡 KW"), &error)) << qPrintable(error);
    // The key is given here with forward slashes and a trailing slash, yet it reads the value
    // written with backslashes, so both separators lead to the same entry.
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE/Zorvan/KW/"), QStringLiteral("InstallDir")),
              QStringLiteral("/opt/星衡 KW"));
    // settingsStoreFile(true) names the machine-wide file, which is where the first write is
    // expected to land.
    EXPECT_TRUE(QFile::exists(platform::settingsStoreFile(true)));
    EXPECT_EQ(platform::settingsStoreFile(true), dir.path() + QStringLiteral("/etc-xdg/Zorvan/ZorvanClient.conf"));
    // An empty key and a value name holding a slash are both refused.
    EXPECT_FALSE(platform::writeSettingsValue(QString(), QStringLiteral("x"), QStringLiteral("1")));
    EXPECT_FALSE(platform::writeSettingsValue(QStringLiteral("a"), QStringLiteral("b/c"), QStringLiteral("1")));

    // The machine-wide file cannot be made (a file stands where its folder should be): the user's
    // file takes the value.
    writeFile(dir.path() + QStringLiteral("/blocked"), "x");
    // The fake's knownFolders map is changed in place, and the next call already sees the new
    // folder.
    sys.knownFolders[platform::KnownFolder::SystemSettings] = dir.path() + QStringLiteral("/blocked");
    ASSERT_TRUE(platform::writeSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("Version"),
                                             QStringLiteral("1.0")));
    EXPECT_TRUE(readFile(dir.path() + QStringLiteral("/config/Zorvan/ZorvanClient.conf")).contains("Version=1.0"));
    // Reading back finds the value in the user's file.
    EXPECT_EQ(platform::readSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("Version")),
              QStringLiteral("1.0"));

    // Neither can be written: a failure with its reason.
    sys.knownFolders[platform::KnownFolder::UserSettings] = dir.path() + QStringLiteral("/blocked");
    error.clear();
    EXPECT_FALSE(platform::writeSettingsValue(QStringLiteral("SOFTWARE\\Zorvan\\KW"), QStringLiteral("Other"),
                                              QStringLiteral("1"), &error));
    // The reason is expected to name the blocked path.
    EXPECT_TRUE(error.contains(QStringLiteral("blocked"))) << qPrintable(error);
}

// isReadOnlyOrOptical is true for the read-only flag, or for the iso9660 or udf type in either
// case, as "UDF" shows.
TEST(Volumes, OpticalAndReadOnlyVolumesAndTheRealOne)
{
    platform::VolumeInfo v;
    v.fileSystemType = QStringLiteral("ext4");
    EXPECT_FALSE(platform::isReadOnlyOrOptical(v));
    v.readOnly = true;
    EXPECT_TRUE(platform::isReadOnlyOrOptical(v));
    v.readOnly = false;
    for (const char *type : {"iso9660", "udf", "UDF"}) {
        v.fileSystemType = QLatin1String(type);
        EXPECT_TRUE(platform::isReadOnlyOrOptical(v)) << type;
    }

    // A folder that does not exist yet is measured on its nearest existing parent.
    QTemporaryDir dir;
    // volumeOf gives an empty result for a relative path, and a filled one for an absolute path,
    // whether or not it exists.
    const auto here = platform::volumeOf(dir.path());
    const auto below = platform::volumeOf(dir.path() + QStringLiteral("/not/yet/there"));
    ASSERT_TRUE(here && below);
    EXPECT_EQ(here->mountPoint, below->mountPoint);
    // The mount point always ends with a slash, so a root mount reads "/".
    EXPECT_TRUE(here->mountPoint.endsWith(QLatin1Char('/')));
    EXPECT_GT(here->totalBytes, 0);
    EXPECT_FALSE(platform::volumeOf(QStringLiteral("relative/path")));
}

// The source holds a file, a sub-folder, a link with an absolute target outside the tree, and a
// link with a relative target.
TEST(Trees, CopyKeepsLinksAsLinksAndRefusesItself)
{
    QTemporaryDir dir;
    const QString src = dir.path() + QStringLiteral("/src");
    writeFile(src + QStringLiteral("/a.txt"), "a");
    writeFile(src + QStringLiteral("/sub/b.txt"), "b");
    writeFile(dir.path() + QStringLiteral("/outside.txt"), "secret");
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/outside.txt"), src + QStringLiteral("/sub/out-link")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../a.txt"), src + QStringLiteral("/sub/rel-link")));

    // The parent "dst" does not exist, so copyEntry must create missing parent folders.
    const QString dst = dir.path() + QStringLiteral("/dst/deep");
    ASSERT_TRUE(platform::copyEntry(src, dst));
    EXPECT_EQ(readFile(dst + QStringLiteral("/sub/b.txt")), QByteArray("b"));
    EXPECT_EQ(platform::entryKind(dst + QStringLiteral("/sub/out-link")), platform::EntryKind::Link);
    // The link is copied as a link that still points at the original outside file; the file's
    // contents are not copied into the tree.
    EXPECT_EQ(QFileInfo(dst + QStringLiteral("/sub/out-link")).symLinkTarget(), dir.path() + QStringLiteral("/outside.txt"));
    // The relative text "../a.txt" is kept, so from "dst/deep/sub" it resolves to "dst/deep/a.txt"
    // inside the copy, not back into the source.
    EXPECT_EQ(QFile::symLinkTarget(dst + QStringLiteral("/sub/rel-link")), dst + QStringLiteral("/a.txt"));
    // Copied again over itself: replaced in place.
    EXPECT_TRUE(platform::copyEntry(src, dst));

    // A destination inside the source is refused before anything is made there.
    EXPECT_FALSE(platform::copyEntry(src, src + QStringLiteral("/sub/inner"))) << "a folder into itself";
    EXPECT_FALSE(QFileInfo::exists(src + QStringLiteral("/sub/inner")));
    // A missing source fails.
    EXPECT_FALSE(platform::copyEntry(src + QStringLiteral("/none"), dst + QStringLiteral("/none")));
    // ".." is resolved before comparing: "x/../sub" is "sub", inside dst. "dst2" is not inside
    // "dst", so the test is by whole path parts, not by a string prefix.
    EXPECT_TRUE(platform::isSameOrInside(dst + QStringLiteral("/x/../sub"), dst));
    EXPECT_FALSE(platform::isSameOrInside(dir.path() + QStringLiteral("/dst2"), dir.path() + QStringLiteral("/dst")));
    // Only a.txt, one byte, is counted; sub/b.txt, also one byte, is not, because files in
    // sub-folders are left out.
    EXPECT_EQ(platform::sizeOfFilesIn(src), 1) << "a.txt only: sub-folders and links add nothing";
}

// The copy of one file in a tree copy: exact paths, an existing read-only file replaced, the copy
// writable with its execute bits, and nothing but a regular file copied.
TEST(Trees, FileCopiedExactlyArrivesWritable)
{
    QTemporaryDir dir;
    const QString from = dir.path() + QStringLiteral("/run.sh");
    const QString to = dir.path() + QStringLiteral("/out/run.sh");
    writeFile(from, "#!/bin/sh\n");
    writeFile(to, "old");
    // The source has read and execute but no write. The old target is read-only, so it cannot
    // simply be written over in place.
    QFile::setPermissions(from, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(to, QFile::ReadOwner);

    ASSERT_TRUE(platform::copyFileExactly(from, to));
    EXPECT_EQ(readFile(to), QByteArray("#!/bin/sh\n"));
    // The copy must have owner read, write and execute: write is added and the source's execute is
    // kept.
    EXPECT_EQ(QFileInfo(to).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Hidden is included so that a leftover temporary dot-file would show up.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden), QStringList{"run.sh"})
        << "no temporary file left";

    EXPECT_FALSE(platform::copyFileExactly(from, dir.path() + QStringLiteral("/out"))) << "a folder is not replaced";
    EXPECT_FALSE(platform::copyFileExactly(dir.path() + QStringLiteral("/out"), to)) << "only regular files";
    // Only "run.sh" exists. copyFileExactly takes the path exactly as given, unlike resolvePath.
    EXPECT_FALSE(platform::copyFileExactly(dir.path() + QStringLiteral("/RUN.SH"), to)) << "no search without regard to case";

    // Exactly two entries come back, in the order "out" then "run.sh", each with its kind and with
    // no dot entries.
    const QList<platform::FolderEntry> entries = platform::folderEntriesWithKinds(dir.path());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("out"));
    EXPECT_EQ(entries[0].kind, platform::EntryKind::Folder);
    EXPECT_EQ(entries[1].name, QStringLiteral("run.sh"));
    EXPECT_EQ(entries[1].kind, platform::EntryKind::File);
}

TEST(Trees, ReadOnlyTreeMadeWritableWithExecuteBitsKept)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/tree");
    writeFile(root + QStringLiteral("/run.sh"), "#!/bin/sh\n");
    writeFile(root + QStringLiteral("/sub/data.txt"), "x");
    writeFile(dir.path() + QStringLiteral("/elsewhere.txt"), "x");
    const auto perms = [](const QString &p) { return QFileInfo(p).permissions(); };
    // run.sh gets read and execute for owner, group and others, and no write.
    QFile::setPermissions(root + QStringLiteral("/run.sh"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(root + QStringLiteral("/sub/data.txt"), QFile::ReadOwner);
    QFile::setPermissions(dir.path() + QStringLiteral("/elsewhere.txt"), QFile::ReadOwner);
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/elsewhere.txt"), root + QStringLiteral("/link")));
    // The sub-folder loses owner write, so its contents cannot be changed until the folder itself
    // is made writable.
    QFile::setPermissions(root + QStringLiteral("/sub"), QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_TRUE(platform::makeWritable(root, true));
    // Owner write is added. Every execute bit is kept, and group and other write are not added.
    // The User flags are Qt's flags for the current user, who owns the file here.
    EXPECT_EQ(perms(root + QStringLiteral("/run.sh")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    EXPECT_TRUE(perms(root + QStringLiteral("/sub/data.txt")) & QFile::WriteOwner);
    EXPECT_TRUE(perms(root + QStringLiteral("/sub")) & QFile::ExeOwner);
    EXPECT_TRUE(perms(root + QStringLiteral("/sub")) & QFile::WriteOwner);
    // The link's target is outside the tree and stays read-only.
    EXPECT_FALSE(perms(dir.path() + QStringLiteral("/elsewhere.txt")) & QFile::WriteOwner) << "links are not followed";
}

// fromAnsi reads the bytes as GB18030 when they are not valid UTF-8, and as UTF-8 when they are;
// plain ASCII comes out the same either way.
TEST(Text, CodePage936TextWithoutMarkIsReadWhenItIsNoUtf8)
{
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    const QString text = QStringLiteral("星衡E澜语 安装向导");
    EXPECT_EQ(platform::fromAnsi(gbk.encode(text)), text);
    EXPECT_EQ(platform::fromAnsi(text.toUtf8()), text);
    EXPECT_EQ(platform::fromAnsi("plain"), QStringLiteral("plain"));
}

TEST(Shell, OpensAsTheInvokingUserWhenRunThroughSudoOrPkexec)
{
    const QStringList command{QStringLiteral("xdg-open"), QStringLiteral("/opt/KW/license.html")};
    // Builds an environment that holds at most one variable; a null name gives an empty
    // environment.
    const auto env = [](const char *name, const char *value) {
        QProcessEnvironment e;
        if (name)
            e.insert(QLatin1String(name), QLatin1String(value));
        return e;
    };
    // The expected prefix runs the command as the named user through runuser, with "--" ending
    // runuser's own options.
    const QStringList asLi = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("li"),
                                         QStringLiteral("--")} + command;
    // The command is rewritten only when the uid is 0 and SUDO_USER names a user other than root.
    EXPECT_EQ(platform::commandForInvokingUser(command, 0, env("SUDO_USER", "li")), asLi);
    EXPECT_EQ(platform::commandForInvokingUser(command, 1000, env("SUDO_USER", "li")), command) << "not root";
    EXPECT_EQ(platform::commandForInvokingUser(command, 0, env(nullptr, nullptr)), command) << "root by itself";
    EXPECT_EQ(platform::commandForInvokingUser(command, 0, env("SUDO_USER", "root")), command);
    // PKEXEC_UID 0 means root, so nothing changes.
    EXPECT_EQ(platform::commandForInvokingUser(command, 0, env("PKEXEC_UID", "0")), command);
    // pkexec names the user by number: uid 0 is root, and the name of any other comes from the
    // user database.
    EXPECT_EQ(platform::commandForInvokingUser(command, 0, env("PKEXEC_UID", "notanumber")), command);
}

// What the uninstaller relies on: a rename that never replaces and never copies, private folders,
// and the program's own file in a faked program folder.
TEST(Removal, RenameNeverReplacesNorCopiesAndPrivateFoldersAreTheOwners)
{
    QTemporaryDir dir;
    writeFile(dir.path() + QStringLiteral("/a/KQD.db"), "answers");
    writeFile(dir.path() + QStringLiteral("/b/kqd.DB"), "other");
    // "b" holds "kqd.DB", which matches the new name without regard to case, so the rename is
    // refused.
    EXPECT_FALSE(platform::renameNoReplace(dir.path() + QStringLiteral("/a/KQD.db"), dir.path() + QStringLiteral("/b/KQD.db")))
        << "a name that matches without regard to case is there";
    // With a free name the rename succeeds, and the other file in "b" is left untouched.
    EXPECT_TRUE(platform::renameNoReplace(dir.path() + QStringLiteral("/a/KQD.db"), dir.path() + QStringLiteral("/b/held.db")));
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/b/held.db")), QByteArray("answers"));
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/b/kqd.DB")), QByteArray("other"));
    // On Linux "/dev/shm" is usually a tmpfs, a different filesystem from the temporary folder. If
    // it cannot be used, this part is skipped.
    QTemporaryDir other(QStringLiteral("/dev/shm/zvn-test-XXXXXX"));
    if (other.isValid()) {
        // A rename to another volume fails, and the source stays where it was.
        EXPECT_FALSE(platform::renameNoReplace(dir.path() + QStringLiteral("/b/held.db"), other.path() + QStringLiteral("/x")))
            << "another volume";
        EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/b/held.db")));
    }

    // createPrivateFolder makes a new folder named with the prefix under the given parent. The
    // folder has no group or other read or write permission. A second call gives a different name,
    // and a missing parent gives an empty string.
    const QString folder = platform::createPrivateFolder(dir.path() + QStringLiteral("/b"), QStringLiteral(".hold-"));
    ASSERT_TRUE(folder.startsWith(dir.path() + QStringLiteral("/b/.hold-")));
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_NE(platform::createPrivateFolder(dir.path() + QStringLiteral("/b"), QStringLiteral(".hold-")), folder);
    EXPECT_EQ(platform::createPrivateFolder(dir.path() + QStringLiteral("/none/deeper"), QStringLiteral("x")), QString());

    zvntest::FakeSystem sys;
    // After fakeProgramFolder, executableFile reports a path in that folder ending with this test
    // program's name.
    sys.fakeProgramFolder(dir.path() + QStringLiteral("/client"));
    EXPECT_TRUE(platform::executableFile().startsWith(dir.path() + QStringLiteral("/client/zvn_platform_tests")));
}
