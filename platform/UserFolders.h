// The current user's own folders: where a program keeps its cache and browser data, and where
// the user's downloads go.
#pragma once

#include <QString>

namespace platform {

// The user's cache folder for the named program, created when missing and readable by this
// user only; with a trailing "/". Empty when it cannot be created.
QString userCacheFolder(const QString &program);

// The user's download folder, with a trailing "/" (the home folder when the system names none).
QString userDownloadFolder();

}  // namespace platform
