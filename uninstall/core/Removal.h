// The removal of an installation: the files directly in the client folder and the launchers
// named in the installed package settings, reported in steps with a percentage; and the
// close-time steps: the listed folders, with the user's data kept on request, and last the
// uninstaller's own file.
#pragma once

#include "common/PackageSettings.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zvn::uninstall {

// What the removal shows while it runs. Any member may be empty.
struct RemovalReport {
    std::function<void(int percent)> progress;    // imgProgress
    std::function<void(const QString &)> status;  // the step in words (for a log or a terminal)
    std::function<void()> pump;                   // keeps painting going
};

// What the close-time steps did.
struct CloseOutcome {
    QStringList removedFolders;   // the listed folders removed
    QStringList skippedEntries;   // listed entries left alone, as written in the settings
    bool dataKept = false;        // "data/KQD.db" is back in place (keep ticked)
    QString heldCopy;             // where the database stays when it could not be put back
    bool programRemoved = false;  // the uninstaller's own file is gone
    bool folderRemoved = false;   // the client folder was left empty and is gone
};

class TRemoval {
public:
    // The client folder (with a trailing "/") and its installed settings.
    TRemoval(const QString &clientFolder, const PackageSettings &settings, RemovalReport report = {});

    // The removal proper: every file directly in the client folder except "UnInstall.exe", then
    // the desktop launchers and the application menu and Startup launchers of the settings.
    // gStartMenu: the Startup folder (GetSpecialFolder).
    void Uninstall(const QString &gStartMenu);

    // The steps when the finished uninstaller closes: the whole DelDir list is read first; with
    // keepUserData the user database "data/KQD.db" is held aside on the same volume and
    // "response" is left; each listed folder is removed; the database is put back unless a file
    // of that name is there by then; last the running uninstaller's file programFile is removed,
    // and the client folder when nothing is left in it.
    CloseOutcome closeTimeSteps(bool keepUserData, const QString &programFile);

    static QString doneText(const QString &title);

private:
    void step(int percent, const QString &text);
    void setStatus(const QString &text);
    void pump();
    // Moves the user database aside; the held path, or empty when it could not be moved.
    QString holdDatabase(const QString &database);

    QString m_clientFolder;
    PackageSettings m_settings;
    RemovalReport m_report;
    QString m_holdFolder;
};

}  // namespace zvn::uninstall
