// ZvnCntUpdEx: finishes an update of the updater itself. Reads no command-line arguments.
#include "common/widgets/WindowKit.h"
#include "update_finisher/ui/TfrmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    zvn::ui::installFontSubstitutes();

    zvn::fin::TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
