/*
 * Answers the pre-installation questions from the package and the chosen folder: the megabytes to
 * reserve, what the folder's volume offers, the line comparing them, and whether KW.exe is already
 * present.
 */
#include "setup/core/InstallChecks.h"

#include "platform/Files.h"
#include "platform/Volumes.h"
#include "setup/core/InstallHelpers.h"

namespace zvn::setup {

qint64 requiredMegabytes(const QString &packageFolder, const PackageSettings &settings)
{
    qint64 dirBytes = 0;
    const QString client = packageFolder + QStringLiteral("Client/");
    FolderSize(client, dirBytes);
    // The DelDir list comes from a fresh reader over the same settings path, not from the settings
    // object passed in.
    const PackageSettings second(settings.path());
    for (const QString &folder : second.delDirs())
        FolderSize(client + folder + QLatin1Char('/'), dirBytes);
    // Integer division drops partial megabytes before the margin is added: 52,428,800 plus 1,000
    // bytes gives 50 + 10 = 60.
    return dirBytes / 1048576 + 10;
}

FolderCheck checkFolder(const QString &folder)
{
    FolderCheck check;
    const std::optional<platform::VolumeInfo> volume = platform::volumeOf(folder);
    if (!volume) {
        check.line = QStringLiteral("所选择的盘符不存在");
        return check;
    }
    const QString mountPoint = volume->mountPoint;
    // Only a trailing slash is cut and a lone "/" is kept, so "/media/usb/" shows as "/media/usb"
    // while root stays "/".
    check.volume = mountPoint.size() > 1 && mountPoint.endsWith(QLatin1Char('/')) ? mountPoint.chopped(1) : mountPoint;
    if (platform::isReadOnlyOrOptical(*volume)) {
        check.line = QStringLiteral("系统无法安装在光驱上");
        return check;
    }
    check.totalF = gigabytesText(volume->freeBytes);
    check.totalS = gigabytesText(volume->totalBytes);
    check.usable = true;
    return check;
}

QString spaceLine(qint64 requiredMb, const QString &volume, const QString &totalF)
{
    return QStringLiteral("所需空间：") + QString::number(requiredMb) + QStringLiteral("M ") + volume +
           QStringLiteral("盘可用空间：") + totalF + QStringLiteral("G");
}

bool isInstalledIn(const QString &folder)
{
    const QString path = platform::toInternalPath(folder);
    return platform::fileExists(path + (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                                QStringLiteral("KW.exe"));
}

}  // namespace zvn::setup
