// The unattended removal: UnInstall.exe started with options (GNU style, see --help) removes the
// installation it lives in without any window. The removal and the close-time steps run in their
// order as after the finish button, with the keep box as --keep-data says; every step is reported
// on standard error and in the log, and the run ends with an exit code a script can act on.
#pragma once

#include "common/Unattended.h"

#include <QString>
#include <QStringList>

namespace zvn::uninstall {

struct SilentOptions {
    bool keepData = false;  // the keep box ticked: "response" and "data/KQD.db" stay
};

// UnInstall.exe's command line as read.
using UninstallCommand = ReadCommand<SilentOptions>;

// Reads the arguments (the program's name first).
UninstallCommand parseUninstallCommand(const QStringList &arguments);

// The removal of the installation in the program folder; the exit code. A folder without the
// installed package settings is refused: nobody confirms what would be removed.
int runSilentRemoval(const SilentOptions &options, UnattendedReport &report);

// The whole unattended run from the arguments: the help on standard output, a bad command line
// on standard error, or the removal. The exit code.
int runUnattended(const QStringList &arguments);

}  // namespace zvn::uninstall
