// The finisher's window: a borderless picture with one status line, shown while the updater is
// being replaced. The run itself lives in FinisherFlow; this window draws what the flow reports.
#pragma once

#include "common/widgets/WindowKit.h"
#include "update_finisher/core/FinisherFlow.h"
#include "update_finisher/core/FinisherUi.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace zvn::ui {
class TPngButton;
}

namespace zvn::fin {

class TfrmMain : public QWidget, public FinisherUi {
    Q_OBJECT
public:
    // Creating the window runs FormCreate (settings read, timer armed).
    explicit TfrmMain(QWidget *parent = nullptr);

    FinisherFlow &flow() { return m_flow; }

    // What "quit" does: by default it ends the application's message loop once control returns
    // to it. Tests record it instead.
    void setQuitHandler(std::function<void()> handler) { m_quit.setHandler(std::move(handler)); }

    // FinisherUi
    void setInfoText(const QString &text) override;
    void showError(const QString &text) override;
    void quit() override;

    // The window's parts.
    QLabel *imgBg = nullptr;
    QLabel *lbInfo = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblExit = nullptr;
    zvn::ui::TPngButton *btnMin = nullptr;
    zvn::ui::TPngButton *btnClose = nullptr;

private:
    FinisherFlow m_flow{*this};
    zvn::ui::QuitRequest m_quit;
};

}  // namespace zvn::fin
