// The shell's "open" verb.
#pragma once

#include "platform/System.h"

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace platform {

// A program file (an ELF executable or a script with "#!") is started detached with no
// arguments and its folder as working folder, after its execute permission has been set if it
// lacked it (programs arrive through archives and copies that do not carry it); any other file,
// folder or URL goes to the desktop's default handler. What is started gets none of the
// caller's standard streams. True when the start was handed over.
// With OpenAs::DesktopUser, a program running as root through sudo or pkexec opens the item as
// the user who started it (a document or program meant for the person at the desktop).
inline bool shellOpen(const QString &target, OpenAs as = OpenAs::Caller)
{
    return system().shellOpen(target, as);
}

}  // namespace platform

namespace platform {

// The command line that runs command as the user who started this program through sudo
// (SUDO_USER) or pkexec (PKEXEC_UID) when it runs as root (effectiveUid 0); command itself
// otherwise.
QStringList commandForInvokingUser(const QStringList &command, uint effectiveUid,
                                   const QProcessEnvironment &environment);

}  // namespace platform
