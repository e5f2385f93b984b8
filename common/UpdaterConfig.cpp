#include "common/UpdaterConfig.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/IniFile.h"
#include "platform/Files.h"

namespace zvn {

UpdaterConfig &gCfg()
{
    static UpdaterConfig config;
    return config;
}

QString fCfgFileName()
{
    return clientFolder() + QStringLiteral("ZvnCntUpd.exe.cfg");
}

void pReadCfg(CfgDefaults defaults)
{
    const bool updater = defaults == CfgDefaults::Updater;
    const QString file = fCfgFileName();
    const auto text = [&file](const char *section, const char *key, const QString &def) {
        return ini::readString(file, QLatin1String(section), QLatin1String(key), def);
    };
    const auto integer = [&file](const char *section, const char *key, int def) {
        return ini::readInteger(file, QLatin1String(section), QLatin1String(key), def);
    };
    const auto updaterDefault = [updater](const char *value) {
        return updater ? QString::fromUtf8(value) : QString();
    };

    UpdaterConfig &cfg = gCfg();
    cfg.ZvnUpdExe = text("App", "ZvnUpdExe", QStringLiteral("ZvnCntUpd.exe"));
    cfg.ZvnUpdNewExe = text("App", "ZvnUpdNewExe", QStringLiteral("ZvnCntUpdNew.exe"));
    cfg.ZvnUpdExExe = text("App", "ZvnUpdExExe", QStringLiteral("ZvnCntUpdEx.exe"));
    cfg.logo = text("App", "logo", updaterDefault("Resource\\Logo.ico"));
    cfg.MainUpgrage = text("App", "MainUpgrage", updaterDefault("1"));
    cfg.ComUpgrage = text("App", "ComUpgrage", updaterDefault("2"));
    cfg.Runned = text("App", "Runned", QStringLiteral("0"));

    static const char *const backgroundKeys[4] = {"backgroundPath1", "backgroundPath2",
                                                  "backgroundPath3", "backgroundPath4"};
    static const char *const backgroundDefaults[4] = {
        "pic\\Upgrage\\imgBg1.png", "pic\\Upgrage\\imgBg2.png", "pic\\Upgrage\\imgBg3.png",
        "pic\\Upgrage\\imgBg4.png"};
    for (int i = 0; i < 4; ++i)
        cfg.backgroundPath[i] = text("image", backgroundKeys[i], updaterDefault(backgroundDefaults[i]));
    cfg.ConfirmBackgroud =
        text("image", "ConfirmBackgroud", updaterDefault("pic\\Upgrage\\confirm\\Backgroud.png"));
    cfg.ConfirmNoNormal = text("image", "ConfirmNoNormal", updaterDefault("pic\\Upgrage\\confirm\\no_Normal.png"));
    cfg.ConfirmNoOver = text("image", "ConfirmNoOver", updaterDefault("pic\\Upgrage\\confirm\\no_Over.png"));
    cfg.ConfirmYesNormal =
        text("image", "ConfirmYesNormal", updaterDefault("pic\\Upgrage\\confirm\\yes_Normal.png"));
    cfg.ConfirmYesOver = text("image", "ConfirmYesOver", updaterDefault("pic\\Upgrage\\confirm\\yes_Over.png"));

    cfg.ForceUpd = integer("offline", "ForceUpd", 0);

    cfg.AllTickCount = integer("TickCount", "AllTickCount", 0);
    if (cfg.AllTickCount != 0) {
        cfg.ConnNetFail = cfg.GetUpdInfFail = cfg.UpdMain = cfg.UpdFail = cfg.AllTickCount;
    } else {
        cfg.ConnNetFail = integer("TickCount", "ConnNetFail", 5);
        cfg.GetUpdInfFail = integer("TickCount", "GetUpdInfFail", 5);
        cfg.UpdMain = integer("TickCount", "UpdMain", 5);
        cfg.UpdFail = integer("TickCount", "UpdFail", 5);
    }

    cfg.debug = integer("log", "debug", 1);
    cfg.Size = integer("log", "Size", 4);
}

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

QString fGetMainAppName()
{
    const QString file = fCfgFileName();
    // A file that exists but cannot be read counts as an error: the name is then "KW.exe".
    if (platform::pathExists(file) && !platform::readFile(file))
        return QStringLiteral("KW.exe");
    return ini::readString(file, QStringLiteral("App"), QStringLiteral("ExeFile"), QString());
}

}  // namespace zvn
