// The client folder: the folder of the running executable, with "/" separators and a trailing
// "/". Every path of every program is built from it by plain concatenation.
#pragma once

#include <QString>

namespace zvn {

QString clientFolder();
// Client folder + "update/".
QString updateFolder();

}  // namespace zvn
