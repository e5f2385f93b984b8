// A client against the stand-in service with patches made and published by zvn_patch_builder:
// the fixture of the end-to-end tests of signed and unsigned patches. The update run itself is
// the core's (decision, download, check, deployment), in the test's process, so that the test
// chooses which patch key the client is built with by the core library it links.
#pragma once

#include "common/SystemInfo.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/StandinProcess.h"
#include "tests/support/TempClient.h"
#include "tests/support/UpdateCheckState.h"
#include "tests/support/ZipFixture.h"
#include "updater/core/Deploy.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/UpdateDecision.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/core/ZorvanClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zvntest {

// The development signing key the tests' core is built with.
inline QString devSigningKeyFile()
{
    return QStringLiteral(ZVN_SOURCE_DIR "/sample/patch-signing/dev-signing.key");
}

class PublishedPatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        resetUpdateCheckState();
        client.writeCfg(QStringLiteral("[App]\nExeFile=KW.exe\nRunned=0\n"));
        zvn::gSystemInfo().setFilename(client.file(QStringLiteral("data/System.ini")));
        client.write(QStringLiteral("KW.exe"), "the main application");
        client.write(QStringLiteral("lib/listening.dat"), "unit 1-6");
        ASSERT_TRUE(standin.start({QStringLiteral("--download-url"), QStringLiteral("dl"), QStringLiteral("--verbose")}))
            << standin.error().toStdString();
        client.writeText(QStringLiteral("data/System.ini"),
                         QStringLiteral("[config]\nServeIP=127.0.0.1\nServePort=%1\nDownloadUrl=dl\ndefURL=%2\n"
                                        "[version]\nDeployTime=201301010000\n")
                             .arg(standin.port())
                             .arg(standin.serviceUrl()));
        sys.fakeProcesses().fakeWindows().fakeShell();
    }

    void TearDown() override
    {
        resetUpdateCheckState();
        zvn::gSystemInfo().setFilename(QString());
    }

    // A patch folder named name in the scratch folder: UpdateList.lst and the files it copies.
    QString patchFolder(const QString &name, const QString &list, const QList<ZipItem> &files) const
    {
        const QString folder = scratch.path() + QStringLiteral("/src/") + name + QLatin1Char('/');
        QString crlf = list;
        crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        EXPECT_TRUE(writeTestFile(folder + QStringLiteral("UpdateList.lst"), crlf.toUtf8()));
        for (const ZipItem &f : files)
            EXPECT_TRUE(writeTestFile(folder + f.name, f.data));
        return folder;
    }

    // Runs zvn_patch_builder with these arguments; true when it succeeded.
    bool runBuilder(const QStringList &args) const
    {
        QProcess p;
        p.start(QStringLiteral(ZVN_TOOLS_DIR "/zvn_patch_builder"), args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            ADD_FAILURE() << "zvn_patch_builder " << args.join(QLatin1Char(' ')).toStdString() << ": "
                          << p.readAllStandardError().toStdString();
            return false;
        }
        return true;
    }

    // Builds the archive name.zip from a patch folder into the stand-in's root and publishes it
    // with a release time; signed with the development key unless sign is false.
    QString publish(const QString &name, const QString &folder, const QString &time, bool sign = true) const
    {
        const QString archive = standin.root() + QLatin1Char('/') + name + QStringLiteral(".zip");
        QStringList args{folder, archive, QStringLiteral("--manifest"), standin.manifestPath(), QStringLiteral("--time"),
                         time};
        if (sign)
            args << QStringLiteral("--sign") << devSigningKeyFile();
        runBuilder(args);
        return archive;
    }

    // One update run after a passed network check: the decision, then the download and the
    // deployment of the due patch. False when nothing was due or the update failed.
    bool runUpdate()
    {
        zvn::upd::resetUpdaterGlobals();
        zvn::upd::gInternetCheck().FConnInternet = true;
        zvn::upd::gInternetCheck().FStatusList[0] = true;
        zvn::upd::pGetServerInfo();
        if (!zvn::upd::fIsNeedToUpdate(zvn::upd::reportTo(ui)) || zvn::upd::gUpdState != zvn::upd::UpdPatchDue)
            return false;
        return zvn::upd::fGetUpdate(zvn::upd::reportTo(ui));
    }

    // The client folder outside update/: every file with a digest of its bytes.
    QStringList clientFiles() const
    {
        QStringList files;
        for (const QString &name : listTree(client.path())) {
            if (name.startsWith(QLatin1String("update/")))
                continue;
            files << name + QLatin1Char(' ')
                    + QString::fromLatin1(
                          QCryptographicHash::hash(client.read(name), QCryptographicHash::Sha256).toHex().left(16));
        }
        return files;
    }

    // The update folder's entries.
    QStringList updateFolder() const
    {
        QStringList entries;
        for (const QString &name : listTree(client.path() + QStringLiteral("update/")))
            entries << name;
        return entries;
    }

    // The paths the stand-in was asked for with GET.
    QStringList requested()
    {
        QStringList paths;
        for (const QByteArray &line : standin.errorOutput().split('\n')) {
            if (line.startsWith("GET "))
                paths << QString::fromUtf8(line.mid(4, line.indexOf(" -> ") - 4));
        }
        return paths;
    }

    QTemporaryDir scratch;
    TempClient client;
    FakeSystem sys;
    StandinProcess standin;
    RecordingUi ui;
};

}  // namespace zvntest
