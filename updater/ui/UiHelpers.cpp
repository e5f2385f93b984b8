/*
 * Registers the updater's compiled-in picture resources and loads a named picture from them by its
 * resource path.
 */
#include "updater/ui/UiHelpers.h"

#include "common/widgets/WindowKit.h"

ZVN_RESOURCE_REGISTRATION(updater)

namespace zvn::upd {

void initUpdaterResources()
{
    zvnRegisterResources_updater();
}

QPixmap builtInPicture(const QString &name)
{
    // Registering before each load lets a picture be found without any earlier registration call.
    initUpdaterResources();
    return QPixmap(QStringLiteral(":/updater/") + name);
}

}  // namespace zvn::upd
