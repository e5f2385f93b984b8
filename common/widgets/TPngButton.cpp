/*
 * An image button that paints one of three pixmaps stretched over its whole area, then its caption
 * centred on top. The setters and loaders store a pixmap and schedule a repaint. paintEvent asks
 * currentImage, which chooses the picture from the pressed state, the hover flag kept by
 * enterEvent and leaveEvent, and whether the button is enabled.
 */
#include "common/widgets/TPngButton.h"

#include "common/widgets/Pictures.h"
#include "common/widgets/WindowKit.h"

#include <QEnterEvent>
#include <QPainter>

namespace zvn::ui {

TPngButton::TPngButton(QWidget *parent)
    : QAbstractButton(parent), m_captionFont(uiFont(14))
{
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
}

void TPngButton::setImageNormal(const QPixmap &picture)
{
    m_normal = picture;
    update();
}

void TPngButton::setImageDown(const QPixmap &picture)
{
    m_down = picture;
    update();
}

void TPngButton::setImageOver(const QPixmap &picture)
{
    m_over = picture;
    update();
}

// Assigns target only after a successful decode, so a failed load leaves the look as it was; the
// callers repaint in either case.
static bool loadInto(QPixmap &target, const QString &path)
{
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return false;
    target = QPixmap::fromImage(picture);
    return true;
}

bool TPngButton::loadImageNormal(const QString &path)
{
    const bool ok = loadInto(m_normal, path);
    update();
    return ok;
}

bool TPngButton::loadImageDown(const QString &path)
{
    const bool ok = loadInto(m_down, path);
    update();
    return ok;
}

bool TPngButton::loadImageOver(const QString &path)
{
    const bool ok = loadInto(m_over, path);
    update();
    return ok;
}

void TPngButton::setCaptionFont(const QFont &font)
{
    m_captionFont = font;
    update();
}

void TPngButton::setCaptionColor(const QColor &color)
{
    m_captionColor = color;
    update();
}

// Pressed wins over hover. For example, if the button is pressed while hovered and has no down
// picture, it shows the hover picture when one is set, else the normal one. A disabled button
// never shows the hover picture.
QPixmap TPngButton::currentImage() const
{
    if (isDown() && !m_down.isNull())
        return m_down;
    if (m_hovered && isEnabled() && !m_over.isNull())
        return m_over;
    return m_normal;
}

QSize TPngButton::sizeHint() const
{
    // 23 x 23 when there is no normal picture. Otherwise the size is in device-independent pixels,
    // so a 92 x 92 pixmap with a device pixel ratio of 2 gives a hint of 46 x 46.
    return m_normal.isNull() ? QSize(23, 23) : m_normal.deviceIndependentSize().toSize();
}

void TPngButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The opacity applies to the picture and the caption alike.
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QPixmap picture = currentImage();
    // Drawn into rect(), so the picture is scaled to the button's size whatever its own size.
    if (!picture.isNull())
        painter.drawPixmap(rect(), picture);
    if (!text().isEmpty()) {
        painter.setFont(m_captionFont);
        painter.setPen(m_captionColor);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

void TPngButton::enterEvent(QEnterEvent *event)
{
    // The flag is set before the base handler runs, and update() makes the next paint pick the
    // hover picture.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TPngButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace zvn::ui
