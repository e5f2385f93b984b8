#include "updater/core/HandOver.h"

#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "updater/core/Deploy.h"

#include <QVersionNumber>

#include <optional>

namespace zvn::upd {

namespace {

// The four numbers of a file version "a.b.c.d"; nullopt for an empty or unreadable text.
std::optional<QVersionNumber> versionNumbers(const QString &text)
{
    qsizetype end = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &end);
    if (end != text.size() || version.segmentCount() != 4)
        return std::nullopt;
    return version;
}

}  // namespace

bool fIsNewerVersion(const QString &candidate, const QString &reference)
{
    const std::optional<QVersionNumber> next = versionNumbers(candidate);
    if (!next)
        return false;
    const std::optional<QVersionNumber> current = versionNumbers(reference);
    return !current || *next > *current;
}

bool fPatchCarriesNewerUpdater(const QString &clientFolder, const QString &patchFolder)
{
    const QString current = fGetFileVersion(clientFolder + platform::toInternalPath(gCfg().ZvnUpdExe));
    const QString next = fGetFileVersion(patchFolder + platform::toInternalPath(gCfg().ZvnUpdNewExe));
    pWriteLog(QStringLiteral("V002:将更新版本的版本号:") + next);
    // A patch without a readable updater version never hands over.
    return fIsNewerVersion(next, current);
}

bool fHandOverToFinisher(const QString &clientFolder, const QString &patchFolder, const StepReport &report)
{
    const UpdaterConfig &cfg = gCfg();
    const QString finisherName = platform::toInternalPath(cfg.ZvnUpdExExe);
    const QString newExeName = platform::toInternalPath(cfg.ZvnUpdNewExe);
    const QString finisher = clientFolder + finisherName;

    if (!platform::fileExists(finisher) && !platform::copyFile(patchFolder + finisherName, finisher, true))
        return false;
    if (!platform::copyFile(patchFolder + newExeName, clientFolder + newExeName, true))
        return false;
    // Without a running finisher the new updater would never be put in place: quitting now
    // would leave the client without its main application. Report the update as failed.
    if (!platform::shellOpen(finisher))
        return false;
    pWriteLog(QStringLiteral("ZvnUpdExExe= ") + finisher);
    pWriteLog(QStringLiteral("U001:启动ZvnCntUpdEx.exe"));
    report.requestQuit();
    pWriteLog(QStringLiteral("U002:退出ZvnCntUpd.exe"));
    return true;
}

}  // namespace zvn::upd
