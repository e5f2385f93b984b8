// The installer's run: window creation and showing, the folder evaluation, the tick boxes and the
// layout toggle, the checks of the install button, the installing, completion and failure
// screens, the slide show, the close button and the close request, and the finish action. The
// flow owns the slide timer and the controls' tags, and talks to the window only through
// SetupUi.
#pragma once

#include "common/PackageSettings.h"
#include "setup/core/SetupUi.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace zvn::setup {

// The flags the controls' tags carry.
struct SetupTags {
    int btnInstall = 0;                  // 1: the installation has finished
    int imgCkbxCopyright = 0;            // 1: agreement ticked
    int imgInstallOption = 0;            // 1: expanded layout
    int imgCkbxCreateDeskShortcut = 1;
    int imgCkbxCreateQuickShortcut = 1;
    int imgckbxRun = 1;
    int imgckbxShowCharacter = 1;
    int timerBackground = 0;             // slide ticks so far
};

class SetupFlow : public QObject {
    Q_OBJECT
public:
    static constexpr int kCompactHeight = 422;
    static constexpr int kExpandedHeight = 528;

    explicit SetupFlow(SetupUi &ui, QObject *parent = nullptr);

    // Window events. None lets an error through to the event loop.
    void FormCreate();
    void FormShow();
    // The close request (Alt+F4, the taskbar): true when the window may close.
    bool FormCloseQuery();
    void btnInstallClick();
    void btnCloseClick();
    void edInstallDirChange();
    void imgCkbxCopyrightClick();
    void imgCkbxCreateDeskShortcutClick();
    void imgCkbxCreateQuickShortcutClick();
    void imgckbxRunClick();
    void imgckbxShowCharacterClick();
    void imgInstallOptionClick();
    void imgInstallDirBrowserClick();
    void lbReadCopyRightClick();
    void timerBackgroundTimer();

    void LoadInitImage();
    // The finish button's action: opens what is ticked, then ends the program.
    void finishAction();

    QTimer &timerBackground() { return m_timerBackground; }
    const SetupTags &tags() const { return m_tags; }
    bool gDirAvl() const { return m_dirAvl; }
    QString gInstallDir() const { return m_installDir; }
    QString VDisk() const { return m_vDisk; }
    qint64 requiredMegabytes() const { return m_requiredMb; }
    QString TotalF() const { return m_totalF; }
    // The preset installation folder: the platform's place for programs, with a trailing "/".
    static QString presetFolder();

private:
    QString picture(const QString &name) const;
    QString spaceLine() const;
    void toggle(int &tag, Control box);
    void setExpandedVisible(bool visible);
    void showInstallingScreen();
    void showCompletionScreen();
    void runInstallation();
    QString quitQuestion() const;

    SetupUi &m_ui;
    QTimer m_timerBackground;
    SetupTags m_tags;
    QString m_baseFolder;
    PackageSettings m_settings{QString()};  // gInifile
    QString m_version;
    QString m_title;
    QString m_installDirName;
    int m_backgroundIndex = 2;
    int m_bannerCnt = 3;
    int m_isSwitch = 1;
    bool m_closeEnabled = true;

    QString m_installDir;  // gInstallDir
    QString m_vDisk;       // the volume's mount point, in place of the drive letter
    bool m_dirAvl = false;
    qint64 m_requiredMb = 0;
    QString m_totalF;
    QString m_totalS;
};

}  // namespace zvn::setup
