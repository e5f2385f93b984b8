// The unattended installation: Setup.exe started with options (GNU style, see --help) installs
// without any window. It runs the wizard's checks in their order (the agreement is implied by
// --silent) and the same installation procedure with the same texts, which go to standard error
// and to the log instead of the boxes, and ends with an exit code a script can act on.
#pragma once

#include "common/Unattended.h"

#include <QString>
#include <QStringList>

namespace zvn::setup {

struct SilentOptions {
    QString dir;                  // the installation folder as given; empty: the preset folder
    bool dirGiven = false;
    bool desktopShortcuts = true;
    bool menuShortcuts = true;
    bool overwrite = false;       // installing over an existing installation
    bool run = false;             // the finish actions
    bool showNewFeatures = false;
};

// Setup.exe's command line as read.
using SetupCommand = ReadCommand<SilentOptions>;

// Reads the arguments (the program's name first).
SetupCommand parseSetupCommand(const QStringList &arguments);

// The installation of the package in the program folder with these options; the exit code.
int runSilentInstallation(const SilentOptions &options, UnattendedReport &report);

// The whole unattended run from the arguments: the help on standard output, a bad command line
// on standard error, or the installation. The exit code.
int runUnattended(const QStringList &arguments);

}  // namespace zvn::setup
