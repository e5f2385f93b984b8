// ZvnCntUpd: started in place of the main client application, it checks for updates, applies
// a due component patch and then starts the main application.
#include "common/SystemInfo.h"
#include "common/widgets/WindowKit.h"
#include "updater/core/InternetCheck.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/UpdateSteps.h"
#include "updater/ui/TfrmConfirm.h"
#include "updater/ui/TfrmMain.h"
#include "updater/ui/TfrmMsgDlg.h"
#include "updater/ui/UiHelpers.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The application's title (the message box over the window shows it). Set as the name, not
    // as the display name: the desktop would append a display name to every window's caption.
    QApplication::setApplicationName(QStringLiteral("星衡E澜语-自动更新"));
    zvn::ui::installFontSubstitutes();
    zvn::upd::initUpdaterResources();

    // The program's global objects, before any window exists.
    zvn::gSystemInfo();
    zvn::upd::gInternetCheck();
    zvn::upd::gMainPatch = zvn::upd::TPatchInfo{};
    zvn::upd::gLatestPatch = zvn::upd::TPatchInfo{};

    zvn::upd::TUpdateSteps steps;
    zvn::upd::TfrmMain frmMain(steps);
    zvn::upd::TfrmMsgDlg frmMsgDlg;
    zvn::upd::TfrmConfirm frmConfirm;

    frmMain.show();
    return app.exec();
}
