/*
 * Decides from the service's patch list whether the run has work to do, records the outcome in
 * gUpdState and gPatchFile, and builds the download server path. fIsNeedToUpdate hands gMainPatch
 * and gLatestPatch to fParsePatchList before any type code is compared. A main upgrade outranks a
 * component patch: the component code is only looked at when neither record carries the main code.
 * pGetOfflineUpdInfo can instead replace gLatestPatch with the entry in the settings file's
 * offline section.
 */
#include "updater/core/UpdateDecision.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/SystemInfo.h"
#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/Files.h"
#include "updater/core/Deploy.h"
#include "updater/core/PatchInfo.h"
#include "updater/core/PatchRecord.h"
#include "updater/core/UpdaterGlobals.h"

namespace zvn::upd {

namespace {

// A record carries the type code when its own code is that code; a record without a code
// (nothing listed) matches no type, even when a type code is set empty.
bool hasType(const TPatchInfo &patch, const QString &code)
{
    return !patch.sjblb_no.isEmpty() && patch.sjblb_no == code;
}

// The archive's file name: the last part of khdsjb_mc, so that the name the service sends can
// never place the archive outside the update folder.
QString archiveFileName(const QString &khdsjbMc)
{
    // Example: "a/b/core.v2.zip" gives "core.v2.zip", which is then placed under the update
    // folder.
    const QString name = fileNamePart(khdsjbMc);
    // "." and ".." are refused as well, since they would name the update folder itself or its
    // parent rather than a file.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        throw Error(QStringLiteral("The patch entry names no archive file (\"") + khdsjbMc + QStringLiteral("\")"));
    return name;
}

// The patch name: the archive's file name up to its first ".".
QString patchName(const QString &fileName)
{
    // Example: "core.v2.zip" gives "core"; ".zip" has an empty first part and throws.
    const QStringList parts = fSplitDelimited(fileName, QLatin1Char('.'));
    if (parts.isEmpty() || parts.first().isEmpty())
        throw Error(QStringLiteral("No patch name can be formed from \"") + fileName + QLatin1Char('"'));
    return parts.first();
}

}  // namespace

QString fGetServerPath()
{
    TSystemInfo &system = gSystemInfo();
    QString url = system.DownloadUrl();
    if (!url.isEmpty()) {
        // Leading slash removed and trailing slash added, so the join below has one separator on
        // each side: "/dl" becomes "dl/", and "/" becomes empty, so the path ends at the "/" after
        // the port.
        if (url.startsWith(QLatin1Char('/')))
            url.remove(0, 1);
        if (!url.isEmpty() && !url.endsWith(QLatin1Char('/')))
            url += QLatin1Char('/');
    }
    return QStringLiteral("http://") + system.ServerIP() + QLatin1Char(':') + system.ServerPort() + QLatin1Char('/') + url;
}

bool fIsNeedToUpdate(const StepReport &report)
{
    try {
        const QString deployTime = gSystemInfo().DeployTime();
        // Parsed before the log line, so a failed fetch jumps to the catch without writing I002.
        fParsePatchList(deployTime, gLatestPatch, gMainPatch);
        pWriteLog(QStringLiteral("I002-DeployTime =") + deployTime);

        const QString mainCode = gCfg().MainUpgrage;
        const QString comCode = gCfg().ComUpgrage;
        if (hasType(gMainPatch, mainCode) || hasType(gLatestPatch, mainCode)) {
            // gMainPatch is tried first, so when both records are newer the log line and the
            // decision name gMainPatch's time.
            for (const TPatchInfo *patch : {&gMainPatch, &gLatestPatch}) {
                if (hasType(*patch, mainCode) && fIsNewerText(patch->khdsjb_fbsj, deployTime)) {
                    pWriteLog(QStringLiteral("I003-main  :") + patch->khdsjb_fbsj);
                    gUpdState = UpdNewMain;
                    return true;
                }
            }
            // A main upgrade is listed but none is newer: "needed", state unchanged.
            return true;
        }
        if (hasType(gLatestPatch, comCode)) {
            pWriteLog(QStringLiteral("I004-com  :") + gLatestPatch.khdsjb_fbsj);
            // The archive path is set before the record check, so gPatchFile names the archive
            // even when the patch is already recorded and only its deployment is finished.
            const QString fileName = archiveFileName(gLatestPatch.khdsjb_mc);
            const QString name = patchName(fileName);
            gPatchFile = updateFolder() + fileName;
            // A patch recorded by name counts as applied: its deployment is completed from the
            // archive path and nothing more is needed.
            if (fIsPatchRecorded(name)) {
                pFinishRecordedDeployment(gPatchFile);
                return false;
            }
            gUpdState = UpdPatchDue;
            return true;
        }
        gUpdState = UpdNothing;
        return false;
    } catch (...) {
        report.setStatus(QStringLiteral("连接服务器失败，无法更新！"));
        gUpdState = UpdServiceFail;
        pWriteLog(QStringLiteral("E005-获取更新信息失败(连接服务器失败)"));
        return true;
    }
}

void pGetOfflineUpdInfo()
{
    try {
        const QString cfg = fCfgFileName();
        const QString section = QStringLiteral("offline");
        // Starts from a copy of gLatestPatch, so fields outside the offline section keep their
        // values. The copy is assigned back only after all six reads succeed; a failed read leaves
        // gLatestPatch untouched and turns forced update off.
        TPatchInfo entry = gLatestPatch;
        entry.sjblb_no = ini::readString(cfg, section, QStringLiteral("updTypeNo"), QString());
        entry.sjblb_mc = ini::readString(cfg, section, QStringLiteral("updTypeName"), QString());
        entry.downuri = ini::readString(cfg, section, QStringLiteral("updUri"), QString());
        entry.khdsjb_mc = ini::readString(cfg, section, QStringLiteral("updName"), QString());
        entry.khdsjb_fbsj = ini::readString(cfg, section, QStringLiteral("updTime"), QString());
        entry.khdsjb_sm = ini::readString(cfg, section, QStringLiteral("updDescribe"), QString());
        gLatestPatch = entry;
    } catch (...) {
        gCfg().ForceUpd = 0;
        pWriteLog(QStringLiteral("E004-加载离线更新参数异常"));
    }
}

}  // namespace zvn::upd
