/*
 * Loads the updater's settings file into one shared in-memory record and writes single keys back
 * to it. gCfg is the one record for the whole process; pReadCfg fills every field of it from the
 * file, and each key the file lacks takes its value from fCfgFileDefaults. Until pReadCfg has run,
 * the struct's own initial values hold, and its debug value of -9999 keeps pWriteLog silent. The
 * two write functions change the file only, so gCfg shows a written value only after the next
 * pReadCfg.
 */
#include "common/UpdaterConfig.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/IniFile.h"
#include "platform/Files.h"

namespace zvn {

// Function-local static: built on the first call, and the same object is returned on every later
// call, which is the one pReadCfg fills.
UpdaterConfig &gCfg()
{
    static UpdaterConfig config;
    return config;
}

QString fCfgFileName()
{
    return clientFolder() + QStringLiteral("ZvnCntUpd.exe.cfg");
}

// Starts from the struct's initial values, so every key not set here keeps them: the [App] exe
// names, Runned, ForceUpd and the tick counts. debug goes from -9999 to 1, so logging is on once
// the file has been read, even when the file has no [log] section.
UpdaterConfig fCfgFileDefaults(CfgDefaults defaults)
{
    UpdaterConfig def;
    // [App] ZvnUpdExe, ZvnUpdNewExe, ZvnUpdExExe, Runned and [offline], [TickCount]: the
    // struct's own values.
    def.debug = 1;
    def.Size = 4;
    if (defaults == CfgDefaults::Finisher)
        return def;  // no logo, no patch type codes, no pictures
    def.logo = QStringLiteral("Resource\\Logo.ico");
    def.MainUpgrage = QStringLiteral("1");
    def.ComUpgrage = QStringLiteral("2");
    // Index i matches key number i + 1: backgroundPath[0] defaults to imgBg1.png and
    // backgroundPath[3] to imgBg4.png.
    for (int i = 0; i < 4; ++i)
        def.backgroundPath[i] = QStringLiteral("pic\\Upgrage\\imgBg%1.png").arg(i + 1);
    def.ConfirmBackgroud = QStringLiteral("pic\\Upgrage\\confirm\\Backgroud.png");
    def.ConfirmNoNormal = QStringLiteral("pic\\Upgrage\\confirm\\no_Normal.png");
    def.ConfirmNoOver = QStringLiteral("pic\\Upgrage\\confirm\\no_Over.png");
    def.ConfirmYesNormal = QStringLiteral("pic\\Upgrage\\confirm\\yes_Normal.png");
    def.ConfirmYesOver = QStringLiteral("pic\\Upgrage\\confirm\\yes_Over.png");
    return def;
}

void pReadCfg(CfgDefaults defaults)
{
    const QString file = fCfgFileName();
    const auto text = [&file](const char *section, const char *key, const QString &def) {
        return ini::readString(file, QLatin1String(section), QLatin1String(key), def);
    };
    const auto integer = [&file](const char *section, const char *key, int def) {
        return ini::readInteger(file, QLatin1String(section), QLatin1String(key), def);
    };

    // Built once per read; every key below falls back to the matching field of def.
    const UpdaterConfig def = fCfgFileDefaults(defaults);
    UpdaterConfig &cfg = gCfg();
    cfg.ZvnUpdExe = text("App", "ZvnUpdExe", def.ZvnUpdExe);
    cfg.ZvnUpdNewExe = text("App", "ZvnUpdNewExe", def.ZvnUpdNewExe);
    cfg.ZvnUpdExExe = text("App", "ZvnUpdExExe", def.ZvnUpdExExe);
    cfg.logo = text("App", "logo", def.logo);
    cfg.MainUpgrage = text("App", "MainUpgrage", def.MainUpgrage);
    cfg.ComUpgrage = text("App", "ComUpgrage", def.ComUpgrage);
    cfg.Runned = text("App", "Runned", def.Runned);

    for (int i = 0; i < 4; ++i) {
        // For example, i = 2 reads key "backgroundPath3" of [image] into cfg.backgroundPath[2].
        const QByteArray key = "backgroundPath" + QByteArray::number(i + 1);
        cfg.backgroundPath[i] = text("image", key.constData(), def.backgroundPath[i]);
    }
    cfg.ConfirmBackgroud = text("image", "ConfirmBackgroud", def.ConfirmBackgroud);
    cfg.ConfirmNoNormal = text("image", "ConfirmNoNormal", def.ConfirmNoNormal);
    cfg.ConfirmNoOver = text("image", "ConfirmNoOver", def.ConfirmNoOver);
    cfg.ConfirmYesNormal = text("image", "ConfirmYesNormal", def.ConfirmYesNormal);
    cfg.ConfirmYesOver = text("image", "ConfirmYesOver", def.ConfirmYesOver);

    cfg.ForceUpd = integer("offline", "ForceUpd", def.ForceUpd);

    // One length for every countdown, when set, wins over the four single ones.
    cfg.AllTickCount = integer("TickCount", "AllTickCount", def.AllTickCount);
    // For example, AllTickCount=10 sets all four countdowns to 10 without reading their own keys.
    // With 0, which is also the default, each one is read on its own and defaults to 5. A negative
    // value also counts as set.
    if (cfg.AllTickCount != 0) {
        cfg.ConnNetFail = cfg.GetUpdInfFail = cfg.UpdMain = cfg.UpdFail = cfg.AllTickCount;
    } else {
        cfg.ConnNetFail = integer("TickCount", "ConnNetFail", def.ConnNetFail);
        cfg.GetUpdInfFail = integer("TickCount", "GetUpdInfFail", def.GetUpdInfFail);
        cfg.UpdMain = integer("TickCount", "UpdMain", def.UpdMain);
        cfg.UpdFail = integer("TickCount", "UpdFail", def.UpdFail);
    }

    // Size is in megabytes: pWriteLog puts the live log aside at Size * 1048576 bytes, so the
    // default 4 gives 4194304. A file value of -9999 for debug turns logging off again.
    cfg.debug = integer("log", "debug", def.debug);
    cfg.Size = integer("log", "Size", def.Size);
}

// The file name is worked out again on each write; gCfg is not touched.
void pWriteCfgInteger(const QString &section, const QString &key, int value)
{
    if (!ini::writeInteger(fCfgFileName(), section, key, value))
        throw Error(QStringLiteral("无法写入设置文件 ") + fCfgFileName());
}

void pWriteCfgString(const QString &section, const QString &key, const QString &value)
{
    if (!ini::writeString(fCfgFileName(), section, key, value))
        throw Error(QStringLiteral("无法写入设置文件 ") + fCfgFileName());
}

// Reads the file at each call rather than taking the value from gCfg. A missing file skips the
// "KW.exe" case and goes on to the ini read, whose default is empty.
QString fGetMainAppName()
{
    const QString file = fCfgFileName();
    // A file that exists but cannot be read counts as an error: the name is then "KW.exe".
    if (platform::pathExists(file) && !platform::readFile(file))
        return QStringLiteral("KW.exe");
    return ini::readString(file, QStringLiteral("App"), QStringLiteral("ExeFile"), QString());
}

}  // namespace zvn
