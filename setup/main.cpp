// Setup: the installation wizard of the client suite. Without arguments it opens its window;
// with options (Setup.exe --help) it installs unattended, without any window.
#include "common/widgets/WindowKit.h"
#include "common/widgets/WizardBoxes.h"
#include "setup/core/SilentSetup.h"
#include "setup/ui/TfrmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Any argument is the unattended command line: no window, no display needed.
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        return zvn::setup::runUnattended(app.arguments());
    }

    QApplication app(argc, argv);
    zvn::ui::installFontSubstitutes();

    zvn::setup::TfrmMain frmMain;
    zvn::wizard::TfrmMsgDlg frmMsgDlg(&frmMain);
    zvn::wizard::TfrmMsgShow frmMsgShow(&frmMain);
    frmMain.setMessageBoxes(&frmMsgDlg, &frmMsgShow);

    frmMain.show();
    return app.exec();
}
