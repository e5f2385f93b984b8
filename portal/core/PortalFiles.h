// The portal's two settings files, both beside the program: the address section of
// "Data/System.ini" and the skin file "Config/SkinConfig.ini". The portal only reads them.
#pragma once

#include <QString>

namespace zvn::portal {

// Values are read through a buffer of this many characters: at most one less is used.
inline constexpr int kIniReadBuffer = 2048;

// Program folder + "Data/System.ini".
QString systemIniPath();
// Program folder + "Config/SkinConfig.ini".
QString skinIniPath();

}  // namespace zvn::portal
