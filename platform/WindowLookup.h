// Top-level windows of the desktop, found by their title.
#pragma once

#include "platform/System.h"

#include <QString>

namespace platform {

// True when a top-level window with exactly this title exists.
inline bool windowWithTitleExists(const QString &title)
{
    return system().windowWithTitleExists(title);
}

}  // namespace platform
