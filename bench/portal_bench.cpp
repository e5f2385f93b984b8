// zvn_portal_bench: one start of the portal, or of a bare web view, timed from the process's own
// start to the logon page on screen, for bench/portal.sh.
//
//   zvn_portal_bench portal CLIENT   the portal's start-up with the client folder CLIENT (its
//                                    logon address in data/System.ini): until the logon page is
//                                    revealed
//   zvn_portal_bench bare URL        a QApplication and a QWebEngineView loading URL: until the
//                                    load ends
//
// Prints ok, ms (since the process started), and the resident memory of the process and of all
// its descendants (the engine's helper processes): rss_kib and pss_kib, summed.
#include "platform/System.h"
#include "portal/browser/BrowserRuntime.h"
#include "portal/ui/PortalWindows.h"
#include "portal/ui/TfrmLogon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>

namespace {

// Milliseconds since this process started (its start time from the kernel, in clock ticks
// since boot, against the system's uptime).
double msSinceStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    const double now = uptime.readAll().split(' ').value(0).toDouble();
    return (now - startTicks / double(::sysconf(_SC_CLK_TCK))) * 1000.0;
}

// The process and its descendants.
QList<int> processTree(int root)
{
    QMultiHash<int, int> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        children.insert(line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toInt(), pid);
    }
    QList<int> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += children.values(tree.at(i));
    return tree;
}

qint64 kib(const QString &file, const QByteArray &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void report(bool ok, double ms)
{
    qint64 rss = 0;
    qint64 pss = 0;
    for (int pid : processTree(int(::getpid()))) {
        rss += kib(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS:");
        pss += kib(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:");
    }
    std::printf("ok=%d\nms=%.0f\nrss_kib=%lld\npss_kib=%lld\n", ok ? 1 : 0, ms, static_cast<long long>(rss),
                static_cast<long long>(pss));
    std::fflush(stdout);
}

int usage()
{
    std::fputs("usage: zvn_portal_bench portal CLIENT | bare URL\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return usage();
    const QByteArray mode = argv[1];
    if (mode == "portal") {
        zvn::portal::prepareStartUp();
        int programNameOnly = 1;
        QApplication app(programNameOnly, argv);
        struct ClientFolder : platform::System {
            QString folder;
            QString programFolder() override { return folder; }
        } client;
        client.folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
        platform::setSystem(&client);
        if (!zvn::browser::runtimeProblem().isEmpty())
            return 1;
        double ms = -1;
        {
            zvn::browser::BrowserRuntime runtime(zvn::browser::BrowserRuntime::defaultStorageFolder());
            zvn::portal::PortalWindows windows(runtime);
            windows.setQuitHandler([] {});
            windows.start();
            QObject::connect(windows.frmLogon(), &zvn::portal::TfrmLogon::logonPageRevealed, &app, [&] {
                ms = msSinceStart();
                // Memory once the page has settled.
                QTimer::singleShot(1500, &app, [&] { QApplication::exit(0); });
            });
            QTimer::singleShot(60000, &app, [] { QApplication::exit(1); });
            const int result = QApplication::exec();
            report(result == 0 && ms >= 0, ms);
        }
        return 0;
    }
    if (mode == "bare") {
        int programNameOnly = 1;
        QApplication app(programNameOnly, argv);
        double ms = -1;
        QWebEngineView view;
        view.resize(800, 600);
        view.show();
        QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&](bool) {
            if (ms < 0) {
                ms = msSinceStart();
                QTimer::singleShot(1500, &app, [&] { QApplication::exit(0); });
            }
        });
        QTimer::singleShot(60000, &app, [] { QApplication::exit(1); });
        view.load(QUrl(QString::fromLocal8Bit(argv[2])));
        const int result = QApplication::exec();
        report(result == 0 && ms >= 0, ms);
        return 0;
    }
    return usage();
}
