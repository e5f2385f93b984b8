/*
 * Reads the updater's settings through the INI layer at each call, from the file name last given
 * to setFilename, so a change to the file is seen by the next read. The text properties are
 * stamped out by a macro that calls readText under [config], and gSystemInfo hands out one shared
 * instance.
 */
#include "common/SystemInfo.h"

#include "common/IniFile.h"
#include "platform/Files.h"

#include <QFileInfo>

#include "zvn_build_settings.h"

namespace zvn {

TSystemInfo &gSystemInfo()
{
    static TSystemInfo info;
    return info;
}

QString TSystemInfo::defaultServiceUrl()
{
    // Builds the fixed service address on port 9998 under the build's default host; defURL
    // defaults to it, and defWSDL to it with "?wsdl" appended.
    return QStringLiteral("http://") + QString::fromUtf8(build::kDefaultServiceHost) +
           QStringLiteral(":9998/Zorvan/webservice/ZorvanClient");
}

QString TSystemInfo::readText(const QString &section, const QString &key, const QString &defaultValue) const
{
    // The data folder is created by the first read when it is missing.
    const QString path = platform::toInternalPath(FFilename);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // slash > 0 skips a name with no "/" and one whose only "/" is the first character.
    if (slash > 0)
        platform::createFolders(path.left(slash));
    // The trimming applies to the default as well as to a value read from the file.
    return ini::readString(path, section, key, defaultValue).trimmed();
}

// Each expansion defines one getter; the key text is what is read, so ServerIP reads "ServeIP".
#define ZVN_CONFIG_TEXT(Property, Key, Default)                                   \
    QString TSystemInfo::Property() const                                          \
    {                                                                              \
        return readText(QStringLiteral("config"), QStringLiteral(Key), Default);   \
    }

ZVN_CONFIG_TEXT(ServerIP, "ServeIP", QString::fromUtf8(build::kDefaultServiceHost))
ZVN_CONFIG_TEXT(ServerPort, "ServePort", QStringLiteral("9998"))
ZVN_CONFIG_TEXT(DownloadUrl, "DownloadUrl", QString())
ZVN_CONFIG_TEXT(defURL, "defURL", defaultServiceUrl())
ZVN_CONFIG_TEXT(defWSDL, "defWSDL", defaultServiceUrl() + QStringLiteral("?wsdl"))
ZVN_CONFIG_TEXT(defSvc, "defSvc", QStringLiteral("ZorvanClientService"))
ZVN_CONFIG_TEXT(defPrt, "defPrt", QStringLiteral("ZorvanClientPort"))
ZVN_CONFIG_TEXT(ScoreIP, "ScoreIP", QString())
ZVN_CONFIG_TEXT(ScorePort, "ScorePort", QString())
ZVN_CONFIG_TEXT(ScoreInterface, "ScoreInterface", QString())
ZVN_CONFIG_TEXT(UploadUrl, "UploadUrl", QString())
ZVN_CONFIG_TEXT(MyZoneURL, "MyZoneURL", QString())
ZVN_CONFIG_TEXT(AudioFormats, "AudioFormats", QString())
ZVN_CONFIG_TEXT(UploadNoScore, "UploadNoScore", QString())
ZVN_CONFIG_TEXT(UploadWhenError, "UploadWhenError", QString())

#undef ZVN_CONFIG_TEXT

int TSystemInfo::UploadType() const
{
    // Read directly rather than through readText, so no data folder is created, nothing is trimmed
    // and 0 is the default.
    return ini::readInteger(platform::toInternalPath(FFilename), QStringLiteral("config"),
                            QStringLiteral("UploadType"), 0);
}

QString TSystemInfo::DeployTime() const
{
    return readText(QStringLiteral("version"), QStringLiteral("DeployTime"), QStringLiteral("201301010000"));
}

}  // namespace zvn
