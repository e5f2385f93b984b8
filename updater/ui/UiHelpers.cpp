#include "updater/ui/UiHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

static void initResourcesOnce()
{
    Q_INIT_RESOURCE(updater);
}

namespace zvn::upd {

void initUpdaterResources()
{
    static const bool done = [] {
        initResourcesOnce();
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap builtInPicture(const QString &name)
{
    initUpdaterResources();
    return QPixmap(QStringLiteral(":/updater/") + name);
}

void centreOnDesktop(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->availableGeometry();
    window->move(desktop.center() - QPoint(window->width() / 2, window->height() / 2));
}

}  // namespace zvn::upd
