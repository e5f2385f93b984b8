/*
 * Drives the uninstaller's window through UninstallUi, from FormCreate to FormClose. btnYesClick
 * runs the removal; FormClose runs the close-time steps only once that removal has finished. The
 * handlers share a few flags: m_removing while the removal runs, m_endAfterRemoval for a close
 * asked for meanwhile, m_ended once the program is ending, and the tags. Because pumpEvents lets
 * clicks, keys and closes run in the middle of the removal, every handler checks these flags
 * before it acts. Each handler body runs inside guarded.
 */
#include "uninstall/core/UninstallFlow.h"

#include "common/ClientFolder.h"
#include "common/Error.h"
#include "platform/Files.h"
#include "uninstall/core/RemovalHelpers.h"

namespace zvn::uninstall {

namespace {

// Runs an event handler; nothing it raises reaches the event loop.
template <typename F>
void guarded(F &&handler)
{
    runGuarded("uninstaller", std::forward<F>(handler));
}

}  // namespace

UninstallFlow::UninstallFlow(UninstallUi &ui) : m_ui(ui) {}

QString UninstallFlow::picture(const QString &name) const
{
    // m_baseFolder must end in a separator for this to work: base "D:/zvn/", index 2 and
    // "UninstallMain.png" give "D:/zvn/Resource/Background2/UninstallMain.png".
    return m_baseFolder + QStringLiteral("Resource/Background") + QString::number(m_backgroundIndex) +
           QLatin1Char('/') + name;
}

QString UninstallFlow::quitQuestion() const
{
    // Title "X" and version "1.0" give m_exeTitle "X(V1.0)", and the question carries it between
    // the brackets.
    return QStringLiteral("不再卸载[") + m_exeTitle.trimmed() + QStringLiteral("]?");
}

void UninstallFlow::FormCreate()
{
    guarded([&] {
        m_deleteSelf = false;
        m_baseFolder = clientFolder();
        m_version = readClientVersion(m_baseFolder + QStringLiteral("data/System.ini"));
        m_settings = PackageSettings::under(m_baseFolder);
        m_title = m_settings.title();
        m_backgroundIndex = m_settings.backgroundIndex();
        m_ui.setCaption(uninstallerCaption(m_title, m_version));
        // Goes through the member GetSpecialFolder, which also loads the button pictures. It
        // therefore stays after m_baseFolder and m_backgroundIndex are set.
        m_startMenu = GetSpecialFolder();
        // The keep box starts unticked whatever the picture shows.
        m_tags.imgCkbxKeepUserLocalData = 0;
        m_exeTitle = m_title + QStringLiteral("(V") + m_version + QStringLiteral(")");
    });
}

QString UninstallFlow::GetSpecialFolder()
{
    const QString folder = zvn::uninstall::GetSpecialFolder();
    // LoadInitImage builds its paths from m_baseFolder and m_backgroundIndex, which FormCreate
    // sets beforehand.
    LoadInitImage();
    return folder;
}

void UninstallFlow::LoadInitImage()
{
    m_ui.loadButton(Control::btnYes, picture(QStringLiteral("UninstallYesNormal.png")),
                    picture(QStringLiteral("UninstallYesDown.png")));
    m_ui.loadButton(Control::btnNo, picture(QStringLiteral("UninstallNoNormal.png")),
                    picture(QStringLiteral("UninstallNoDown.png")));
    // The finish button gets its pictures now, although it stays hidden until the removal ends.
    m_ui.loadButton(Control::btnDown, picture(QStringLiteral("UninstallcompleteNormal.png")),
                    picture(QStringLiteral("UninstallcompleteDown.png")));
}

void UninstallFlow::FormShow()
{
    guarded([&] { m_ui.loadPicture(Control::imgBackGround, picture(QStringLiteral("UninstallMain.png"))); });
}

void UninstallFlow::FormKeyDown(int key)
{
    guarded([&] {
        // Enter goes through btnDownClick, which passes to btnCloseClick; that call checks m_ended
        // itself.
        if (key == kEnter && m_downShown && !m_removing)
            btnDownClick();
    });
}

void UninstallFlow::FormKeyPress(QChar key)
{
    guarded([&] {
        // Keys count only while their button is shown and the removal is not running.
        if (m_removing || m_ended)
            return;
        if (key == QLatin1Char('y')) {
            if (m_yesShown)
                btnYesClick();
        } else if (key == QLatin1Char('n')) {
            if (m_noShown)
                btnNoClick();
        }
    });
}

void UninstallFlow::imgCkbxKeepUserLocalDataClick()
{
    // Usable at every stage: the value when the window closes counts.
    guarded([&] {
        // 1 turns to 0, and any other value turns to 1.
        m_tags.imgCkbxKeepUserLocalData = m_tags.imgCkbxKeepUserLocalData == 1 ? 0 : 1;
        m_ui.loadPicture(Control::imgCkbxKeepUserLocalData,
                         picture(gSaveData() ? QStringLiteral("CheckBoxChecked.png") : QStringLiteral("CheckBox.png")));
    });
}

void UninstallFlow::btnCloseClick()
{
    guarded([&] {
        if (m_ended)
            return;
        // After a removal the window is closed without a question, so the close handler FormClose
        // runs the close-time steps.
        if (m_tags.btnDown == 1) {
            m_ui.closeWindow();
            return;
        }
        // A "no" leaves everything as it was.
        if (!m_ui.ask(quitQuestion()))
            return;
        // During the removal its step is let finish; the program then ends without the
        // close-time steps.
        if (m_removing) {
            m_endAfterRemoval = true;
            return;
        }
        m_ended = true;
        // quit skips the close handler: before a removal nothing gets removed. m_ended stops any
        // handler that comes later.
        m_ui.quit();
    });
}

void UninstallFlow::btnNoClick()
{
    // Ignored during the removal. Otherwise it acts exactly like the close button, question
    // included.
    if (!m_removing)
        btnCloseClick();
}

void UninstallFlow::btnDownClick()
{
    btnCloseClick();
}

void UninstallFlow::btnYesClick()
{
    guarded([&] {
        // A second start while the removal runs, or after it, does nothing.
        if (m_removing || m_ended || m_tags.btnDown == 1)
            return;
        // Set before the first pumpEvents, so events pumped during the removal see it running.
        m_removing = true;
        m_ui.loadPicture(Control::imgBackGround, picture(QStringLiteral("UninstallProgress.png")));
        m_ui.loadPicture(Control::imgProgress, picture(QStringLiteral("UProgress0.png")));
        m_ui.setVisible(Control::imgProgress, true);
        m_ui.pumpEvents();
        m_yesShown = m_noShown = false;
        m_ui.setVisible(Control::btnYes, false);
        m_ui.setVisible(Control::btnNo, false);
        m_ui.loadPicture(Control::imgProgress, picture(QStringLiteral("UProgress0.png")));
        m_ui.pumpEvents();
        // If the removal raises, m_removing is cleared so the window can still be closed, and the
        // error goes on to guarded.
        try {
            Uninstall();
        } catch (...) {
            m_removing = false;
            throw;
        }
        m_ui.loadPicture(Control::imgBackGround, picture(QStringLiteral("UninstallComplete.png")));
        m_ui.loadPicture(Control::imgProgress, picture(QStringLiteral("UProgress100.png")));
        m_ui.setVisible(Control::imgProgress, false);
        m_downShown = true;
        m_ui.setVisible(Control::btnDown, true);
        m_ui.pumpEvents();
        m_removing = false;
        // A close asked for during the removal ends the program here through quit, so no
        // close-time steps run.
        if (m_endAfterRemoval) {
            m_ended = true;
            m_ui.quit();
        }
    });
}

void UninstallFlow::Uninstall()
{
    RemovalReport report;
    // Each percent picks a picture: 40 loads "UProgress40.png".
    report.progress = [this](int percent) {
        m_ui.loadPicture(Control::imgProgress, picture(QStringLiteral("UProgress%1.png").arg(percent)));
    };
    report.pump = [this] { m_ui.pumpEvents(); };
    TRemoval removal(m_baseFolder, m_settings, report);
    removal.Uninstall(m_startMenu);
    // Set only after a removal that returned: FormClose reads m_deleteSelf, and btnCloseClick and
    // btnYesClick read the tag. A removal that raised leaves both unset.
    m_deleteSelf = true;
    m_tags.btnDown = 1;
}

bool UninstallFlow::FormClose()
{
    if (m_ended)
        return true;
    if (m_removing) {
        // Closed while the removal runs: its step finishes, then the program ends.
        m_endAfterRemoval = true;
        return true;
    }
    // Set before the steps, so a second close request returns at once.
    m_ended = true;
    if (!m_deleteSelf) {
        // Before the removal nothing is removed.
        m_ui.quit();
        return true;
    }
    guarded([&] {
        TRemoval removal(m_baseFolder, m_settings);
        // The keep box counts as it stands now, at close time. The result stays in m_outcome for
        // closeOutcome.
        m_outcome = removal.closeTimeSteps(gSaveData(), platform::executableFile());
    });
    // Reached even when the steps raised, because guarded keeps the error inside.
    m_ui.quit();
    return true;
}

}  // namespace zvn::uninstall
