#include "update_finisher/core/FinisherFlow.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Processes.h"
#include "platform/Shell.h"

namespace zvn::fin {

FinisherFlow::FinisherFlow(FinisherUi &ui, QObject *parent) : QObject(parent), m_ui(ui)
{
    m_tmrUpdate.setInterval(kUpdateInterval);
    connect(&m_tmrUpdate, &QTimer::timeout, this, &FinisherFlow::tmrUpdateTimer);
}

void FinisherFlow::log(const QString &text)
{
    // The log must never stop the finisher halfway: a line that cannot be written is dropped.
    try {
        pWriteLog(text);
    } catch (const std::exception &) {
    }
}

void FinisherFlow::FormCreate()
{
    m_clientFolder = clientFolder();
    // The log folder is known before the first line.
    setLogFolder(m_clientFolder + QStringLiteral("update/"));
    pReadCfg(CfgDefaults::Finisher);
    log(QStringLiteral("Ex:FormCreate-begin"));
    log(QStringLiteral("Ex:FormCreate-end"));
    m_tmrUpdate.start();
}

void FinisherFlow::pCloseApp(const QString &windowTitle)
{
    // The updater is found by the whole path of its executable in this client folder. Neither a
    // window title (the updater's window carries another one anyway) nor a program name tells
    // which client folder a program belongs to, and the updater of another client folder must
    // go on running.
    Q_UNUSED(windowTitle);
    fKillTask(m_clientFolder + platform::toInternalPath(gCfg().ZvnUpdExe));
}

bool FinisherFlow::fKillTask(const QString &exeName)
{
    return platform::killProcesses(exeName);
}

void FinisherFlow::tmrUpdateTimer()
{
    m_tmrUpdate.stop();
    try {
        replaceAndRestartUpdater();
    } catch (const std::exception &e) {
        m_ui.showError(errorText(e));
    } catch (...) {
        m_ui.showError(QStringLiteral("未知错误"));
    }
}

void FinisherFlow::replaceAndRestartUpdater()
{
    log(QStringLiteral("Ex:begin"));
    // Tells the restarted updater that the user has already agreed to the update. A failure
    // here leaves the finisher open with the error shown.
    pWriteCfgString(QStringLiteral("App"), QStringLiteral("Runned"), QStringLiteral("1"));

    const UpdaterConfig &cfg = gCfg();
    const QString updaterExe = m_clientFolder + platform::toInternalPath(cfg.ZvnUpdExe);
    const QString newExe = m_clientFolder + platform::toInternalPath(cfg.ZvnUpdNewExe);
    try {
        platform::sleepMs(m_waitMs);
        log(QStringLiteral("Ex:0001"));
        log(QStringLiteral("Ex:ZvnUpdExExe= ") + newExe);

        pCloseApp(QStringLiteral("ZvnCntUpd"));
        log(QStringLiteral("Ex:0002"));

        if (!platform::copyFile(newExe, updaterExe, true))
            m_ui.setInfoText(QStringLiteral("覆盖更新程序失败！"));
        log(QStringLiteral("Ex:0003"));

        platform::shellOpen(updaterExe);
        log(QStringLiteral("Ex:0004"));

        platform::deleteFile(newExe);
        log(QStringLiteral("Ex:0005"));
    } catch (const std::exception &e) {
        m_ui.setInfoText(errorText(e));
    }
    m_ui.quit();
    log(QStringLiteral("Ex:end"));
}

}  // namespace zvn::fin
