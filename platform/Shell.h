// The shell's "open" verb.
#pragma once

#include "platform/System.h"

#include <QString>

namespace platform {

// A program file (an ELF executable or a script with "#!") is started detached with no
// arguments and its folder as working folder, after its execute permission has been set if it
// lacked it (programs arrive through archives and copies that do not carry it); any other file,
// folder or URL goes to the desktop's default handler. What is started gets none of the
// caller's standard streams. True when the start was handed over.
inline bool shellOpen(const QString &target)
{
    return system().shellOpen(target);
}

}  // namespace platform
