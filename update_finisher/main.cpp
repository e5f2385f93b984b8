// ZvnCntUpdEx: finishes an update of the updater itself. Reads no command-line arguments.
#include "TPngButton.h"
#include "FinisherWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    zvn::ui::installFontSubstitutes();

    zvn::fin::TfrmMain frmMain;
    frmMain.FormCreate();
    frmMain.show();
    return app.exec();
}
