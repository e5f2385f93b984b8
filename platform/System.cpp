/*
 * Holds the System in use: a real one built on first call, or an installed replacement.
 */
#include "platform/System.h"

namespace platform {

namespace {

System *gInstalled = nullptr;

}  // namespace

System &system()
{
    static System real;
    return gInstalled ? *gInstalled : real;
}

void setSystem(System *replacement)
{
    gInstalled = replacement;
}

}  // namespace platform
