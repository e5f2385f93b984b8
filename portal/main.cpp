// ZorvanJG: the portal, a browser shell around the service's web pages. Reads no command-line
// arguments and hands none to the browser engine.
#include "portal/ui/PortalWindows.h"

#include <QApplication>

int main(int argc, char **argv)
{
    Q_UNUSED(argc);
    zvn::portal::prepareStartUp();
    int programNameOnly = 1;
    QApplication app(programNameOnly, argv);
    return zvn::portal::runPortal();
}
