#include "ClientFolder.h"

#include "Platform.h"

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
