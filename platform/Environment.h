// The process environment.
#pragma once

#include <QString>

namespace platform {

// The value of the environment variable name; empty when it is not set.
QString environmentVariable(const QString &name);

}  // namespace platform
