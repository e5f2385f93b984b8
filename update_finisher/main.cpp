// ZvnCntUpdEx: finishes an update of the updater itself. Reads no command-line arguments.
#include "common/widgets/TPngButton.h"
#include "update_finisher/ui/FinisherWindow.h"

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
