// Setup: the installation wizard of the client suite. Reads no command-line arguments.
#include "common/widgets/WindowKit.h"
#include "common/widgets/WizardBoxes.h"
#include "setup/ui/TfrmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    zvn::ui::installFontSubstitutes();

    zvn::setup::TfrmMain frmMain;
    zvn::wizard::TfrmMsgDlg frmMsgDlg(&frmMain);
    zvn::wizard::TfrmMsgShow frmMsgShow(&frmMain);
    frmMain.setMessageBoxes(&frmMsgDlg, &frmMsgShow);

    frmMain.show();
    return app.exec();
}
