/*
 * Builds the client and update folder paths from the executable's folder.
 */
#include "common/ClientFolder.h"

#include "platform/Files.h"

namespace zvn {

QString clientFolder()
{
    return platform::executableFolder();
}

QString updateFolder()
{
    return clientFolder() + QStringLiteral("update/");
}

}  // namespace zvn
