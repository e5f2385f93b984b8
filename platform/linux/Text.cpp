// The ANSI code page on Linux.
#include "platform/Text.h"

namespace platform {

// The ANSI code page of this system is UTF-8 whatever the locale says.
QByteArray toAnsi(const QString &text)
{
    return text.toUtf8();
}

QString fromAnsi(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

}  // namespace platform
