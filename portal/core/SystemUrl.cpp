#include "portal/core/SystemUrl.h"

#include "common/ClientFolder.h"
#include "common/IniFile.h"
#include "platform/Files.h"
#include "portal/core/PortalFiles.h"

namespace zvn::portal {

namespace {

const QString kSection = QStringLiteral("System_URL");

}  // namespace

TSystemURL::TSystemURL(const QString &fileName) : FFileName(fileName) {}

QString TSystemURL::resolveAddress(const QString &value, const QString &programFolder)
{
    if (value.isEmpty())
        return value;
    if (value.contains(QLatin1String("http://")))
        return value;
    // A secure service address is a web address too: given the program folder as a prefix it
    // would name a file that does not exist, and no page of the service would ever open.
    if (value.startsWith(QLatin1String("https://")))
        return value;
    return programFolder + platform::toInternalPath(value);
}

QString TSystemURL::readAddress(const QString &key) const
{
    const QString value = ini::readString(FFileName, kSection, key, QString(), kIniReadBuffer);
    return resolveAddress(value, clientFolder());
}

void TSystemURL::writeValue(const QString &key, const QString &value)
{
    ini::writeString(FFileName, kSection, key, value);
}

#define ZVN_SYSTEM_URL_PROPERTY(Key)                                                               \
    QString TSystemURL::Key() const { return readAddress(QStringLiteral(#Key)); }                  \
    void TSystemURL::set##Key(const QString &value) { writeValue(QStringLiteral(#Key), value); }
ZVN_SYSTEM_URL_KEYS(ZVN_SYSTEM_URL_PROPERTY)
#undef ZVN_SYSTEM_URL_PROPERTY

}  // namespace zvn::portal
