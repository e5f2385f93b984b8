// Time: the tick count, the time of day and waiting.
#pragma once

#include "platform/System.h"

#include <QDateTime>
#include <QtGlobal>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
inline quint32 tickCount()
{
    return system().tickCount();
}

// The local time of day.
inline QDateTime now()
{
    return system().now();
}

// Blocks the calling thread.
inline void sleepMs(int ms)
{
    system().sleepMs(ms);
}

}  // namespace platform
