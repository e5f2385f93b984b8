/*
 * Builds the paths of the two settings files by appending fixed relative names to the program
 * folder's path.
 */
#include "portal/core/PortalFiles.h"

#include "common/ClientFolder.h"

namespace zvn::portal {

QString systemIniPath()
{
    return clientFolder() + QStringLiteral("Data/System.ini");
}

QString skinIniPath()
{
    return clientFolder() + QStringLiteral("Config/SkinConfig.ini");
}

}  // namespace zvn::portal
