/*
 * Implements the reader shared by the skin sections: each read goes to the ini file afresh, and
 * each write stores the text unchanged under the section's key.
 */
#include "portal/core/SkinConfig.h"

#include "common/ClientFolder.h"
#include "common/IniFile.h"
#include "platform/Files.h"
#include "portal/core/PortalFiles.h"

namespace zvn::portal {

TSkinSection::TSkinSection(const QString &fileName, const QString &section)
    : FFileName(fileName), FSection(section)
{
}

QString TSkinSection::picturePath(const QString &key) const
{
    const QString value = ini::readString(FFileName, FSection, key, QString(), kIniReadBuffer);
    // A missing key reads as the empty default, so the result is then just the program folder.
    return clientFolder() + platform::toInternalPath(value);
}

void TSkinSection::writeValue(const QString &key, const QString &value)
{
    ini::writeString(FFileName, FSection, key, value);
}

}  // namespace zvn::portal
