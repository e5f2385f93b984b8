// The built Setup.exe on a virtual X display, driven by xdotool: installs the sample package into
// a temporary folder, with the launchers and the settings store in redirected XDG folders.
#include "tests/support/VirtualDisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both folders come from build-time macros; kPackage ends with a slash, so a file name is appended
// to it directly.
const QString kPackage = QStringLiteral(ZVN_BINARY_DIR "/package/");
const QString kDriver = QStringLiteral(ZVN_SOURCE_DIR "/tests/e2e/drive_setup.sh");

// An unreadable or missing file gives an empty array, so a file missing from the target compares
// unequal to any non-empty package file instead of aborting the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SetupProgram, InstallsTheSamplePackageDrivenByItsWindow)
{
    // The test is skipped rather than failed when the helper names a tool it cannot find; an empty
    // name means everything needed is present.
    if (const QString tool = zvntest::missingDesktopTool(); !tool.isEmpty())
        GTEST_SKIP() << qPrintable(tool) << " is not installed";
    if (!QFile::exists(kPackage + QStringLiteral("Setup.exe")))
        GTEST_SKIP() << "the sample package (zvn_sample_package) is not part of this build";
    zvntest::VirtualDisplay display;
    ASSERT_TRUE(display.start());

    QTemporaryDir dir;
    const QString home = dir.path() + QStringLiteral("/home");
    const QString target = dir.path() + QStringLiteral("/opt/ZorvanKW");
    // The driver and the Setup.exe it starts share this environment, and the launcher and
    // settings-store checks below read them from home and etc-xdg under the temporary folder.
    const QProcessEnvironment env = zvntest::sandboxedSession(dir.path(), display.name());
    QProcess driver;
    driver.setProcessEnvironment(env);
    driver.start(QStringLiteral("bash"), {kDriver, kPackage + QStringLiteral("Setup.exe"), target});
    // The whole wizard run gets two minutes; a non-zero exit prints the driver's stderr.
    ASSERT_TRUE(driver.waitForFinished(120000));
    ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().constData();

    // Every file of the client tree, byte for byte, and nothing of the package besides.
    const QString client = kPackage + QStringLiteral("Client/");
    int files = 0;
    QDirIterator it(client, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // client ends with a slash, so cutting its length leaves the path relative to Client, e.g.
        // ".../package/Client/lib/a.dat" gives "lib/a.dat".
        const QString relative = file.mid(client.size());
        EXPECT_EQ(readAll(target + QLatin1Char('/') + relative), readAll(file)) << qPrintable(relative);
        // Every installed file must keep its owner's write permission.
        EXPECT_TRUE(QFileInfo(target + QLatin1Char('/') + relative).permissions() & QFile::WriteOwner);
        ++files;
    }
    // Requiring more than 20 files stops the loop from passing when the iterator finds almost
    // nothing.
    EXPECT_GT(files, 20);
    // Setup.exe sits beside Client in the package, not inside it, so it must not reach the target.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/Setup.exe")));

    const QString desktop = home + QStringLiteral("/桌面/星衡 E澜语.desktop");
    const QString menu = home + QStringLiteral("/.local/share/applications/星衡 E澜语.desktop");
    const QString uninstall = home + QStringLiteral("/.local/share/applications/卸载 星衡E澜语.desktop");
    for (const QString &launcher : {desktop, menu, uninstall}) {
        SCOPED_TRACE(qPrintable(launcher));
        ASSERT_TRUE(QFile::exists(launcher));
        // Each launcher must name the target, with a trailing slash, in its Path= line.
        EXPECT_TRUE(readAll(launcher).contains(("Path=" + target + "/\n").toUtf8()));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // Validation runs only when desktop-file-validate is on the PATH; otherwise only existence
        // and the Path line are checked.
        if (!validator.isEmpty()) {
            QProcess p;
            p.start(validator, {launcher});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().constData();
        }
    }
    EXPECT_TRUE(QFileInfo(desktop).isExecutable());
    // The settings store must record both the target folder and the package version.
    const QByteArray store = readAll(dir.path() + QStringLiteral("/etc-xdg/Zorvan/ZorvanClient.conf"));
    EXPECT_TRUE(store.contains(("InstallDir=" + target).toUtf8())) << store.constData();
    EXPECT_TRUE(store.contains("Version=1.0.0.1")) << store.constData();
}
