// zvn_portal_screenshots <client folder> <output folder>
//
// Runs the portal with the pictures of the given client folder against the stand-in's pages
// (started from the tools folder, on a free port of 127.0.0.1), logs on, and saves what the
// windows look like: the logon window while it loads and with its page, the main window with the
// dock bar out, and a download in progress.
#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "platform/System.h"
#include "portal/browser/BrowserRuntime.h"
#include "portal/browser/BrowserView.h"
#include "portal/ui/PortalWindows.h"
#include "portal/ui/TfrmDockBar.h"
#include "portal/ui/TfrmLogon.h"
#include "portal/ui/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>
#include <functional>

namespace {

QString gOut;
bool gOk = true;

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void pause(int ms)
{
    waitFor([] { return false; }, ms);
}

void runJs(QWebEnginePage *page, const QString &script)
{
    page->runJavaScript(script);
    pause(300);
}

void save(const QPixmap &picture, const char *name)
{
    const QString path = QDir(gOut).filePath(QLatin1String(name));
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        gOk = false;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

void fail(const char *what)
{
    std::fprintf(stderr, "portal screenshots: %s\n", what);
    gOk = false;
}

// Answers the save dialog of a download, once it is up, with target.
void acceptSaveDialog(const QString &target, int triesLeft = 300)
{
    QTimer::singleShot(100, [target, triesLeft] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialog->selectFile(target);
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (triesLeft > 0) {
            acceptSaveDialog(target, triesLeft - 1);
        }
    });
}

// Logs on with the stand-in's pages at base and saves the three pictures; the report is
// downloaded to target.
void takeScreenshots(const QString &base, const QString &target);

}  // namespace

int main(int argc, char **argv)
{
    zvn::portal::prepareStartUp();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8(zvn::portal::kApplicationTitle));
    zvn::ui::installFontSubstitutes();
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zvn_portal_screenshots <client folder> <output folder>\n");
        return 2;
    }
    gOut = args.at(2);
    QDir().mkpath(gOut);
    const QString problem = zvn::browser::runtimeProblem();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }

    // The stand-in's pages, with a slow report to catch the download underway.
    QTemporaryDir work;
    QDir().mkpath(work.filePath(QStringLiteral("www")));
    QProcess standin;
    standin.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zvn_standin"),
                  {QStringLiteral("--root"), work.filePath(QStringLiteral("www")), QStringLiteral("--port"),
                   QStringLiteral("0"), QStringLiteral("--portal-account"), QStringLiteral("wang:zorvan2024"),
                   QStringLiteral("--portal-download-ms"), QStringLiteral("30000")});
    if (!standin.waitForStarted(10000) || !standin.waitForReadyRead(15000)) {
        fail("the stand-in did not start");
        return 1;
    }
    const QByteArray listening = standin.readLine().trimmed();
    const QString base = QStringLiteral("http://127.0.0.1:%1/portal/").arg(QString::fromLatin1(listening.mid(listening.lastIndexOf(':') + 1)));

    // The client folder: its pictures, and the stand-in's addresses.
    struct ClientFolder : platform::System {
        QString folder;
        QString programFolder() override { return folder; }
    } client;
    client.folder = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    platform::setSystem(&client);
    QFile ini(client.folder + QStringLiteral("data/System.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        fail("cannot write data/System.ini");
        return 1;
    }
    const char *const keys[][2] = {
        {"IndexURL", "index"}, {"LearnResultURL", "learnresult"}, {"ExamURL", "exam"}, {"EduURL", "edu"},
        {"LogonURL", "logon"}, {"LogoutURL", "logout"}, {"LogonOverURL", "result"}, {"DownloadURL", "download"},
        {"ExamMgeURL", "exammge"}, {"HomeworkURL", "homework"},
    };
    ini.write("[System_URL]\r\n");
    for (const auto &key : keys)
        ini.write(QByteArray(key[0]) + '=' + base.toUtf8() + key[1] + "\r\n");
    ini.close();

    takeScreenshots(base, work.filePath(QStringLiteral("report.xls")));
    standin.kill();
    standin.waitForFinished(5000);
    return gOk ? 0 : 1;
}

namespace {

void takeScreenshots(const QString &base, const QString &target)
{
    {
        zvn::browser::BrowserRuntime runtime{QString()};
        zvn::portal::PortalWindows windows(runtime);
        windows.setQuitHandler([] {});
        windows.start();
        zvn::portal::TfrmLogon *logon = windows.frmLogon();
        // The loading text, before the logon page has arrived.
        save(logon->grab(), "portal-logon-loading.png");

        // The logon window, its page revealed and half filled in.
        if (!waitFor([&] { return logon->crm->isVisible(); }, 30000))
            fail("the logon page was not revealed");
        pause(800);
        runJs(logon->crm->page(), QStringLiteral("document.getElementById('user').value = 'wang';"
                                                 "document.getElementById('password').focus();"));
        save(logon->grab(), "portal-logon.png");

        // Logged on: the main window with its home page, the dock bar out beside the exam button.
        runJs(logon->crm->page(), QStringLiteral("document.getElementById('password').value = 'zorvan2024';"
                                                 "document.getElementById('f').submit();"));
        if (!waitFor([&] { return windows.frmMain() && windows.frmMain()->isVisible(); }, 30000)) {
            fail("no main window after the logon");
            return;
        }
        zvn::portal::TfrmMain *main = windows.frmMain();
        waitFor([&] { return main->Chromium->GetUrl() == base + QStringLiteral("index"); }, 30000);
        pause(1500);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), main->btnExam->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(main->btnExam, &enter);
        pause(600);
        QPixmap composed = main->grab();
        if (zvn::portal::TfrmDockBar *dock = main->frmDockBar()) {
            QPainter painter(&composed);
            painter.setOpacity(dock->windowOpacity());
            painter.drawPixmap(dock->pos() - main->pos(), dock->grab());
        } else {
            fail("no dock bar");
        }
        save(composed, "portal-main-dockbar.png");
        main->hideDockBar();

        // A download underway: the report's link on the download page, saved where the dialog says.
        main->Chromium->Load(base + QStringLiteral("download"));
        waitFor([&] { return main->Chromium->GetUrl() == base + QStringLiteral("download"); }, 30000);
        pause(1200);
        acceptSaveDialog(target);
        main->Chromium->page()->runJavaScript(QStringLiteral("document.getElementById('report').click();"));
        if (!waitFor([&] { return main->statusBarVisible() && main->SkinGauge->value() >= 10; }, 30000))
            fail("the download did not show its progress");
        save(main->grab(), "portal-download.png");
    }
}

}  // namespace
