// The built UnInstall.exe on a virtual X display, driven by its keys with xdotool, removing an
// installation of the sample package that the built Setup.exe made the same way, with the
// launchers and the settings store in redirected XDG folders.
#include "tests/support/TreeSnapshot.h"
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// All three come from build-time macros; kPackage ends with a slash, so program names are appended
// to it directly.
const QString kPackage = QStringLiteral(ZVN_BINARY_DIR "/package/");
const QString kSetupDriver = QStringLiteral(ZVN_SOURCE_DIR "/tests/e2e/drive_setup.sh");
const QString kDriver = QStringLiteral(ZVN_SOURCE_DIR "/tests/e2e/drive_uninstall.sh");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The driver's stderr is read even after a timeout so the caller can print it; the result is true
// only for a normal exit with code 0 within two minutes.
bool runDriver(const QProcessEnvironment &env, const QStringList &arguments, QByteArray *errors)
{
    QProcess driver;
    driver.setProcessEnvironment(env);
    driver.start(QStringLiteral("bash"), arguments);
    const bool ended = driver.waitForFinished(120000);
    *errors = driver.readAllStandardError();
    return ended && driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
}

}  // namespace

TEST(UninstallProgram, RemovesTheInstallationKeepingTheUsersDataDrivenByItsKeys)
{
    if (const QString tool = zvntest::missingDesktopTool(); !tool.isEmpty())
        GTEST_SKIP() << qPrintable(tool) << " is not installed";
    if (!QFile::exists(kPackage + QStringLiteral("Client/UnInstall.exe")))
        GTEST_SKIP() << "the sample package (zvn_sample_package) is not part of this build";
    zvntest::VirtualDisplay display;
    ASSERT_TRUE(display.start());
    QTemporaryDir dir;
    // The trailing slash lets file names be appended directly; chopped(1) removes it for the setup
    // driver.
    const QString client = dir.path() + QStringLiteral("/opt/ZorvanKW/");
    const QProcessEnvironment env = zvntest::sandboxedSession(dir.path(), display.name());
    QByteArray errors;
    ASSERT_TRUE(runDriver(env, {kSetupDriver, kPackage + QStringLiteral("Setup.exe"), client.chopped(1)}, &errors))
        << errors.constData();

    // The pupils' work since the installation.
    QDir().mkpath(client + QStringLiteral("response/unit1"));
    QFile answer(client + QStringLiteral("response/unit1/answer.wav"));
    ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
    answer.write("RIFF wave");
    answer.close();
    const QByteArray database = readAll(client + QStringLiteral("data/KQD.db"));
    // A non-empty database keeps the later comparison from passing on two empty reads.
    ASSERT_FALSE(database.isEmpty());
    const QStringList launchers = {
        QStringLiteral("home/桌面/星衡 E澜语.desktop"),
        QStringLiteral("home/.local/share/applications/星衡 E澜语.desktop"),
        QStringLiteral("home/.local/share/applications/卸载 星衡E澜语.desktop"),
    };
    for (const QString &launcher : launchers)
        ASSERT_TRUE(QFile::exists(dir.path() + QLatin1Char('/') + launcher)) << qPrintable(launcher);
    // The whole temporary folder is snapshotted, so every change outside the client folder can be
    // found afterwards.
    const zvntest::TreeSnapshot before = zvntest::snapshotTree(dir.path());

    // The third argument goes to the uninstall driver script as given.
    ASSERT_TRUE(runDriver(env, {kDriver, client + QStringLiteral("UnInstall.exe"), QStringLiteral("keep")}, &errors))
        << errors.constData();

    EXPECT_FALSE(QFileInfo::exists(client + QStringLiteral("UnInstall.exe"))) << "it removed itself";
    EXPECT_EQ(readAll(client + QStringLiteral("data/KQD.db")), database);
    EXPECT_EQ(readAll(client + QStringLiteral("response/unit1/answer.wav")), QByteArray("RIFF wave"));
    // Only the data and response trees, folders included, may remain in the client folder.
    EXPECT_EQ(zvntest::snapshotTree(client).keys(),
              (QStringList{QStringLiteral("data"), QStringLiteral("data/KQD.db"), QStringLiteral("response"),
                           QStringLiteral("response/unit1"), QStringLiteral("response/unit1/answer.wav")}));
    // Outside the client folder only the named launchers changed: they are gone.
    QStringList outside;
    // Changes whose text contains the client folder's relative path are dropped here, since the
    // checks above already covered them.
    for (const QString &change : zvntest::treeChanges(before, zvntest::snapshotTree(dir.path()))) {
        if (!change.contains(QStringLiteral(" opt/ZorvanKW/")))
            outside << change;
    }
    QStringList expected;
    for (const QString &launcher : launchers)
        expected << QStringLiteral("missing ") + launcher;
    // Both lists are sorted, so the comparison does not depend on the order in which the changes
    // are reported.
    outside.sort();
    expected.sort();
    EXPECT_EQ(outside, expected);
}
