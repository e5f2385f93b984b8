#include "updater/core/HandOver.h"

#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "updater/core/Deploy.h"

#include <QStringList>

#include <array>
#include <optional>

namespace zvn::upd {

namespace {

using VersionNumbers = std::array<quint32, 4>;

// The four numbers of a file version "a.b.c.d"; nullopt for an empty or unreadable text.
std::optional<VersionNumbers> versionNumbers(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    VersionNumbers numbers{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[size_t(i)] = parts.at(i).toUInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

}  // namespace

bool fIsNewerVersion(const QString &candidate, const QString &reference)
{
    const std::optional<VersionNumbers> next = versionNumbers(candidate);
    if (!next)
        return false;
    const std::optional<VersionNumbers> current = versionNumbers(reference);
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
