// Volumes: the file system that holds a path, its kind, its size and its free space. A path that
// does not exist yet is measured on the volume of its nearest existing parent.
#pragma once

#include "platform/System.h"

#include <QString>

#include <optional>

namespace platform {

inline std::optional<VolumeInfo> volumeOf(const QString &path)
{
    return system().volumeOf(path);
}

// A volume nothing can be installed on: mounted read-only, or an optical disc (iso9660, udf).
bool isReadOnlyOrOptical(const VolumeInfo &volume);

}  // namespace platform
