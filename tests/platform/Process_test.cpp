// The process list, forced termination and the window lookup of the platform layer, against
// real processes (uniquely named copies, so nothing else on the machine can be touched) and a
// private X server (xev opens the window).
#include "platform/Processes.h"
#include "platform/WindowLookup.h"
#include "tests/support/BuiltClient.h"
#include "tests/support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Copies a program under a name no other process on the machine has.
QString uniqueCopy(const QTemporaryDir &dir, const QString &program, const QString &stem)
{
    const QString target = dir.path() + QLatin1Char('/') + stem
                           + QString::number(QCoreApplication::applicationPid());
    if (!QFile::copy(program, target))
        return QString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return target;
}


}  // namespace

TEST(Process, ListHoldsTheExecutableFileNameOfEachProcess)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QStringList names = platform::processNames();
    EXPECT_TRUE(names.contains(self)) << qPrintable(self);
    EXPECT_FALSE(names.contains(QCoreApplication::applicationFilePath())) << "file names, not paths";
}

TEST(Process, KillEndsEveryProcessOfThatNameOrPath)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "no sleep program";
    QTemporaryDir dir;
    const QString program = uniqueCopy(dir, sleep, QStringLiteral("ZvnSleep"));
    ASSERT_FALSE(program.isEmpty());
    const QString name = QFileInfo(program).fileName();

    QProcess first, second;
    first.start(program, {QStringLiteral("60")});
    second.start(program, {QStringLiteral("60")});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(second.waitForStarted(5000));
    EXPECT_EQ(platform::processNames().count(name), 2);

    // The file name in another case matches; both processes end at once.
    EXPECT_TRUE(platform::killProcesses(name.toLower()));
    ASSERT_TRUE(first.waitForFinished(5000));
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(second.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(platform::processNames().contains(name));

    // The whole executable path matches too.
    QProcess third;
    third.start(program, {QStringLiteral("60")});
    ASSERT_TRUE(third.waitForStarted(5000));
    EXPECT_TRUE(platform::killProcesses(program.toUpper()));
    ASSERT_TRUE(third.waitForFinished(5000));
    EXPECT_EQ(third.exitStatus(), QProcess::CrashExit);

    EXPECT_FALSE(platform::killProcesses(name)) << "nothing left to end";
    EXPECT_FALSE(platform::killProcesses(QString())) << "an empty name matches nothing";
}

// A program copied under one name into two folders: naming the whole path ends only the copy of
// that folder, also when the path reaches the folder through a link.
TEST(Process, KillByWholePathEndsOnlyTheProgramOfThatFolder)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        GTEST_SKIP() << "no sleep program";
    QTemporaryDir dir;
    const QString name = QStringLiteral("ZvnSleep") + QString::number(QCoreApplication::applicationPid());
    const QString mine = dir.path() + QStringLiteral("/mine/") + name;
    const QString other = dir.path() + QStringLiteral("/other/") + name;
    for (const QString &copy : {mine, other}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        ASSERT_TRUE(QFile::copy(sleep, copy));
    }
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/mine"), dir.path() + QStringLiteral("/link")));

    for (const QString &named : {mine, dir.path() + QStringLiteral("/link/") + name}) {
        SCOPED_TRACE(qPrintable(named));
        QProcess mineRunning, otherRunning;
        mineRunning.start(mine, {QStringLiteral("60")});
        otherRunning.start(other, {QStringLiteral("60")});
        ASSERT_TRUE(mineRunning.waitForStarted(5000));
        ASSERT_TRUE(otherRunning.waitForStarted(5000));
        EXPECT_TRUE(platform::programRunning(named));
        EXPECT_FALSE(platform::programRunning(dir.path() + QStringLiteral("/third/") + name));
        EXPECT_TRUE(platform::killProcesses(named));
        ASSERT_TRUE(mineRunning.waitForFinished(5000));
        EXPECT_EQ(mineRunning.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(otherRunning.waitForFinished(300)) << "the copy of the other folder runs on";
        otherRunning.kill();
        otherRunning.waitForFinished(5000);
    }
}

// A process that has ended but has not been collected by its parent yet (a zombie) is no
// longer running: it is not listed.
TEST(Process, EndedProcessesAreNotListed)
{
    const QString truth = QStandardPaths::findExecutable(QStringLiteral("true"));
    if (truth.isEmpty())
        GTEST_SKIP() << "no true program";
    QTemporaryDir dir;
    const QString program = uniqueCopy(dir, truth, QStringLiteral("ZvnEnded"));
    ASSERT_FALSE(program.isEmpty());
    const zvntest::EndedProcess ended(program);
    EXPECT_TRUE(ended.waitUntilEnded());
    EXPECT_FALSE(platform::processNames().contains(QFileInfo(program).fileName()));
}

// A copy of this test program, started with ZVN_KILL_SELF_CHILD set, asks to end every process
// of its own (unique) name and must survive it.
TEST(Process, KillNeverEndsTheCallingProcess)
{
    if (qEnvironmentVariableIsSet("ZVN_KILL_SELF_CHILD")) {
        platform::killProcesses(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        platform::killProcesses(QCoreApplication::applicationFilePath());
        return;  // still running: the exit code tells the parent
    }
    QTemporaryDir dir;
    const QString program = uniqueCopy(dir, QCoreApplication::applicationFilePath(), QStringLiteral("zvn-self-"));
    ASSERT_FALSE(program.isEmpty());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZVN_KILL_SELF_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(program, {QStringLiteral("--gtest_filter=Process.KillNeverEndsTheCallingProcess")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().constData();
    EXPECT_EQ(child.exitCode(), 0);
}

TEST(Process, WindowLookupWithoutADisplayFindsNothing)
{
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_FALSE(platform::windowWithTitleExists(QStringLiteral("KW")));
    if (!saved.isNull())
        qputenv("DISPLAY", saved);
}

TEST(Process, WindowLookupFindsATopLevelWindowByItsExactTitle)
{
    const QString xev = QStandardPaths::findExecutable(QStringLiteral("xev"));
    if (xev.isEmpty() || !zvntest::missingDesktopTool().isEmpty())
        GTEST_SKIP() << "needs xev, Xvfb and xdotool";
    zvntest::VirtualDisplay server;
    if (!server.start())
        GTEST_SKIP() << "no X server could be started";
    const QString display = server.name();

    server.useInThisProcess();
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    window.setProcessEnvironment(env);
    // xev: a plain Xlib client whose one top-level window carries the given name.
    window.setStandardOutputFile(QProcess::nullDevice());
    window.start(xev, {QStringLiteral("-name"), QStringLiteral("KW Probe")});
    ASSERT_TRUE(window.waitForStarted(5000));

    EXPECT_TRUE(zvntest::waitFor([] { return platform::windowWithTitleExists(QStringLiteral("KW Probe")); }, 10000))
        << window.readAllStandardError().constData();
    EXPECT_FALSE(platform::windowWithTitleExists(QStringLiteral("KW"))) << "a prefix is not the title";
    EXPECT_FALSE(platform::windowWithTitleExists(QStringLiteral("kw probe"))) << "the title is compared exactly";

    window.kill();
    window.waitForFinished(5000);
    EXPECT_TRUE(zvntest::waitFor([] { return !platform::windowWithTitleExists(QStringLiteral("KW Probe")); }, 10000));
}
