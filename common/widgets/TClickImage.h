// A picture control that reports clicks and the mouse entering and leaving it, for windows
// whose buttons are plain pictures swapped on hover.
#pragma once

#include <QLabel>

namespace zvn::ui {

class TClickImage : public QLabel {
    Q_OBJECT
public:
    explicit TClickImage(QWidget *parent = nullptr);

signals:
    void clicked();
    void mouseEntered();
    void mouseLeft();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
};

}  // namespace zvn::ui
