/*
 * Runs the installer window: SetupFlow reacts to the window's events and changes the window only
 * through SetupUi, keeping its state in the tag flags and in the folder evaluation fields
 * (m_vDisk, m_dirAvl, m_totalF, m_requiredMb). FormCreate must run before FormShow, because every
 * picture path and the preset folder depend on the package folder and settings it reads. FormShow
 * fills in the preset folder and evaluates it through edInstallDirChange; btnInstallClick checks
 * what that evaluation left and hands over to runInstallation, which drives TInstallation while
 * pumping events so the slide timer keeps changing imgMain. Once the procedure succeeds,
 * btnInstall's tag becomes 1 and both the install and close buttons lead to finishAction.
 */
#include "setup/core/SetupFlow.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/KnownFolders.h"
#include "setup/core/InstallChecks.h"
#include "setup/core/InstallHelpers.h"
#include "setup/core/Installation.h"

namespace zvn::setup {

namespace {

// Runs an event handler; nothing it raises reaches the event loop.
template <typename F>
void guarded(F &&handler)
{
    runGuarded("installer", std::forward<F>(handler));
}

}  // namespace

SetupFlow::SetupFlow(SetupUi &ui, QObject *parent) : QObject(parent), m_ui(ui)
{
    // The timer fires only after showInstallingScreen starts it, and its interval is set in
    // FormCreate from the settings.
    connect(&m_timerBackground, &QTimer::timeout, this, &SetupFlow::timerBackgroundTimer);
}

QString SetupFlow::presetFolder()
{
    // The trailing slash lets callers append the product's folder name directly, so a programs
    // folder P and a name N give P/N.
    QString folder = platform::knownFolder(platform::KnownFolder::Programs);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString SetupFlow::picture(const QString &name) const
{
    // Every picture comes from the background set chosen in the settings. With index 2 and the
    // name CheckBox.png, the path is the base folder followed by
    // Resource/Background2/CheckBox.png. The join needs m_baseFolder to end in a slash, as the
    // package folder does.
    return m_baseFolder + QStringLiteral("Resource/Background") + QString::number(m_backgroundIndex) +
           QLatin1Char('/') + name;
}

void SetupFlow::FormCreate()
{
    // This runs from the window's constructor, before any picture is loaded, so the base folder,
    // settings, background index and slide figures are in place for LoadInitImage and FormShow.
    guarded([&] {
        m_baseFolder = clientFolder();
        m_settings = PackageSettings::under(m_baseFolder);
        m_version = readClientVersion(m_baseFolder + QStringLiteral("Client/data/System.ini"));
        m_title = m_settings.title();
        m_installDirName = m_settings.installDir();
        const QString runName = m_settings.runName();
        m_backgroundIndex = m_settings.backgroundIndex();
        m_bannerCnt = m_settings.bannerCnt();
        m_isSwitch = m_settings.isSwitch();
        const int switchTickCount = m_settings.switchTickCount();
        const RgbColour colour = colourOfText(m_settings.lblColor());

        m_ui.setCaption(installerCaption(m_title, m_version));
        // qMax keeps the interval at 1 ms or more even when the settings give zero or a negative
        // tick count.
        m_timerBackground.setInterval(qMax(1, switchTickCount));
        m_ui.setText(Control::lbckbxRun, QStringLiteral("立即运行") + runName);
        m_ui.setLinkColour(colour.red, colour.green, colour.blue);
    });
}

void SetupFlow::LoadInitImage()
{
    // The agreement box starts unticked and the four option boxes start ticked, matching
    // SetupTags' defaults of 0 and 1. FormShow resets the tags right after this call, so the
    // pictures and the flags agree.
    m_ui.loadPicture(Control::imgMain, picture(QStringLiteral("InstallMain.png")));
    m_ui.loadPicture(Control::imgCkbxCopyright, picture(QStringLiteral("CheckBox.png")));
    for (Control box : {Control::imgCkbxCreateDeskShortcut, Control::imgCkbxCreateQuickShortcut, Control::imgckbxRun,
                        Control::imgckbxShowCharacter})
        m_ui.loadPicture(box, picture(QStringLiteral("CheckBoxChecked.png")));
    m_ui.loadInstallButton(picture(QStringLiteral("InstallNormal.png")), picture(QStringLiteral("InstallDown.png")));
    m_ui.loadPicture(Control::imgInstallOption, picture(QStringLiteral("OptionDown.png")));
}

void SetupFlow::FormShow()
{
    guarded([&] {
        m_ui.setClientHeight(kCompactHeight);
        LoadInitImage();
        m_tags = SetupTags{};
        // Setting the folder text makes the window evaluate it through edInstallDirChange, which
        // fills m_vDisk and the space figures. On the first show that evaluation runs while
        // m_requiredMb is still 0.
        m_ui.setFolderText(presetFolder() + platform::toInternalPath(m_installDirName));

        // The required size is known only from here on, which is why the space line is rebuilt
        // below and edInstallDirChange runs again at the end with the real figure.
        m_requiredMb = zvn::setup::requiredMegabytes(m_baseFolder, m_settings);

        // m_vDisk is filled only when an earlier evaluation found a volume; without one, the info
        // line keeps what the evaluation wrote.
        if (!m_vDisk.isEmpty()) {
            const SpaceTexts texts = GetHardDiskPartitionInfo(m_vDisk);
            m_totalF = texts.TotalF;
            m_totalS = texts.TotalS;
            m_ui.setText(Control::lbInstallDirInfo, spaceLine());
        }
        edInstallDirChange();
    });
}

QString SetupFlow::spaceLine() const
{
    return zvn::setup::spaceLine(m_requiredMb, m_vDisk, m_totalF);
}

void SetupFlow::edInstallDirChange()
{
    guarded([&] {
        // The window calls this on every change of the folder text, so it runs on each keystroke;
        // each run overwrites the stored evaluation.
        m_installDir = m_ui.folderText();
        if (m_installDir.isEmpty()) {
            m_ui.setText(Control::lbInstallDirInfo,
                         QStringLiteral("所需空间：") + QString::number(m_requiredMb) + QStringLiteral("M "));
            return;
        }
        // Only an absolute path names a volume; anything else leaves the last state as it was.
        if (!platform::toInternalPath(m_installDir).startsWith(QLatin1Char('/')))
            return;
        const FolderCheck check = checkFolder(m_installDir);
        // An empty volume keeps the earlier m_vDisk, so the space hint in btnInstallClick still
        // names the last volume found.
        if (!check.volume.isEmpty())
            m_vDisk = check.volume;
        m_dirAvl = check.usable;
        // An unusable folder shows the check's own explanation and keeps the old totals; m_dirAvl
        // being false is enough to make btnInstallClick refuse it.
        if (!check.usable) {
            m_ui.setText(Control::lbInstallDirInfo, check.line);
            return;
        }
        m_totalF = check.totalF;
        m_totalS = check.totalS;
        m_ui.setText(Control::lbInstallDirInfo, spaceLine());
    });
}

void SetupFlow::toggle(int &tag, Control box)
{
    guarded([&] {
        // Any value other than 1 counts as unticked, so a click on it gives 1. The picture is
        // chosen from the new value, so the box matches its flag after each click.
        tag = tag == 1 ? 0 : 1;
        m_ui.loadPicture(box, picture(tag == 1 ? QStringLiteral("CheckBoxChecked.png") : QStringLiteral("CheckBox.png")));
    });
}

void SetupFlow::imgCkbxCopyrightClick() { toggle(m_tags.imgCkbxCopyright, Control::imgCkbxCopyright); }
void SetupFlow::imgCkbxCreateDeskShortcutClick() { toggle(m_tags.imgCkbxCreateDeskShortcut, Control::imgCkbxCreateDeskShortcut); }
void SetupFlow::imgCkbxCreateQuickShortcutClick() { toggle(m_tags.imgCkbxCreateQuickShortcut, Control::imgCkbxCreateQuickShortcut); }
void SetupFlow::imgckbxRunClick() { toggle(m_tags.imgckbxRun, Control::imgckbxRun); }
void SetupFlow::imgckbxShowCharacterClick() { toggle(m_tags.imgckbxShowCharacter, Control::imgckbxShowCharacter); }

void SetupFlow::setExpandedVisible(bool visible)
{
    // The folder row and the two launcher boxes belong only to the expanded layout; the installing
    // screen hides them through this too.
    for (Control c : {Control::edInstallDir, Control::imgInstallDirBack, Control::imgInstallDirBrowser,
                      Control::lbInstallDirInfo, Control::imgCkbxCreateDeskShortcut, Control::lbCkbxCreateDeskShortcut,
                      Control::imgCkbxCreateQuickShortcut, Control::lbCkbxCreateQuickShortcut})
        m_ui.setVisible(c, visible);
}

void SetupFlow::imgInstallOptionClick()
{
    guarded([&] {
        // Tag 0 means compact, so a click in that state expands to kExpandedHeight and loads the
        // option pictures. The label text then offers the other layout.
        const bool expand = m_tags.imgInstallOption == 0;
        m_ui.setClientHeight(expand ? kExpandedHeight : kCompactHeight);
        m_ui.loadPicture(Control::imgMain, picture(expand ? QStringLiteral("InstallOption.png") : QStringLiteral("InstallMain.png")));
        m_ui.loadPicture(Control::imgInstallOption, picture(expand ? QStringLiteral("OptionUp.png") : QStringLiteral("OptionDown.png")));
        if (expand)
            m_ui.loadInstallButton(picture(QStringLiteral("InstallNormal.png")), picture(QStringLiteral("InstallDown.png")));
        else
            m_ui.loadInstallButton(picture(QStringLiteral("QuickInstallNormal.png")),
                                   picture(QStringLiteral("QuickInstallDown.png")));
        m_ui.setText(Control::lbInstallOption, expand ? QStringLiteral("快速安装") : QStringLiteral("自定义安装"));
        // The tag is switched only after every picture and text has been set, so an exception
        // above leaves the layout flag unchanged.
        m_tags.imgInstallOption = expand ? 1 : 0;
        setExpandedVisible(expand);
    });
}

void SetupFlow::imgInstallDirBrowserClick()
{
    guarded([&] {
        const QString folder = m_ui.pickFolder(QStringLiteral("请选择一个目录"));
        // The picked folder is used as it is: the product's folder name is not appended.
        if (!folder.isEmpty())
            m_ui.setFolderText(folder);
    });
}

void SetupFlow::lbReadCopyRightClick()
{
    // The licence document is opened from the package's Resource folder as the desktop user.
    guarded([&] { platform::shellOpen(m_baseFolder + QStringLiteral("Resource/license.html"), platform::OpenAs::DesktopUser); });
}

QString SetupFlow::quitQuestion() const
{
    // With title T and version 1.2 the question reads 不再安装[T(V1.2)]?.
    return QStringLiteral("不再安装[") + m_title + QStringLiteral("(V") + m_version + QStringLiteral(")]?");
}

void SetupFlow::btnCloseClick()
{
    guarded([&] {
        // m_closeEnabled is false only while runInstallation is driving the procedure, so the
        // button does nothing then even if an event reaches it.
        if (!m_closeEnabled)
            return;
        // On the completion screen the close button does what the finish button does: the ticked
        // actions run and the program ends without a question.
        if (m_tags.btnInstall == 1) {
            finishAction();
            return;
        }
        if (m_ui.ask(quitQuestion()))
            m_ui.quit();
    });
}

bool SetupFlow::FormCloseQuery()
{
    // mayClose stays false when the guarded body throws, so an error refuses the close.
    bool mayClose = false;
    guarded([&] {
        // While installing the request is refused without a word.
        if (!m_closeEnabled)
            return;
        // Also on the completion screen: the finish action does not run.
        mayClose = m_ui.ask(quitQuestion());
    });
    return mayClose;
}

// The checks run in this order, which the unattended installation repeats: agreement, empty
// folder, folder usable, free space, earlier installation. The first failure shows its hint and
// stops.
void SetupFlow::btnInstallClick()
{
    guarded([&] {
        if (m_tags.btnInstall == 1) {
            finishAction();
            return;
        }
        if (m_tags.imgCkbxCopyright != 1) {
            m_ui.hint(QStringLiteral("您尚未阅读并同意《软件许可协议》!"));
            return;
        }
        const QString folder = m_ui.folderText();
        if (folder.isEmpty()) {
            m_ui.hint(QStringLiteral("安装目录为空，请选择!"));
            return;
        }
        // m_dirAvl comes from the last evaluation of the folder text, not from a fresh check here.
        if (!m_dirAvl) {
            m_ui.hint(QStringLiteral("您所选择的安装目录不可用!"));
            return;
        }
        // Equal free space is too little.
        if (!(freeMegabytesOf(m_totalF) > m_requiredMb)) {
            m_ui.hint(QStringLiteral("目标盘 ") + m_vDisk + QStringLiteral(":") + QStringLiteral(" 空间不够，请安装到其他磁盘!"));
            return;
        }
        // Declining the overwrite question leaves the window as it was, so the user can pick
        // another folder.
        if (isInstalledIn(folder) &&
            !m_ui.ask(QStringLiteral("您在此目录安装过[") + m_title + QStringLiteral("]，是否覆盖?")))
            return;
        runInstallation();
    });
}

void SetupFlow::showInstallingScreen()
{
    // This must run before TInstallation starts. It hides the options, shows the progress controls
    // at 0%, and turns closing off for both the close button and the close request.
    m_ui.setClientHeight(kCompactHeight);
    setExpandedVisible(false);
    // The tick count restarts so that, with three slides, the first tick after Install1.png shows
    // Install2.png.
    m_tags.timerBackground = 0;
    m_ui.loadPicture(Control::imgMain, picture(QStringLiteral("Install1.png")));
    // Without slides (a count below one) there is no slide show.
    if (m_bannerCnt >= 1)
        m_timerBackground.start();
    m_ui.setVisible(Control::btnInstall, false);
    m_ui.setText(Control::lbInfo, QStringLiteral("正在安装......"));
    m_ui.setText(Control::lbProcess, QStringLiteral("0%"));
    m_ui.setVisible(Control::lbInfo, true);
    m_ui.setVisible(Control::lbProcess, true);
    m_ui.loadPicture(Control::imgProcess, picture(QStringLiteral("Progress0.png")));
    m_ui.setVisible(Control::imgProcess, true);
    for (Control c : {Control::imgCkbxCopyright, Control::lbCopyRight, Control::lbReadCopyRight,
                      Control::imgInstallOption, Control::lbInstallOption})
        m_ui.setVisible(c, false);
    m_closeEnabled = false;
    m_ui.setEnabled(Control::btnClose, false);
}

void SetupFlow::showCompletionScreen()
{
    for (Control c : {Control::lbInfo, Control::lbProcess, Control::imgProcess})
        m_ui.setVisible(c, false);
    m_ui.loadPicture(Control::imgMain, picture(QStringLiteral("InstallComplete.png")));
    m_ui.loadInstallButton(picture(QStringLiteral("InstallCompleteNormal.png")),
                           picture(QStringLiteral("InstallCompleteDown.png")));
    // Tag 1 makes btnInstallClick and btnCloseClick both run finishAction from now on.
    m_tags.btnInstall = 1;
    m_ui.moveTop(Control::btnInstall, 330);
    m_ui.setVisible(Control::btnInstall, true);
    for (Control c : {Control::imgckbxRun, Control::imgckbxShowCharacter}) {
        m_ui.moveTop(c, 289);
        m_ui.setVisible(c, true);
    }
    for (Control c : {Control::lbckbxRun, Control::lbckbxShowCharacter}) {
        m_ui.moveTop(c, 287);
        m_ui.setVisible(c, true);
    }
}

void SetupFlow::runInstallation()
{
    showInstallingScreen();
    // The callbacks write into the window. For example, progress 30 shows 30% in lbProcess and
    // loads Progress30.png into imgProcess, so a picture is needed for each percentage the
    // procedure reports.
    InstallReport report;
    report.status = [this](const QString &text) { m_ui.setText(Control::lbInfo, text); };
    report.progress = [this](int percent) {
        m_ui.setText(Control::lbProcess, QString::number(percent) + QLatin1Char('%'));
        m_ui.loadPicture(Control::imgProcess, picture(QStringLiteral("Progress%1.png").arg(percent)));
    };
    // Pumping during the procedure keeps painting and lets the slide timer fire. A close request
    // arriving meanwhile is refused, because m_closeEnabled is already false.
    report.pump = [this] { m_ui.pumpEvents(); };
    TInstallation installation(m_baseFolder, m_settings, report);
    InstallChoices choices;
    choices.installDir = platform::toInternalPath(m_ui.folderText());
    choices.desktopShortcuts = m_tags.imgCkbxCreateDeskShortcut == 1;
    choices.quickStartShortcuts = m_tags.imgCkbxCreateQuickShortcut == 1;
    bool ok = false;
    // An exception from pInstall leaves ok false and puts its text in lbInfo. The steps after the
    // catch run on success, failure and exception alike, so closing comes back and the slides
    // stop.
    try {
        ok = installation.pInstall(choices);
    } catch (const std::exception &e) {
        m_ui.setText(Control::lbInfo, errorText(e));
    }
    m_closeEnabled = true;
    m_ui.setEnabled(Control::btnClose, true);
    m_timerBackground.stop();
    // After a failure the screen stays as the procedure left it; only closing is left.
    if (ok)
        showCompletionScreen();
}

void SetupFlow::timerBackgroundTimer()
{
    guarded([&] {
        // A count below one would make the modulo below divide by zero, so the timer stops
        // instead.
        if (m_bannerCnt < 1) {
            m_timerBackground.stop();
            return;
        }
        ++m_tags.timerBackground;
        int slide;
        // With three slides and switching on, ticks 1, 2, 3, 4 show slides 2, 3, 1, 2. With
        // switching off they show 2, 3, 3, 3, and the show stays on the last slide.
        if (m_isSwitch == 1)
            slide = m_tags.timerBackground % m_bannerCnt + 1;
        else
            slide = m_tags.timerBackground < m_bannerCnt ? m_tags.timerBackground + 1 : m_bannerCnt;
        // A missing slide keeps the picture shown before.
        m_ui.loadPicture(Control::imgMain, picture(QStringLiteral("Install%1.png").arg(slide)));
    });
}

void SetupFlow::finishAction()
{
    // Each ticked box opens its file from the chosen folder as the desktop user.
    guarded([&] {
        const QString startExe = m_settings.startExe();
        const QString startTxt = m_settings.startTxt();
        const QString folder = platform::toInternalPath(m_ui.folderText());
        if (m_tags.imgckbxRun == 1)
            platform::shellOpen(folder + startExe, platform::OpenAs::DesktopUser);
        if (m_tags.imgckbxShowCharacter == 1)
            platform::shellOpen(folder + startTxt, platform::OpenAs::DesktopUser);
    });
    // quit is outside the guard, so the program ends even when opening a file throws.
    m_ui.quit();
}

}  // namespace zvn::setup
