// The uninstaller's run: window creation and showing, the keys, the keep box, the question before
// the removal, the removal with its progress pictures, and the close-time steps, which run only
// from the window's close handler after a removal. The flow keeps the controls' tags and talks to
// the window only through UninstallUi.
#pragma once

#include "common/PackageSettings.h"
#include "uninstall/core/Removal.h"
#include "uninstall/core/UninstallUi.h"

#include <QString>

namespace zvn::uninstall {

// The flags the controls' tags carry.
struct UninstallTags {
    int btnDown = 0;                   // 1: the removal has run
    int imgCkbxKeepUserLocalData = 0;  // 1: keep the user's local data
};

class UninstallFlow {
public:
    // The key code of Enter.
    static constexpr int kEnter = 13;

    explicit UninstallFlow(UninstallUi &ui);

    // Window events. None lets an error through to the event loop.
    void FormCreate();
    void FormShow();
    // The close handler (the finish button, the close button after the removal, Alt+F4 or the
    // taskbar at any time): true when the window may close. After a removal it runs the
    // close-time steps first; before the removal nothing is removed.
    bool FormClose();
    // A key: Enter (kEnter) finishes while btnDown is shown.
    void FormKeyDown(int key);
    // A character: "y" removes while btnYes is shown, "n" cancels while btnNo is shown. Upper
    // case does not count.
    void FormKeyPress(QChar key);
    void btnYesClick();
    void btnNoClick();
    void btnCloseClick();
    void btnDownClick();
    void imgCkbxKeepUserLocalDataClick();

    // The Startup folder; loads the button pictures afterwards (LoadInitImage).
    QString GetSpecialFolder();
    void LoadInitImage();
    // The removal of files and launchers, with its progress pictures.
    void Uninstall();

    const UninstallTags &tags() const { return m_tags; }
    bool gSaveData() const { return m_tags.imgCkbxKeepUserLocalData == 1; }
    bool gDeleteself() const { return m_deleteSelf; }
    QString gStartMenu() const { return m_startMenu; }
    QString gExeTitle() const { return m_exeTitle; }
    bool removing() const { return m_removing; }
    // What the close-time steps did (after they ran).
    const CloseOutcome &closeOutcome() const { return m_outcome; }

private:
    QString picture(const QString &name) const;
    QString quitQuestion() const;

    UninstallUi &m_ui;
    UninstallTags m_tags;
    QString m_baseFolder;
    PackageSettings m_settings{QString()};
    QString m_version;
    QString m_title;
    int m_backgroundIndex = 2;
    QString m_startMenu;
    QString m_exeTitle;
    bool m_deleteSelf = false;    // gDeleteself
    bool m_removing = false;      // the removal is running
    bool m_endAfterRemoval = false;
    bool m_ended = false;         // the program is ending; nothing more runs
    bool m_yesShown = true;
    bool m_noShown = true;
    bool m_downShown = false;
    CloseOutcome m_outcome;
};

}  // namespace zvn::uninstall
