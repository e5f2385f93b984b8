// The built Setup.exe and UnInstall.exe run unattended, as a school's IT staff run them from a
// script: no display and no platform named, the launchers and the settings store in a sandboxed
// session. The silent installation matches the wizard's; refusals and failures give their exit
// codes; the removal keeps the pupils' data when asked.
#include "tests/support/TreeSnapshot.h"
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Both folders come from build-time macros; kPackage ends with a slash, so a program name is
// appended to it directly.
const QString kPackage = QStringLiteral(ZVN_BINARY_DIR "/package/");
const QString kSetupDriver = QStringLiteral(ZVN_SOURCE_DIR "/tests/e2e/drive_setup.sh");

// code stays -1 when the program timed out or crashed, so no expected exit code can match by
// accident.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// The wait is capped at two minutes. On a timeout or an abnormal exit the process is killed and
// given three seconds to end, and only its stderr is kept, behind a prefix that names the failure.
Outcome run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Outcome result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(3000);
        result.err = QStringLiteral("did not end normally: ") + QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    result.code = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// An unreadable or missing file gives an empty array, which callers treat as absent, e.g. the
// check that the installed database is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A sandboxed session of its own in a folder: its root, the installation folder in it, the
// environment without a display.
struct Session {
    // The root is created before the environment is built, and no display name is passed, unlike
    // the wizard runs, so nothing can open a window.
    explicit Session(const QString &folder) : root(folder), client(folder + QStringLiteral("/opt/ZorvanKW"))
    {
        QDir().mkpath(root);
        env = zvntest::sandboxedSession(root);
    }
    // package defaults to the built package; a test passes a modified copy, ending with a slash,
    // to run its Setup.exe instead.
    Outcome setup(const QStringList &arguments, const QString &package = kPackage) const
    {
        return run(package + QStringLiteral("Setup.exe"), arguments, env);
    }
    // Runs the UnInstall.exe that the installation copied into client, so a successful setup must
    // come first.
    Outcome uninstall(const QStringList &arguments) const
    {
        return run(client + QStringLiteral("/UnInstall.exe"), arguments, env);
    }
    // The launchers and the settings store, with this session's root written as "ROOT".
    QMap<QString, QByteArray> records() const
    {
        // Each key is the folder, relative to root, plus the file name, with " (executable)" added
        // for executable files, so comparing two maps also compares that bit. Replacing root by
        // "ROOT" makes sessions in different folders comparable: a Path line naming
        // /tmp/x/wizard/opt/... becomes ROOT/opt/....
        QMap<QString, QByteArray> found;
        for (const QString &folder : {QStringLiteral("/home/桌面"), QStringLiteral("/home/.local/share/applications"),
                                      QStringLiteral("/etc-xdg/Zorvan")}) {
            // A folder that does not exist lists no files, so a session with nothing recorded
            // gives an empty map.
            for (const QString &name : QDir(root + folder).entryList(QDir::Files)) {
                const QString path = root + folder + QLatin1Char('/') + name;
                QByteArray text = readAll(path);
                text.replace(root.toUtf8(), "ROOT");
                found.insert(folder + QLatin1Char('/') + name +
                                 (QFileInfo(path).isExecutable() ? QStringLiteral(" (executable)") : QString()),
                             text);
            }
        }
        return found;
    }

    // root is absolute and has no trailing slash; client is root plus the installation subfolder,
    // also without one.
    QString root;
    QString client;
    QProcessEnvironment env;
};

}  // namespace

class UnattendedPrograms : public ::testing::Test {
protected:
    // Every test in the suite is skipped when the sample package was not built.
    void SetUp() override
    {
        if (!QFile::exists(kPackage + QStringLiteral("Client/UnInstall.exe")))
            GTEST_SKIP() << "the sample package (zvn_sample_package) is not part of this build";
    }
    // Each test gets its own temporary folder, removed when the test ends.
    QTemporaryDir dir;
};

// The same package is installed once through the wizard on the virtual display and once with
// --silent, in separate session folders, and both results are compared.
TEST_F(UnattendedPrograms, SilentInstallationMatchesTheWizards)
{
    if (const QString tool = zvntest::missingDesktopTool(); !tool.isEmpty())
        GTEST_SKIP() << qPrintable(tool) << " is not installed";
    zvntest::VirtualDisplay display;
    ASSERT_TRUE(display.start());
    const Session wizard(dir.path() + QStringLiteral("/wizard"));
    QProcess driver;
    driver.setProcessEnvironment(zvntest::sandboxedSession(wizard.root, display.name()));
    driver.start(QStringLiteral("bash"), {kSetupDriver, kPackage + QStringLiteral("Setup.exe"), wizard.client});
    ASSERT_TRUE(driver.waitForFinished(120000));
    ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().constData();

    const Session silent(dir.path() + QStringLiteral("/silent"));
    const Outcome result = silent.setup({QStringLiteral("--silent"), QStringLiteral("--dir=") + silent.client});
    ASSERT_EQ(result.code, 0) << qPrintable(result.err);
    // The silent run writes its messages to stderr and nothing to stdout.
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_TRUE(result.err.contains(QStringLiteral("[100%] 已成功安装[星衡E澜语]请点击完成！"))) << qPrintable(result.err);

    const zvntest::TreeSnapshot installed = zvntest::snapshotTree(silent.client);
    EXPECT_GT(installed.size(), 20);
    EXPECT_EQ(installed, zvntest::snapshotTree(wizard.client));
    const QMap<QString, QByteArray> records = silent.records();
    // Four records are expected: the three launchers and the settings store.
    EXPECT_EQ(records.size(), 4) << qPrintable(records.keys().join(QLatin1Char(' ')));
    EXPECT_EQ(records, wizard.records());
}

TEST_F(UnattendedPrograms, RefusalsGiveTheirCodesAndLeaveTheTargetUntouched)
{
    // The session is rooted at the test folder itself, so a snapshot of that folder covers
    // everything the installer could write.
    const Session session(dir.path());
    const zvntest::TreeSnapshot empty = zvntest::snapshotTree(dir.path());
    // An empty --dir value must give exit code 3 and create nothing.
    Outcome result = session.setup({QStringLiteral("--silent"), QStringLiteral("--dir=")});
    EXPECT_EQ(result.code, 3) << qPrintable(result.err);
    EXPECT_TRUE(result.err.contains(QStringLiteral("安装目录为空，请选择!")));
    EXPECT_EQ(zvntest::snapshotTree(dir.path()), empty);

    // A package that needs more than any disk has (a sparse file of 8 TiB), outside the folder
    // that is compared.
    QTemporaryDir packages;
    // The enlarged copy goes into a second temporary folder, so the huge file never enters the
    // session's snapshots.
    const QString big = packages.path() + QStringLiteral("/big-package/");
    zvntest::copyTree(kPackage, big);
    QFile huge(big + QStringLiteral("Client/huge.bin"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // qint64(8) << 40 is 8 × 2^40 bytes; resizing extends the file without writing its contents.
    ASSERT_TRUE(huge.resize(qint64(8) << 40));
    huge.close();
    const zvntest::TreeSnapshot before = zvntest::snapshotTree(session.root + QStringLiteral("/opt"));
    result = session.setup({QStringLiteral("--silent"), QStringLiteral("--dir=") + session.client}, big);
    EXPECT_EQ(result.code, 4) << qPrintable(result.err);
    EXPECT_TRUE(result.err.contains(QStringLiteral("空间不够，请安装到其他磁盘!"))) << qPrintable(result.err);
    EXPECT_EQ(zvntest::snapshotTree(session.root + QStringLiteral("/opt")), before);

    // A KW.exe in the target stands for an earlier installation, so the silent run without
    // --overwrite must refuse with exit code 5.
    QDir().mkpath(session.client);
    QFile kw(session.client + QStringLiteral("/KW.exe"));
    ASSERT_TRUE(kw.open(QIODevice::WriteOnly));
    kw.write("an earlier installation");
    kw.close();
    const zvntest::TreeSnapshot installedBefore = zvntest::snapshotTree(dir.path());
    // The log lives in another temporary folder, so writing it cannot change the snapshot of the
    // session.
    QTemporaryDir logs;
    result = session.setup({QStringLiteral("--silent"), QStringLiteral("--dir=") + session.client,
                            QStringLiteral("--log=") + logs.path() + QStringLiteral("/setup.log")});
    EXPECT_EQ(result.code, 5) << qPrintable(result.err);
    EXPECT_EQ(zvntest::snapshotTree(dir.path()), installedBefore);
    const QString log = QString::fromUtf8(readAll(logs.path() + QStringLiteral("/setup.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("您在此目录安装过[星衡E澜语]，是否覆盖?"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("exit 5: "))) << qPrintable(log);
}

TEST_F(UnattendedPrograms, FailedCopyAndFailedRecordGiveTheirCodes)
{
    // The session sits in a subfolder, beside the broken package copy, so the two do not overlap.
    const Session session(dir.path() + QStringLiteral("/s"));
    const QString broken = dir.path() + QStringLiteral("/broken-package/");
    zvntest::copyTree(kPackage, broken);
    // A named pipe among the package files makes the copy step fail, which must give exit code 6.
    ASSERT_EQ(::mkfifo(QFile::encodeName(broken + QStringLiteral("Client/data/pipe")).constData(), 0600), 0);
    Outcome result = session.setup({QStringLiteral("--silent"), QStringLiteral("--dir=") + session.client}, broken);
    EXPECT_EQ(result.code, 6) << qPrintable(result.err);
    EXPECT_TRUE(result.err.contains(QStringLiteral("拷贝失败，请确定您拥有安装目录的使用权限！")));
    // The failed copy stops the run before any launcher or settings value is written.
    EXPECT_TRUE(session.records().isEmpty()) << "no launcher and no settings value";

    // Neither settings store can be written: files stand where their folders would be.
    QProcessEnvironment env = session.env;
    QFile blocker(dir.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Both XDG configuration variables point at a regular file, so no settings folder can be
    // created beneath them.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), blocker.fileName());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), blocker.fileName());
    // --overwrite lets this run get past the earlier-installation check should the failed copy
    // have left files in the target.
    result = run(kPackage + QStringLiteral("Setup.exe"),
                 {QStringLiteral("--silent"), QStringLiteral("--overwrite"), QStringLiteral("--dir=") + session.client}, env);
    EXPECT_EQ(result.code, 7) << qPrintable(result.err);
    EXPECT_TRUE(result.err.contains(QStringLiteral("写入注册表失败"))) << qPrintable(result.err);
}

TEST_F(UnattendedPrograms, SilentRemovalWithAndWithoutTheData)
{
    const Session kept(dir.path() + QStringLiteral("/kept"));
    ASSERT_EQ(kept.setup({QStringLiteral("--silent"), QStringLiteral("--dir=") + kept.client}).code, 0);
    // Files made after the installation, as the pupils' data would be, and the installed database
    // must all survive --keep-data byte for byte.
    QDir().mkpath(kept.client + QStringLiteral("/response"));
    QFile answer(kept.client + QStringLiteral("/response/answer.wav"));
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write("wave");
    answer.close();
    const QByteArray database = readAll(kept.client + QStringLiteral("/data/KQD.db"));
    ASSERT_FALSE(database.isEmpty());
    Outcome result = kept.uninstall({QStringLiteral("--silent"), QStringLiteral("--keep-data"),
                                 QStringLiteral("--log=") + kept.root + QStringLiteral("/uninstall.log")});
    EXPECT_EQ(result.code, 0) << qPrintable(result.err);
    // The keys are paths relative to the client folder, folders included, so only data and
    // response with their files may remain.
    EXPECT_EQ(zvntest::snapshotTree(kept.client).keys(),
              (QStringList{QStringLiteral("data"), QStringLiteral("data/KQD.db"), QStringLiteral("response"),
                           QStringLiteral("response/answer.wav")}));
    EXPECT_EQ(readAll(kept.client + QStringLiteral("/data/KQD.db")), database);
    const QMap<QString, QByteArray> records = kept.records();
    // The launchers are removed and the settings store stays.
    EXPECT_EQ(records.size(), 1) << "the settings store alone stays";
    EXPECT_TRUE(readAll(kept.root + QStringLiteral("/uninstall.log")).contains("exit 0: done"));

    const Session gone(dir.path() + QStringLiteral("/gone"));
    ASSERT_EQ(gone.setup({QStringLiteral("--silent"), QStringLiteral("--dir=") + gone.client}).code, 0);
    result = gone.uninstall({QStringLiteral("--silent")});
    EXPECT_EQ(result.code, 0) << qPrintable(result.err);
    // Without --keep-data the whole client folder disappears.
    EXPECT_FALSE(QFileInfo::exists(gone.client));
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("已成功卸载[星衡E澜语]\n"))) << qPrintable(result.err);
}

TEST_F(UnattendedPrograms, HelpAndBadOptionsNeverOpenAWindow)
{
    const Session session(dir.path());
    // --help prints its text to stdout and exits with code 0.
    Outcome result = session.setup({QStringLiteral("--help")});
    EXPECT_EQ(result.code, 0);
    for (const char *text : {"--silent", "--dir <PATH>", "--no-desktop-shortcuts", "--no-menu-shortcuts", "--overwrite",
                             "--run", "--show-new-features", "--log <FILE>", "Exit codes:", "  4  too little free space"})
        EXPECT_TRUE(result.out.contains(QLatin1String(text))) << text;
    result = run(kPackage + QStringLiteral("Client/UnInstall.exe"), {QStringLiteral("--help")}, session.env);
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(result.out.contains(QStringLiteral("--keep-data")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("Exit codes:")));

    // Without a display a window could not open: each of these ends with its message instead.
    const struct {
        QString program;
        QStringList arguments;
        const char *message;
    } bad[] = {
        {kPackage + QStringLiteral("Setup.exe"), {QStringLiteral("--silnet")}, "Unknown option 'silnet'"},
        {kPackage + QStringLiteral("Setup.exe"), {QStringLiteral("--silent"), QStringLiteral("--dir")}, "Missing value after '--dir'"},
        {kPackage + QStringLiteral("Setup.exe"), {QStringLiteral("--overwrite")}, "--silent only"},
        {kPackage + QStringLiteral("Setup.exe"), {QStringLiteral("--silent"), QStringLiteral("--log=/nonexistent/x.log")},
         "cannot write the log file"},
        {kPackage + QStringLiteral("Client/UnInstall.exe"), {QStringLiteral("--keep-data")}, "--silent only"},
    };
    for (const auto &c : bad) {
        result = run(c.program, c.arguments, session.env);
        // Every usage error exits with code 2 and prints nothing to stdout.
        EXPECT_EQ(result.code, 2) << qPrintable(c.arguments.join(QLatin1Char(' ')));
        EXPECT_TRUE(result.err.contains(QLatin1String(c.message))) << qPrintable(result.err);
        EXPECT_TRUE(result.out.isEmpty());
    }
    // UnInstall.exe started with a bad option must not remove itself from the package.
    EXPECT_TRUE(QFileInfo::exists(kPackage + QStringLiteral("Client/UnInstall.exe")));
}

TEST_F(UnattendedPrograms, ProgressLineOnATerminal)
{
    // script from util-linux gives the installer a terminal of its own.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        GTEST_SKIP() << "script (util-linux) is not installed";
    const Session session(dir.path());
    // script runs the installer on a terminal of its own and copies what it shows.
    const QString command = QStringLiteral("'%1Setup.exe' --silent '--dir=%2'").arg(kPackage, session.client);
    // -q suppresses script's own messages, -e passes on the installer's exit code and -c gives the
    // command; the typescript goes to /dev/null, so stdout carries what the terminal showed.
    const Outcome result = run(script, {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")}, session.env);
    EXPECT_EQ(result.code, 0) << qPrintable(result.err);
    // On a terminal each copied file returns to the start of the line and clears to its end before
    // writing the progress again.
    EXPECT_TRUE(result.out.contains(QStringLiteral("\r[ 30%] 拷贝 "))) << "each file rewrites the line";
    EXPECT_TRUE(result.out.contains(QStringLiteral("\x1b[K")));
    EXPECT_GT(result.out.count(QStringLiteral("[ 30%]")), 10) << "one line a file, where plain lines give one a step";
}
