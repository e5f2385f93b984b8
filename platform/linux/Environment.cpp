// The process environment on Linux: the variables are bytes, read in the locale's encoding.
#include "platform/Environment.h"

namespace platform {

QString environmentVariable(const QString &name)
{
    if (name.isEmpty())
        return QString();
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

}  // namespace platform
