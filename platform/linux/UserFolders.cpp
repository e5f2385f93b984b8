// The user's folders on a freedesktop system: XDG_CACHE_HOME (default ~/.cache) and the
// download folder of the user's "user-dirs.dirs", as Qt reads them.
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

}  // namespace

QString userCacheFolder(const QString &program)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(program);
    if (!QDir().mkpath(folder))
        return QString();
    // Cookies of a logged-on session live here: nobody else may read them.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return withTrailingSlash(QDir::fromNativeSeparators(folder));
}

QString userDownloadFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return withTrailingSlash(QDir::fromNativeSeparators(folder));
}

}  // namespace platform
