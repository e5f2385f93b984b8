// The updater's settings file "ZvnCntUpd.exe.cfg" in the client folder, read once into memory
// at window creation; the update finisher reads the same file.
#pragma once

#include <QString>

namespace zvn {

// The values in memory before the file has been read; the defaults of the file's keys are
// fCfgFileDefaults.
struct UpdaterConfig {
    // [App]
    QString ZvnUpdExe = QStringLiteral("ZvnCntUpd.exe");
    QString ZvnUpdNewExe = QStringLiteral("ZvnCntUpdNew.exe");
    QString ZvnUpdExExe = QStringLiteral("ZvnCntUpdEx.exe");
    QString logo;
    QString MainUpgrage;
    QString ComUpgrage;
    QString Runned = QStringLiteral("0");
    // [image]
    QString backgroundPath[4];  // backgroundPath1 .. backgroundPath4
    QString ConfirmBackgroud;
    QString ConfirmNoNormal;
    QString ConfirmNoOver;
    QString ConfirmYesNormal;
    QString ConfirmYesOver;
    // [offline]
    int ForceUpd = 0;
    // [TickCount]
    int AllTickCount = 0;
    int ConnNetFail = 5;
    int GetUpdInfFail = 5;
    int UpdMain = 5;
    int UpdFail = 5;
    // [log]: logging is off (-9999) until the file has been read.
    int debug = -9999;
    int Size = 4;
};

// The in-memory values of the running program.
UpdaterConfig &gCfg();

enum class CfgDefaults {
    Updater,   // the updater's defaults
    Finisher,  // the finisher's: empty logo, patch type codes and pictures
};

// Client folder + "ZvnCntUpd.exe.cfg".
QString fCfgFileName();

// The value each key takes when the file does not give it.
UpdaterConfig fCfgFileDefaults(CfgDefaults defaults);

// Reads the settings file into gCfg(). A missing file gives every default.
void pReadCfg(CfgDefaults defaults = CfgDefaults::Updater);

// Write one key of the settings file; raise zvn::Error when the file cannot be written.
void pWriteCfgInteger(const QString &section, const QString &key, int value);
void pWriteCfgString(const QString &section, const QString &key, const QString &value);

// Executable file name of the main client application: [App] ExeFile read from the file now
// (default empty); "KW.exe" when the file cannot be read.
QString fGetMainAppName();

}  // namespace zvn
