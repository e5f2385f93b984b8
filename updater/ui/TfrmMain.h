// The updater's main window: a borderless 560 x 251 picture with the status line, the three
// network stage labels and the minimise and close buttons. The update run itself lives in
// UpdateFlow; this window draws what the flow reports.
#pragma once

#include "common/widgets/WindowKit.h"
#include "updater/core/UpdateFlow.h"
#include "updater/core/UpdaterUi.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace zvn::ui {
class TPngButton;
}

namespace zvn::upd {

class TfrmMain : public QWidget, public UpdaterUi {
    Q_OBJECT
public:
    // Creating the window runs FormCreate (settings read, "Start" logged).
    explicit TfrmMain(UpdateSteps &steps, QWidget *parent = nullptr);
    ~TfrmMain() override;

    UpdateFlow &flow() { return m_flow; }

    // What "quit" does: by default it ends the application's message loop once control returns
    // to it. Tests record it instead.
    void setQuitHandler(std::function<void()> handler);

    // UpdaterUi
    void setInfoText(const QString &text) override;
    QString infoText() const override;
    void setTitleText(const QString &text) override;
    void setStageLabel(int index, const QString &caption, bool visible) override;
    QString stageLabel(int index) const override;
    void setCloseEnabled(bool enabled) override;
    void setArrowCursor() override;
    void showBackground(int n) override;
    bool askYesNo(const QString &text) override;
    int showConfirm() override;
    void pumpEvents() override;
    void quit() override;
    bool loadWindowIcon(const QString &path) override;
    bool loadBackground(int n, const QString &path) override;
    void minimise() override;

    // The window's parts.
    QLabel *ImageBg[4] = {};
    zvn::ui::TPngButton *pngBtnMin = nullptr;
    zvn::ui::TPngButton *pngBtnClose = nullptr;
    QLabel *lbInfo = nullptr;
    QLabel *lblInfo1 = nullptr;
    QLabel *lblInfo2 = nullptr;
    QLabel *lblInfo3 = nullptr;
    QLabel *lbTitle = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *stage(int index) const;

    UpdateFlow m_flow;
    zvn::ui::QuitRequest m_quit;
    bool m_shown = false;
};

}  // namespace zvn::upd
