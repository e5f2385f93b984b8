/*
 * A label that emits clicked only when a left-button press and the release that follows both
 * happen on it; m_pressed ties the release to that press. Entering and leaving the label emit
 * their own signals after QLabel's handling.
 */
#include "common/widgets/TClickImage.h"

#include <QMouseEvent>

namespace zvn::ui {

TClickImage::TClickImage(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_Hover);
}

void TClickImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void TClickImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label only clears the flag, so dragging off before letting go cancels
    // the click.
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void TClickImage::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void TClickImage::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

}  // namespace zvn::ui
