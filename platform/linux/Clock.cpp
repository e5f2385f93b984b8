// The clocks of the real machine on Linux.
#include "platform/System.h"

#include <QDateTime>
#include <QThread>

#include <ctime>

namespace platform {

quint32 System::tickCount()
{
    // Like the system tick count: milliseconds since boot, wrapping at 2^32.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const quint64 ms = quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
    return quint32(ms & 0xFFFFFFFFu);
}

QDateTime System::now()
{
    return QDateTime::currentDateTime();
}

void System::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace platform
