// ZvnCntUpd: started in place of the main client application, it checks for updates, applies
// a due component patch and then starts the main application.
#include "InternetCheck.h"
#include "PatchInfo.h"
#include "SystemInfo.h"
#include "TPngButton.h"
#include "TfrmConfirm.h"
#include "TfrmMain.h"
#include "TfrmMsgDlg.h"
#include "UiHelpers.h"
#include "UpdateSteps.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("星衡E澜语-自动更新"));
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
