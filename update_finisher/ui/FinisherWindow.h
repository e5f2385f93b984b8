// The finisher's window: a borderless picture with one status line, shown while the updater is
// being replaced.
#pragma once

#include "update_finisher/core/Finisher.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zvn::ui {
class TPngButton;
}

namespace zvn::fin {

class TfrmMain : public QWidget, private FinisherUi {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);

    Finisher &finisher() { return m_finisher; }
    QLabel *lbInfo() const { return m_lbInfo; }
    QTimer *tmrUpdate() { return &m_tmrUpdate; }

    void FormCreate();
    void tmrUpdateTimer();

    // Tests record the quit instead of ending the application.
    void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }

private:
    void setInfoText(const QString &text) override;
    void quit() override;

    Finisher m_finisher{*this};
    QLabel *m_imgBg = nullptr;
    QLabel *m_lbInfo = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_lblExit = nullptr;
    zvn::ui::TPngButton *m_btnMin = nullptr;
    zvn::ui::TPngButton *m_btnClose = nullptr;
    QTimer m_tmrUpdate;
    std::function<void()> m_quitHandler;
};

}  // namespace zvn::fin
