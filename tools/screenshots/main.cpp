// zvn_screenshots <client folder> <output folder> [<installation package>]
//
// Shows the updater's windows with the pictures of the given client folder, puts them into
// their main states and saves what they look like. Nothing is checked or downloaded: the
// network results shown are set here. With an installation package, the installer's window is
// shown too, in its compact, expanded, installing and completion screens (it installs the package
// into a temporary folder, with launchers and settings there too), and then the uninstaller's
// window in that installation, asking, removing and done.
#include "common/widgets/TClickImage.h"
#include "common/widgets/TPngButton.h"
#include "common/widgets/WindowKit.h"
#include "common/widgets/WizardBoxes.h"
#include "platform/System.h"
#include "setup/ui/TfrmMain.h"
#include "uninstall/ui/TfrmMain.h"
#include "update_finisher/ui/TfrmMain.h"
#include "updater/core/UpdaterGlobals.h"
#include "updater/ui/TfrmConfirm.h"
#include "updater/ui/TfrmMain.h"
#include "updater/ui/TfrmMsgDlg.h"
#include "updater/ui/UiHelpers.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Network results for the pictures: local network and web site reachable, service not.
class ShownSteps : public zvn::upd::UpdateSteps {
public:
    void getServerInfo() override {}
    QString fileVersion(const QString &) override { return {}; }
    QString serverPath() override { return {}; }
    void checkAll(const QString &) override {}
    // Indexes 0 and 1 give true and every higher index gives false. overallResult and
    // isNeedToUpdate are always false, and getUpdate never succeeds.
    bool stageResult(int index) override { return index < 2; }
    bool overallResult() override { return false; }
    bool isNeedToUpdate() override { return false; }
    void getOfflineUpdInfo() override {}
    QString offlineReleaseTime() override { return {}; }
    bool getUpdate() override { return false; }
};

// gOut is set once in main, before any picture is saved.
QString gOut;
// gOk is cleared by any failed save or any screen that was never caught, and decides the exit
// code.
bool gOk = true;

void settle()
{
    // Five rounds of event processing let pending layouts and paints run before a grab. It does
    // not wait for any length of time.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void save(QWidget *window, const char *name)
{
    settle();
    const QString path = QDir(gOut).filePath(QLatin1String(name));
    // A failed save clears gOk but does not stop the run; the remaining pictures are still taken.
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        gOk = false;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

// Runs action on the modal window once it is up.
void whenModal(std::function<void(QWidget *)> action)
{
    // The check repeats every 50 ms, with no limit, until a modal widget is active. It is armed
    // before the blocking call that shows the dialog, and fires inside that dialog's event loop.
    QTimer::singleShot(50, [action] {
        if (QWidget *modal = QApplication::activeModalWidget())
            action(modal);
        else
            whenModal(action);
    });
}

// The installer's screens: the package is installed into a temporary folder.
void installerScreens(const QString &package)
{
    QTemporaryDir work;
    // programFolder points at the package, so the installer reads from it. Desktop, applications
    // and every other known folder except Programs land under the temporary root. shellOpen does
    // nothing and reports success.
    struct PackageSystem : platform::System {
        QString folder;
        QString root;
        QString programFolder() override { return folder; }
        QString knownFolder(platform::KnownFolder which) override
        {
            switch (which) {
            case platform::KnownFolder::Programs:
                return QStringLiteral("/opt");
            case platform::KnownFolder::Desktop:
                return root + QStringLiteral("/desktop");
            case platform::KnownFolder::Applications:
                return root + QStringLiteral("/applications");
            default:
                return root + QStringLiteral("/config");
            }
        }
        bool shellOpen(const QString &, platform::OpenAs) override { return true; }
    } system;
    // The trailing slash matches the programFolder form used in main.
    system.folder = QDir(package).absolutePath() + QLatin1Char('/');
    system.root = work.path();
    // The previous system is restored at the end because system is a local object that dies with
    // this function.
    platform::System *previous = &platform::system();
    platform::setSystem(&system);
    {
        zvn::setup::TfrmMain setup;
        zvn::wizard::TfrmMsgDlg question(&setup);
        zvn::wizard::TfrmMsgShow hint(&setup);
        setup.setMessageBoxes(&question, &hint);
        setup.setQuitHandler([] {});
        setup.show();
        save(&setup, "setup-compact.png");
        // Armed before the clicks below: whichever of them brings up the hint box, the action
        // saves it and presses its OK.
        whenModal([](QWidget *modal) {
            save(modal, "setup-hint.png");
            static_cast<zvn::wizard::TfrmMsgShow *>(modal)->pnlOKClick();
        });
        setup.flow().btnInstallClick();
        setup.flow().imgCkbxCopyrightClick();
        setup.flow().imgInstallOptionClick();
        setup.edInstallDir->setText(work.path() + QStringLiteral("/ZorvanKW"));
        save(&setup, "setup-expanded.png");
        bool installingSaved = false;
        QTimer shot;
        // A zero-interval timer fires on each event-loop pass while the installation runs. It
        // grabs the window once, the first time the progress label reads exactly 30%.
        QObject::connect(&shot, &QTimer::timeout, [&] {
            if (!installingSaved && setup.lbProcess->text() == QLatin1String("30%")) {
                installingSaved = true;
                const QString path = QDir(gOut).filePath(QStringLiteral("setup-installing.png"));
                gOk &= setup.grab().save(path);
                std::printf("%s\n", qPrintable(path));
            }
        });
        shot.start(0);
        setup.flow().btnInstallClick();
        shot.stop();
        // If no pass ever saw 30%, the installing picture is missing, and that counts as a
        // failure.
        if (!installingSaved)
            gOk = false;
        save(&setup, "setup-completion.png");
    }
    // The uninstaller in the installation just made.
    system.folder = work.path() + QStringLiteral("/ZorvanKW/");
    {
        zvn::uninstall::TfrmMain uninstall;
        zvn::wizard::TfrmMsgDlg question(&uninstall);
        zvn::wizard::TfrmMsgShow hint(&uninstall);
        uninstall.setMessageBoxes(&question, &hint);
        uninstall.setQuitHandler([] {});
        uninstall.show();
        save(&uninstall, "uninstall-asking.png");
        // The question box is closed instead of answered.
        whenModal([](QWidget *modal) {
            save(modal, "uninstall-question.png");
            modal->close();
        });
        uninstall.flow().btnNoClick();
        uninstall.flow().imgCkbxKeepUserLocalDataClick();
        bool removingSaved = false;
        QTimer shot;
        QObject::connect(&shot, &QTimer::timeout, [&] {
            // The grab waits until the flow reports removing and the Yes button is hidden, so the
            // picture shows the removal screen.
            if (!removingSaved && uninstall.flow().removing() && !uninstall.btnYes->isVisible()) {
                removingSaved = true;
                const QString path = QDir(gOut).filePath(QStringLiteral("uninstall-removing.png"));
                gOk &= uninstall.grab().save(path);
                std::printf("%s\n", qPrintable(path));
            }
        });
        shot.start(0);
        uninstall.flow().btnYesClick();
        shot.stop();
        if (!removingSaved)
            gOk = false;
        save(&uninstall, "uninstall-done.png");
        // The window goes without its close-time steps: the pictures are all that is wanted.
    }
    platform::setSystem(previous);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("星衡E澜语-自动更新"));
    zvn::ui::installFontSubstitutes();
    const QStringList args = app.arguments();
    // arguments() includes the program name, so 3 or 4 means two or three given arguments.
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: zvn_screenshots <client folder> <output folder> [<installation package>]\n");
        return 2;
    }
    // The windows find their pictures in the client folder given.
    struct ClientFolder : platform::System {
        QString folder;
        QString programFolder() override { return folder; }
    } clientFolder;
    clientFolder.folder = QDir(args.at(1)).absolutePath() + QLatin1Char('/');
    // Every window created below reads its pictures through this system object, so it is set
    // before any of them.
    platform::setSystem(&clientFolder);
    gOut = args.at(2);
    QDir().mkpath(gOut);

    ShownSteps steps;
    zvn::upd::TfrmMain main(steps);
    main.setQuitHandler([] {});
    // The flow's timers are stopped so the states set by the direct calls below are the ones
    // captured.
    main.flow().tmrDownload().stop();
    main.show();
    main.flow().tmrUpdate().stop();
    main.setInfoText(QStringLiteral("正在为你检查更新......"));
    save(&main, "main-checking.png");

    main.flow().pGetBackground(3);
    // The connection-failure state is set directly. The info timer's handler runs once by hand,
    // and then that timer is stopped.
    main.flow().pShowConnFail();
    main.flow().tmrInfoTimer();
    main.flow().tmrInfo().stop();
    save(&main, "main-connection-failed.png");

    // A synthetic enter event at (5,5) gives the hover look without a real mouse. It is sent again
    // to the confirm window's yes image.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(main.pngBtnClose, &enter);
    save(&main, "main-close-hover.png");

    zvn::upd::TfrmConfirm confirm;
    // The lambda captures confirm by reference. It saves the dialog twice, plain and hovered, then
    // clicks yes to end the modal loop.
    whenModal([&](QWidget *modal) {
        save(modal, "confirm.png");
        QApplication::sendEvent(confirm.imgYes, &enter);
        save(modal, "confirm-yes-hover.png");
        confirm.imgYesClick();
    });
    // If ShowModal throws, the error is reported and the remaining pictures are still taken.
    try {
        confirm.ShowModal();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "confirmation: %s\n", e.what());
        gOk = false;
    }

    zvn::upd::TfrmMsgDlg dlg;
    // The type 1 dialog is closed with its right image and the type 6 dialog with its left, each
    // by a handler armed just before its ShowMsgDlg call.
    whenModal([](QWidget *modal) {
        save(modal, "msgdlg-type1.png");
        static_cast<zvn::upd::TfrmMsgDlg *>(modal)->imgRightClick();
    });
    dlg.ShowMsgDlg(QStringLiteral("更新包已下载完成，是否立即安装？安装期间请不要关闭电脑。"), 1);
    whenModal([](QWidget *modal) {
        save(modal, "msgdlg-type6.png");
        static_cast<zvn::upd::TfrmMsgDlg *>(modal)->imgLeftClick();
    });
    dlg.ShowMsgDlg(QStringLiteral("请确认是否继续。"), 6);

    zvn::fin::TfrmMain finisher;
    finisher.flow().tmrUpdate().stop();
    finisher.show();
    save(&finisher, "finisher.png");
    // The failure picture is made by setting the label text directly, not by running a copy.
    finisher.lbInfo->setText(QStringLiteral("覆盖更新程序失败！"));
    save(&finisher, "finisher-copy-failed.png");

    if (args.size() == 4)
        installerScreens(args.at(3));

    // The exit code is 1 if any picture failed or was missed.
    return gOk ? 0 : 1;
}
