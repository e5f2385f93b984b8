// Small helpers of the updater's windows.
#pragma once

#include <QPixmap>
#include <QString>

namespace zvn::upd {

// The updater's built-in pictures ("imgBg1.png", ...), compiled into the program.
QPixmap builtInPicture(const QString &name);

// Registers the built-in pictures (static library resources must be registered by hand).
void initUpdaterResources();

}  // namespace zvn::upd
