// Volumes on Linux: the mount that holds a path, as the kernel reports it.
#include "platform/Volumes.h"

#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace platform {

// True when the mount is read-only, or when its file system type is iso9660 or udf, compared in
// any letter case; an optical type counts even if the mount reports itself writable.
bool isReadOnlyOrOptical(const VolumeInfo &volume)
{
    const QString type = volume.fileSystemType.toLower();
    return volume.readOnly || type == QLatin1String("iso9660") || type == QLatin1String("udf");
}

std::optional<VolumeInfo> System::volumeOf(const QString &path)
{
    // Only absolute paths get a volume: a result that does not start with "/" gives no volume.
    QString existing = QDir::cleanPath(resolvePath(path));
    if (!existing.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // Climbs to the nearest existing ancestor, e.g. "/media/disk/new/a.txt" → "/media/disk/new" →
    // "/media/disk"; a slash at index 0 or none gives "/".
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        existing = slash <= 0 ? QStringLiteral("/") : existing.left(slash);
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    VolumeInfo info;
    info.mountPoint = storage.rootPath();
    // "/" stays "/", while "/media/disk" becomes "/media/disk/".
    if (!info.mountPoint.endsWith(QLatin1Char('/')))
        info.mountPoint += QLatin1Char('/');
    info.fileSystemType = QString::fromUtf8(storage.fileSystemType());
    info.readOnly = storage.isReadOnly();
    info.totalBytes = storage.bytesTotal();
    info.freeBytes = storage.bytesFree();
    return info;
}

}  // namespace platform
