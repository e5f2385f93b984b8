/*
 * Drives one updater run through the window's event handlers. FormCreate loads the settings and
 * the endpoint, and FormShow loads the pictures and starts tmrUpdate. The one-shot tmrUpdate
 * handler runs the network check, acts on it, and then launches the main application, applies a
 * patch or begins a countdown. tmrInfo counts the end states down through gCountdown and
 * gUpdState, which the decision code shares. tmrDownload cycles the four background frames from
 * construction on.
 */
#include "updater/core/UpdateFlow.h"

#include "common/ClientFolder.h"
#include "common/SystemInfo.h"
#include "common/TextUtil.h"
#include "common/UpdateLog.h"
#include "common/UpdaterConfig.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "updater/core/UpdaterGlobals.h"

#include <QtGlobal>

namespace zvn::upd {

namespace {

// A path of the settings file, relative to the client folder.
QString clientPath(const QString &relative)
{
    return zvn::clientFolder() + platform::toInternalPath(relative);
}

}  // namespace

UpdateFlow::UpdateFlow(UpdaterUi &ui, UpdateSteps &steps, QObject *parent)
    : QObject(parent), m_ui(ui), m_steps(steps)
{
    m_tmrUpdate.setInterval(kUpdateInterval);
    m_tmrInfo.setInterval(kInfoInterval);
    m_tmrDownload.setInterval(kDownloadInterval);
    // Connected with this as context, so the connections end when the flow is destroyed.
    connect(&m_tmrUpdate, &QTimer::timeout, this, [this] { guarded([this] { tmrUpdateTimer(); }); });
    connect(&m_tmrInfo, &QTimer::timeout, this, [this] { guarded([this] { tmrInfoTimer(); }); });
    connect(&m_tmrDownload, &QTimer::timeout, this, [this] { guarded([this] { tmrDownloadTimer(); }); });
    // Steps build their StepReport from this window while the flow lives; the destructor clears it
    // so that later steps report to no window.
    m_steps.setUi(&m_ui);
    m_tmrDownload.start();
}

UpdateFlow::~UpdateFlow()
{
    m_steps.setUi(nullptr);
}

void UpdateFlow::setIntervals(int updateMs, int infoMs, int downloadMs)
{
    m_tmrUpdate.setInterval(updateMs);
    m_tmrInfo.setInterval(infoMs);
    m_tmrDownload.setInterval(downloadMs);
}

void UpdateFlow::log(const QString &text)
{
    try {
        zvn::pWriteLog(text);
    } catch (...) {
    }
}

template <typename F>
void UpdateFlow::guarded(F &&handler)
{
    try {
        handler();
    } catch (...) {
    }
}

// ---- window creation and showing ----------------------------------------------------------

void UpdateFlow::FormCreate()
{
    // Taken first so that the TotalTickCount logged after the check also covers settings loading.
    gStartTick = platform::tickCount();
    try {
        // getServerInfo copies its endpoint values from gSystemInfo, so the settings file is named
        // before it runs.
        zvn::gSystemInfo().setFilename(zvn::clientFolder() + QStringLiteral("data/System.ini"));
        zvn::pReadCfg();
        m_steps.getServerInfo();
        log(QStringLiteral("Start"));
        log(zvn::gSystemInfo().ServerIP());
        log(zvn::gSystemInfo().ServerPort());
    } catch (...) {
        log(QStringLiteral("E001-启动时发生异常"));
        // A failure in naming the settings file, reading the settings or copying the endpoint asks
        // the window to quit; log itself never throws.
        m_ui.quit();
    }
}

void UpdateFlow::FormShow()
{
    guarded([this] {
        pLoadFrmImages();
        m_ui.setCloseEnabled(true);
        // The check starts one update interval after showing, so the window is already visible
        // when it begins.
        m_tmrUpdate.start();
    });
}

void UpdateFlow::pLoadFrmImages()
{
    const UpdaterConfig &cfg = zvn::gCfg();
    const QString logo = clientPath(cfg.logo);
    if (platform::fileExists(logo))
        m_ui.loadWindowIcon(logo);
    // n runs 1..4 for loadBackground while backgroundPath is indexed 0..3; a missing file leaves
    // that frame as it was.
    for (int n = 1; n <= 4; ++n) {
        const QString picture = clientPath(cfg.backgroundPath[n - 1]);
        if (platform::fileExists(picture))
            m_ui.loadBackground(n, picture);
    }
}

// ---- the update check -------------------------------------------------------------------------

void UpdateFlow::tmrUpdateTimer()
{
    // Disabled first: the message pumping below must not start the check again.
    m_tmrUpdate.stop();

    // The version line, the server path and the network check. An error here leaves the window
    // as it is: the run stops with the window open and its close button usable.
    try {
        // The version is only logged; an executable without a version still writes the line with
        // an empty number.
        log(QStringLiteral("V001:当前版本号:") + m_steps.fileVersion(clientPath(zvn::gCfg().ZvnUpdExe)));
        m_serverPath = m_steps.serverPath();
        m_ui.setInfoText(QStringLiteral("正在为你检查更新......"));
        // actOnCheckResult later reads the stage results that this call leaves behind.
        m_steps.checkAll(m_serverPath);
    } catch (...) {
        return;
    }

    // What the check found. An error here (the confirmation window cannot show its pictures)
    // asks the program to end; the handler still carries out the decision before control
    // returns to the message loop, where the quit takes effect.
    try {
        // False means the run already ended there (main application started, countdown begun or
        // update declined), so no decision is carried out.
        if (!actOnCheckResult())
            return;
    } catch (...) {
        log(QStringLiteral("E002-显示时发生异常"));
        m_tmrUpdate.stop();
        m_tmrInfo.stop();
        m_ui.quit();
    }

    // Carrying out the decision: the new-version countdown, the component patch, or the start
    // of the main application.
    try {
        // Close stays disabled while work runs; a failure countdown enables it again.
        m_ui.setCloseEnabled(false);
        m_tmrDownload.start();

        // gUpdState comes from the decision. UpdNewMain waits out UpdMain seconds and then opens
        // the server path. UpdPatchDue downloads and deploys, then launches. Any other state,
        // including the offline case, launches the main application at once.
        switch (gUpdState) {
        case UpdNewMain:
            startCountdown(zvn::gCfg().UpdMain);
            break;
        case UpdPatchDue:
            // getUpdate reports through this window, so its status lines appear while it runs.
            if (m_steps.getUpdate()) {
                pStartupMainApp();
                log(QStringLiteral("finished"));
                log(QString());
            } else {
                pUpdateFailed();
            }
            break;
        default:
            pStartupMainApp();
            break;
        }

        // Unsigned subtraction keeps the result right across one wrap of the tick counter: 5 -
        // 0xFFFFFFFB gives 10.
        const quint32 elapsed = platform::tickCount() - gStartTick;
        log(QStringLiteral("TotalTickCount:") + QString::number(elapsed));
    } catch (...) {
    }
}

bool UpdateFlow::actOnCheckResult()
{
    // Stage 0 is the local network. overallResult is true only when all three stages passed, so
    // allPassed implies localNetwork.
    const bool localNetwork = m_steps.stageResult(0);
    const bool allPassed = m_steps.overallResult();

    if (!localNetwork) {
        log(QStringLiteral("I001-本地网络连接失败"));
        // Only ForceUpd 1 reads the offline entry; otherwise nothing happens here and the
        // connection-failure countdown follows below.
        if (zvn::gCfg().ForceUpd == 1) {
            m_steps.getOfflineUpdInfo();
            // Compares the offline entry's khdsjb_fbsj with the deploy time; when it is not newer,
            // the main application is started at once.
            if (!zvn::fIsNewerText(m_steps.offlineReleaseTime(), zvn::gSystemInfo().DeployTime())) {
                pStartupMainApp();
                log(QStringLiteral("I015-离线，不需要更新"));
            } else {
                gNeedUpdate = true;
            }
        }
    } else if (allPassed) {
        // isNeedToUpdate also returns true for a service failure, so that case is separated by
        // gUpdState just below.
        gNeedUpdate = m_steps.isNeedToUpdate();
        if (!gNeedUpdate) {
            log(QStringLiteral("I016-在线，不需要更新"));
            // gUpdState is UpdNothing here, so the tmrInfo ticks only pump and count until the
            // requested quit takes effect.
            m_tmrInfo.start();
            pStartupMainApp();
            return false;
        }
        if (gUpdState == UpdServiceFail) {
            // A failed patch-list fetch gets the GetUpdInfFail countdown, at whose end the main
            // application starts.
            startCountdown(zvn::gCfg().GetUpdInfFail);
            return false;
        }
    }

    // Reached offline and whenever any stage failed: the stage labels are shown and the
    // ConnNetFail countdown begins.
    if (!allPassed) {
        pShowConnFail();
        return false;
    }

    // Runned "1" skips the question and goes straight to installing; any other value asks the user
    // first.
    if (zvn::gCfg().Runned != QLatin1String("1")) {
        const int answer = m_ui.showConfirm();
        // Only an explicit No declines. Yes, or a confirmation window closed any other way, goes
        // on to the download.
        if (answer == mrNo) {
            pStartupMainApp();
            log(QStringLiteral("需要更新用户取消更新"));
            log(QStringLiteral("finished"));
            return false;
        }
        m_ui.setInfoText(QStringLiteral("正在为你下载更新......"));
    } else {
        m_ui.setInfoText(QStringLiteral("正在为你安装更新包......"));
    }
    return true;
}

// ---- end states ---------------------------------------------------------------------------

void UpdateFlow::startCountdown(int seconds)
{
    // A negative length would never reach 0: it ends at the first tick, like 0.
    gCountdown = qMax(0, seconds);
    // start restarts a running timer, so the first tick comes one full interval after the
    // countdown is set.
    m_tmrInfo.start();
}

void UpdateFlow::tmrInfoTimer()
{
    // The three failure states share one countdown: each tick rewrites the "[n]" prefix of the
    // status line, and at 0 or below the main application is launched.
    switch (gUpdState) {
    case UpdConnFail:
    case UpdServiceFail:
    case UpdFailed: {
        if (gCountdown <= 0) {
            log(QStringLiteral("I005"));
            m_tmrInfo.stop();
            pStartupMainApp();
        }
        // Once a failure countdown runs, close becomes usable and the busy animation stops.
        m_ui.setCloseEnabled(true);
        m_tmrDownload.stop();
        const QString text = m_ui.infoText();
        // Everything up to the first ']' is replaced: "fail" becomes "[10]fail", then "[9]fail" on
        // the next tick; text without ']' is kept whole.
        const qsizetype bracket = text.indexOf(QLatin1Char(']'));
        const QString rest = bracket >= 0 ? text.mid(bracket + 1) : text;
        m_ui.setInfoText(QLatin1Char('[') + QString::number(gCountdown) + QLatin1Char(']') + rest);
        m_ui.pumpEvents();
        break;
    }
    case UpdNewMain:
        // At 0 the server path is opened through the shell and the program quits; until then the
        // new-version notice is shown on each tick.
        if (gCountdown <= 0) {
            log(QStringLiteral("I006"));
            m_tmrInfo.stop();
            platform::shellOpen(m_serverPath);
            m_ui.quit();
        }
        m_ui.setInfoText(QStringLiteral("新版本已发布，必须安装新版软件方可使用！"));
        m_ui.pumpEvents();
        log(QStringLiteral("finished"));
        log(QString());
        break;
    default:
        break;
    }
    m_ui.pumpEvents();
    // Decremented after the display, so a countdown of 10 shows 10 first and reaches 0 on the
    // eleventh tick.
    --gCountdown;
}

void UpdateFlow::pShowConnFail()
{
    // Each of the three stage labels gets its success or failure word appended and is made
    // visible, showing which stage failed.
    for (int i = 0; i < 3; ++i) {
        const QString result = m_steps.stageResult(i) ? QStringLiteral("成功") : QStringLiteral("失败");
        m_ui.setStageLabel(i, m_ui.stageLabel(i) + result, true);
    }
    m_ui.setInfoText(QStringLiteral("网络连接失败，无法更新！"));
    // Set before the countdown starts, since tmrInfoTimer picks its branch from gUpdState.
    gUpdState = UpdConnFail;
    startCountdown(zvn::gCfg().ConnNetFail);
}

void UpdateFlow::pUpdateFailed()
{
    m_ui.setInfoText(QStringLiteral("更新失败！"));
    m_ui.pumpEvents();
    m_ui.setArrowCursor();
    gUpdState = UpdFailed;
    startCountdown(zvn::gCfg().UpdFail);
}

void UpdateFlow::pStartupMainApp()
{
    const QString name = platform::toInternalPath(zvn::fGetMainAppName());
    const QString path = zvn::clientFolder() + name;
    // A missing main executable is only logged; the updater asks to quit either way.
    if (platform::fileExists(path))
        platform::shellOpen(path);
    else
        log(QStringLiteral("I014:主程序") + path + QStringLiteral("不存在"));
    m_ui.quit();
}

// ---- busy animation and buttons -------------------------------------------------------------

void UpdateFlow::tmrDownloadTimer()
{
    // Cycles 1, 2, 3, 4, 1, …: index 4 wraps to 0 before the increment, so the first tick after
    // construction shows frame 1.
    if (m_animationIndex == 4)
        m_animationIndex = 0;
    ++m_animationIndex;
    pGetBackground(m_animationIndex);
}

void UpdateFlow::pGetBackground(int n)
{
    if (n >= 1 && n <= 4)
        m_ui.showBackground(n);
    m_ui.pumpEvents();
}

void UpdateFlow::pngBtnCloseClick()
{
    m_ui.quit();
}

void UpdateFlow::pngBtnMinClick()
{
    m_ui.minimise();
}

}  // namespace zvn::upd
