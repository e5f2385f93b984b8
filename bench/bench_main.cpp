// zvn_bench: one measured step per run, printed as key=value lines for bench/run.sh.
//
//   zvn_bench gen FOLDER FILES MIB      patch folder: FILES random files of MIB MiB in all under
//                                       files/, and an UpdateList.lst copying each of them to
//                                       bench/ in the client folder
//   zvn_bench extract ARCHIVE DEST      fUnZipFile with the build's archive password
//   zvn_bench deploy CLIENT ARCHIVE     fDeployPatch of CLIENT/update/ARCHIVE (unpack + copies)
//   zvn_bench update CLIENT PORT ARCHIVE SIZE
//                                       fGetUpdate: download of ARCHIVE from the stand-in on
//                                       127.0.0.1:PORT, then the deployment
//   zvn_bench install PACKAGE TARGET    the installer's procedure (pInstall: copy, read-only
//                                       clearing, settings-store values) of the package folder
//                                       into TARGET, without launchers
//
// Every measuring mode prints ok, ms, and the peak resident size (VmHWM) before and after.
#include "common/ClientFolder.h"
#include "common/SystemInfo.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/System.h"
#include "setup/core/Installation.h"
#include "updater/core/Archive.h"
#include "updater/core/Deploy.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdaterGlobals.h"
#include "zvn_build_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {

// Peak resident set size of this process in KiB, from the kernel's status file.
qint64 peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

int usage()
{
    std::fputs("usage: zvn_bench gen FOLDER FILES MIB | extract ARCHIVE DEST | deploy CLIENT ARCHIVE |"
                " update CLIENT PORT ARCHIVE SIZE | install PACKAGE TARGET\n",
                stderr);
    return 2;
}

int generate(const QString &folder, int files, qint64 mib)
{
    QRandomGenerator gen(20240101);
    const qint64 total = mib * 1024 * 1024;
    // Sizes vary between half and one and a half of the mean; the last file takes the rest.
    QList<qint64> sizes;
    qint64 sum = 0;
    const qint64 mean = total / files;
    for (int i = 0; i < files - 1; ++i) {
        const qint64 size = mean / 2 + static_cast<qint64>(gen.bounded(static_cast<quint32>(mean)));
        sizes << size;
        sum += size;
    }
    sizes << qMax<qint64>(0, total - sum);

    QByteArray list = "[update]\r\nupdateEx=0\r\n[copy]\r\ncnt=" + QByteArray::number(files) + "\r\n";
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < files; ++i) {
        const QString rel = QStringLiteral("d%1/f%2.bin").arg(i % 40, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
        const QString path = folder + QStringLiteral("/files/") + rel;
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (qint64 left = sizes[i]; left > 0;) {
            const qint64 n = qMin<qint64>(left, block.size());
            gen.fillRange(reinterpret_cast<quint32 *>(block.data()), static_cast<qsizetype>((n + 3) / 4));
            if (f.write(block.constData(), n) != n)
                return 1;
            left -= n;
        }
        QString winRel = rel;
        winRel.replace(QLatin1Char('/'), QLatin1Char('\\'));
        list += "copy" + QByteArray::number(i + 1) + "=files\\" + winRel.toUtf8() + "-bench\\" + winRel.toUtf8() + "\r\n";
    }
    QFile lst(folder + QStringLiteral("/UpdateList.lst"));
    if (!lst.open(QIODevice::WriteOnly | QIODevice::Truncate) || lst.write(list) != list.size())
        return 1;
    std::printf("files=%d\nbytes=%lld\n", files, static_cast<long long>(total));
    return 0;
}

int measure(const std::function<bool()> &step)
{
    const qint64 before = peakRssKiB();
    QElapsedTimer timer;
    timer.start();
    const bool ok = step();
    const qint64 ms = timer.elapsed();
    std::printf("ok=%d\nms=%lld\nvmhwm_before_kib=%lld\nvmhwm_kib=%lld\n", ok ? 1 : 0, static_cast<long long>(ms),
                static_cast<long long>(before), static_cast<long long>(peakRssKiB()));
    return ok ? 0 : 1;
}

// The updater's steps work on the client folder given.
struct ClientFolder : platform::System {
    QString folder;
    QString programFolder() override { return folder; }
};

void useClient(const QString &client)
{
    static ClientFolder system;
    system.folder = client.endsWith(QLatin1Char('/')) ? client : client + QLatin1Char('/');
    platform::setSystem(&system);
    zvn::pReadCfg();
    zvn::upd::resetUpdaterGlobals();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString mode = args.first();

    if (mode == QLatin1String("gen") && args.size() == 4)
        return generate(args[1], args[2].toInt(), args[3].toLongLong());

    if (mode == QLatin1String("extract") && args.size() == 3) {
        return measure([&] {
            return zvn::upd::fUnZipFile(args[1], QString::fromLatin1(zvn::build::kArchivePassword), args[2]);
        });
    }

    if (mode == QLatin1String("deploy") && args.size() == 3) {
        useClient(args[1]);
        const QString archive = zvn::updateFolder() + args[2];
        return measure([&] { return zvn::upd::fDeployPatch(archive, zvn::upd::StepReport{}); });
    }

    if (mode == QLatin1String("update") && args.size() == 5) {
        useClient(args[1]);
        QFile ini(zvn::clientFolder() + QStringLiteral("data/System.ini"));
        QDir().mkpath(zvn::clientFolder() + QStringLiteral("data"));
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        ini.write("[config]\r\nServeIP=127.0.0.1\r\nServePort=" + args[2].toUtf8() + "\r\nDownloadUrl=\r\n");
        ini.close();
        zvn::gSystemInfo().setFilename(ini.fileName());
        zvn::upd::gLatestPatch.downuri = args[3];
        zvn::upd::gLatestPatch.khdsjb_mc = args[3];
        zvn::upd::gLatestPatch.size = args[4].toLongLong();
        zvn::upd::gPatchFile = zvn::updateFolder() + args[3];
        return measure([] { return zvn::upd::fGetUpdate(zvn::upd::StepReport{}); });
    }
    if (mode == QLatin1String("install") && args.size() == 3) {
        const QString package = args[1].endsWith(QLatin1Char('/')) ? args[1] : args[1] + QLatin1Char('/');
        zvn::setup::TInstallation installation(package, zvn::PackageSettings::under(package),
                                               zvn::setup::InstallReport{});
        zvn::setup::InstallChoices choices;
        choices.installDir = args[2];
        choices.desktopShortcuts = false;
        choices.quickStartShortcuts = false;
        return measure([&] { return installation.pInstall(choices); });
    }
    return usage();
}
