// Download and deployment of a component patch, and the supporting file and process helpers.
#pragma once

#include <QString>
#include <QStringList>

namespace zvn::upd {

// Fetches the archive of gLatestPatch unless gPatchFile already exists, then deploys it.
bool fGetUpdate();
// Unpacks the archive and carries out its UpdateList.lst.
bool fDeployPatch(const QString &fileStr);

bool fIsProcessRunning(const QString &exeName);
void pGetProcessList(QStringList &list);
void pCloseApp(const QString &windowTitle);
bool fKillTask(const QString &exeName);
QString fGetFileVersion(const QString &path);
bool fDeleteDirectory(const QString &folder);
QString fTrimPathHead(const QString &path);
QString fJoinPath(const QString &folder, const QString &relative);
void pForceFileDir(const QString &filePath);

// The download's connect time-out (30000 ms); tests shorten it. 0 or less restores it.
void setDownloadConnectTimeoutForTests(int ms);

}  // namespace zvn::upd
