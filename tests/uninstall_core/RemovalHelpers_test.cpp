// The uninstaller's helpers: which names and entries they accept, the places they remove
// launchers from, and what they leave alone.
#include "platform/Launchers.h"
#include "uninstall/core/RemovalHelpers.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempClient.h"
#include "tests/support/TreeSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zvn::uninstall;

namespace {

// Sets (or, with a null value, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    // m_had is taken before any change, so the destructor can tell an unset variable from one set
    // to an empty value.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        // A null value means "unset"; an empty non-null value sets the variable to empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restores exactly the earlier state. Nested guards on the same name unwind in reverse order
    // because their scopes end that way.
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept; every caller here passes a string literal, which outlives the
    // object.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Builds launcher text whose program is the given path. The tests use it to plant Startup entries
// that point wherever they choose; only the target matters to them.
QString launcherFor(const QString &program)
{
    platform::Launcher launcher;
    launcher.name = QStringLiteral("x");
    launcher.target = program;
    return platform::launcherText(launcher);
}

class RemovalHelpersTest : public ::testing::Test {
protected:
    // Every known folder used below (home, desktop, applications, autostart) lies under "sys" in
    // the test folder.
    void SetUp() override { sys.fakeKnownFolders(dir.path() + QStringLiteral("sys")); }

    // The trailing "/" matters: delDirTarget results are compared with client() plus a relative
    // name.
    QString client() const { return dir.path() + QStringLiteral("opt/KW/"); }

    TempClient dir;
    zvntest::FakeSystem sys;
    // USERPROFILE is unset for each test, so profileFolder falls back to the faked home. As the
    // last member it is destroyed first, before the folders go.
    ScopedEnv profile{"USERPROFILE", QByteArray()};
};

}  // namespace

TEST(RemovalHelpers, LauncherFileNames)
{
    // A ".lnk" ending, in any case, becomes ".desktop", and other names stay as they are. An empty
    // result means refused: an empty name, the ending alone, "." or "..", a name containing "..",
    // either separator, an absolute path or a control character.
    const struct {
        const char *linkfile;
        const char *launcher;
    } cases[] = {
        {"星衡 E澜语.lnk", "星衡 E澜语.desktop"},
        {"星衡 E澜语.LNK", "星衡 E澜语.desktop"},
        {"星衡 E澜语", "星衡 E澜语"},
        {"notes.lnk.txt", "notes.lnk.txt"},
        {"", ""},
        {".lnk", ""},
        {".", ""},
        {"..", ""},
        {"../x.lnk", ""},
        {"a..b.lnk", ""},
        {"a/b.lnk", ""},
        {"a\\b.lnk", ""},
        {"/etc/passwd", ""},
        {"x\n.lnk", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(launcherFileName(QString::fromUtf8(c.linkfile)), QString::fromUtf8(c.launcher)) << c.linkfile;
}

TEST_F(RemovalHelpersTest, ProfileFolderAndStartupFolder)
{
    // With no USERPROFILE the faked home is the profile.
    EXPECT_EQ(profileFolder(), dir.path() + QStringLiteral("sys/home"));
    {
        // A relative value is ignored, and the fallback home is used.
        ScopedEnv relative("USERPROFILE", "Users\\pupil");
        EXPECT_EQ(profileFolder(), dir.path() + QStringLiteral("sys/home")) << "a relative profile is not used";
    }
    {
        // An absolute value is used. fGetSysVar returns it raw, while profileFolder drops the
        // trailing "/".
        ScopedEnv absolute("USERPROFILE", "/home/pupil/");
        EXPECT_EQ(fGetSysVar(QStringLiteral("USERPROFILE")), QStringLiteral("/home/pupil/"));
        EXPECT_EQ(profileFolder(), QStringLiteral("/home/pupil"));
    }
    // Once the inner guard is gone, the fixture's unset state is back.
    EXPECT_EQ(fGetSysVar(QStringLiteral("USERPROFILE")), QString());
    EXPECT_EQ(GetSpecialFolder(), dir.path() + QStringLiteral("sys/autostart/"));
    // An empty known folder gives an empty result, not a path made from it.
    sys.knownFolders[platform::KnownFolder::SystemAutostart] = QString();
    EXPECT_EQ(GetSpecialFolder(), QString());
}

TEST_F(RemovalHelpersTest, DesktopLauncherWithAndWithoutTheLinkEnding)
{
    dir.write(QStringLiteral("sys/desktop/星衡 E澜语.desktop"), "launcher");
    dir.write(QStringLiteral("sys/desktop/星衡 E澜语"), "bare");
    dir.write(QStringLiteral("sys/desktop/作业.desktop"), "the pupil's own");
    QDir().mkpath(dir.file(QStringLiteral("sys/desktop/文件夹")));
    // Only the ".desktop" file goes here; the bare file is still there for the next call.
    EXPECT_TRUE(DelDesktopLink(QStringLiteral("星衡 E澜语.lnk")));
    EXPECT_TRUE(DelDesktopLink(QStringLiteral("星衡 E澜语")));
    // False means nothing was removed.
    EXPECT_FALSE(DelDesktopLink(QStringLiteral("星衡 E澜语.lnk"))) << "nothing left to remove";
    EXPECT_FALSE(DelDesktopLink(QStringLiteral("文件夹"))) << "a folder is never removed by name";
    // The name holds a separator, so launcherFileName refuses it and the pupil's own launcher
    // stays.
    EXPECT_FALSE(DelDesktopLink(QStringLiteral("../desktop/作业.lnk")));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/desktop/星衡 E澜语.desktop")));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/desktop/星衡 E澜语")));
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/desktop/作业.desktop")));
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/desktop/文件夹")));
}

TEST_F(RemovalHelpersTest, DesktopOfAnotherProfileFollowsItsUserDirs)
{
    dir.write(QStringLiteral("pupil/.config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    dir.write(QStringLiteral("pupil/桌面/E澜语.desktop"), "launcher");
    dir.write(QStringLiteral("sys/desktop/E澜语.desktop"), "the home's");
    // With USERPROFILE set to another home, its user-dirs.dirs decides the desktop ($HOME/桌面).
    // Only that desktop is searched, and sys/desktop stays untouched.
    ScopedEnv other("USERPROFILE", (dir.path() + QStringLiteral("pupil")).toUtf8());
    EXPECT_TRUE(DelDesktopLink(QStringLiteral("E澜语.lnk")));
    EXPECT_FALSE(dir.exists(QStringLiteral("pupil/桌面/E澜语.desktop")));
    EXPECT_TRUE(dir.exists(QStringLiteral("sys/desktop/E澜语.desktop")));
}

// Menu launchers go by name alone. A Startup launcher goes only when its program resolves inside
// the client folder.
TEST_F(RemovalHelpersTest, MenuLaunchersAndOnlyThisInstallationsStartupLaunchers)
{
    const QString startup = GetSpecialFolder();
    dir.write(QStringLiteral("sys/applications/E澜语.desktop"), "menu");
    dir.write(QStringLiteral("sys/autostart/E澜语.desktop"), launcherFor(client() + QStringLiteral("ZvnCntUpd.exe")).toUtf8());
    // "sub/../KW.exe" resolves inside the client folder, so it counts as this installation's.
    dir.write(QStringLiteral("sys/autostart/E澜语"), launcherFor(client() + QStringLiteral("sub/../KW.exe")).toUtf8());
    // KW2 shares the text prefix "opt/KW" with the client folder but is another folder.
    dir.write(QStringLiteral("sys/autostart/其他.desktop"), launcherFor(dir.path() + QStringLiteral("opt/KW2/KW.exe")).toUtf8());
    // The path starts with client() but climbs out of it, so the launcher is not this
    // installation's.
    dir.write(QStringLiteral("sys/autostart/逃逸.desktop"), launcherFor(client() + QStringLiteral("../KW2/KW.exe")).toUtf8());
    // A relative program is never taken as this installation's.
    dir.write(QStringLiteral("sys/autostart/相对.desktop"), launcherFor(QStringLiteral("KW.exe")).toUtf8());
    dir.write(QStringLiteral("sys/autostart/note"), "no launcher");

    EXPECT_TRUE(DelShortcut(QStringLiteral("E澜语.lnk"), startup, client()));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/applications/E澜语.desktop")));
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/autostart/E澜语.desktop")));
    EXPECT_TRUE(DelShortcut(QStringLiteral("E澜语"), startup, client())) << "the bare name, a launcher of this client";
    EXPECT_FALSE(dir.exists(QStringLiteral("sys/autostart/E澜语")));

    // Launchers of another program, or of none, stay in the machine's Startup folder.
    for (const char *name : {"其他.lnk", "逃逸.lnk", "相对.lnk", "note"})
        EXPECT_FALSE(DelShortcut(QString::fromUtf8(name), startup, client())) << name;
    const zvntest::TreeSnapshot left = zvntest::snapshotTree(dir.file(QStringLiteral("sys/autostart")));
    // Keys are relative and sorted by code point, so "note" comes before the Chinese names.
    EXPECT_EQ(left.keys(), (QStringList{QStringLiteral("note"), QStringLiteral("其他.desktop"),
                                        QStringLiteral("相对.desktop"), QStringLiteral("逃逸.desktop")}));
}

TEST_F(RemovalHelpersTest, LauncherProgramRoundTripsTheInstallersQuoting)
{
    // Quotes, "$", backquotes, "%" and backslashes must survive launcherText and
    // launcherProgramOfText unchanged.
    for (const char *program : {"/opt/星衡 KW/ZvnCntUpd.exe", "/opt/a\"b/$HOME/`x`/100%/back\\slash.exe"}) {
        const QString path = QString::fromUtf8(program);
        EXPECT_EQ(platform::launcherProgramOfText(launcherFor(path)), path) << program;
    }
    // Only the first word of Exec is the program; arguments and field codes such as %f are
    // dropped.
    EXPECT_EQ(platform::launcherProgramOfText(QStringLiteral("[Desktop Entry]\nExec=/usr/bin/kw --x %f\n")),
              QStringLiteral("/usr/bin/kw"));
    // Exec outside [Desktop Entry] gives no program, and so does an unclosed quote.
    EXPECT_EQ(platform::launcherProgramOfText(QStringLiteral("[Other]\nExec=/x\n")), std::nullopt);
    EXPECT_EQ(platform::launcherProgramOfText(QStringLiteral("[Desktop Entry]\nExec=\"/x\n")), std::nullopt);
}

// Files at the top of the client folder go, hidden ones and file links included. "UnInstall.exe"
// stays in that exact case only; "uninstall.exe" is removed. Folders, folder links and link
// targets all stay.
TEST_F(RemovalHelpersTest, DirectoryFilesKeepTheUninstallerAndEveryFolder)
{
    dir.write(QStringLiteral("opt/KW/KW.exe"), "kw");
    dir.write(QStringLiteral("opt/KW/uninstall.exe"), "another case");
    dir.write(QStringLiteral("opt/KW/UnInstall.exe"), "me");
    dir.write(QStringLiteral("opt/KW/.hidden"), "h");
    dir.write(QStringLiteral("opt/KW/data/KQD.db"), "db");
    dir.write(QStringLiteral("outside/keep.txt"), "keep");
    QFile::link(dir.file(QStringLiteral("outside")), dir.file(QStringLiteral("opt/KW/linked")));
    QFile::link(dir.file(QStringLiteral("outside/keep.txt")), dir.file(QStringLiteral("opt/KW/linked.txt")));

    DelDirectoryFile(client());
    EXPECT_EQ(zvntest::snapshotTree(client()).keys(),
              (QStringList{QStringLiteral("UnInstall.exe"), QStringLiteral("data"), QStringLiteral("data/KQD.db"),
                           QStringLiteral("linked")}));
    EXPECT_EQ(dir.read(QStringLiteral("outside/keep.txt")), QByteArray("keep"));
}

TEST_F(RemovalHelpersTest, DirectoryRemovalAndWhichEntriesItTakes)
{
    dir.write(QStringLiteral("opt/KW/data/KQD.db"), "db");
    dir.write(QStringLiteral("opt/KW/pic/a/b.png"), "png");
    dir.write(QStringLiteral("outside/keep.txt"), "keep");
    QFile::link(dir.file(QStringLiteral("outside")), dir.file(QStringLiteral("opt/KW/pic/a/out")));
    QFile::link(dir.file(QStringLiteral("outside")), dir.file(QStringLiteral("opt/KW/outlink")));
    QFile::link(client(), dir.file(QStringLiteral("opt/KW/self")));

    // Entries are matched to existing names without regard to case ("Data" gives "data").
    // Backslashes become "/", and "./" and a trailing "/" are dropped. A missing entry still
    // yields a target. Entries that are empty, dot names, climb upward, are absolute or
    // drive-rooted, name a link to the client itself, or go through a link are all refused.
    const struct {
        const char *entry;
        const char *target;  // relative to the client folder; null: skipped
    } cases[] = {
        {"data", "data"},        {"Data", "data"},         {"pic\\a", "pic/a"}, {"./data/", "data"},
        {"outlink", "outlink"},  {"missing", "missing"},   {"", nullptr},       {".", nullptr},
        {"..", nullptr},         {"../KW", nullptr},       {"data/../..", nullptr},
        {"/etc", nullptr},       {"\\etc", nullptr},       {"C:\\x", nullptr},
        {"self", nullptr},       {"outlink/keep.txt", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> target = delDirTarget(client(), QString::fromUtf8(c.entry));
        if (c.target)
            EXPECT_EQ(target, client() + QString::fromUtf8(c.target)) << c.entry;
        else
            EXPECT_EQ(target, std::nullopt) << c.entry;
    }

    // False when there is nothing to remove.
    EXPECT_FALSE(DelDirectory(client() + QStringLiteral("missing")));
    // Only the link is removed; the folder it points to stays.
    EXPECT_TRUE(DelDirectory(client() + QStringLiteral("outlink")));
    // A trailing "/" is accepted. pic goes together with the link inside it, and that link is not
    // followed.
    EXPECT_TRUE(DelDirectory(client() + QStringLiteral("pic/")));
    EXPECT_EQ(zvntest::snapshotTree(client()).keys(),
              (QStringList{QStringLiteral("data"), QStringLiteral("data/KQD.db"), QStringLiteral("self")}));
    EXPECT_EQ(dir.read(QStringLiteral("outside/keep.txt")), QByteArray("keep")) << "links are never followed";
}
