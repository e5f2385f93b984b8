// UnInstall: removes the installation it lives in. Without arguments it opens its window; with
// options (UnInstall.exe --help) it removes unattended, without any window.
#include "common/widgets/WindowKit.h"
#include "common/widgets/WizardBoxes.h"
#include "uninstall/core/SilentUninstall.h"
#include "uninstall/ui/TfrmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Any argument is the unattended command line: no window, no display needed.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        return zvn::uninstall::runUnattended(app.arguments());
    }

    QApplication app(argc, argv);
    zvn::ui::installFontSubstitutes();

    zvn::uninstall::TfrmMain frmMain;
    zvn::wizard::TfrmMsgDlg frmMsgDlg(&frmMain);
    zvn::wizard::TfrmMsgShow frmMsgShow(&frmMain);
    frmMain.setMessageBoxes(&frmMsgDlg, &frmMsgShow);

    frmMain.show();
    return app.exec();
}
