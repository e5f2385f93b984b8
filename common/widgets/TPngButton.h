// The suite's image button: a picture for each of the normal, pressed and hover looks, and an
// optional caption painted above the picture. Used for the close, minimise and action buttons
// of every program.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

namespace zvn::ui {

class TPngButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TPngButton(QWidget *parent = nullptr);

    // A missing pressed or hover picture falls back to the normal one.
    void setImageNormal(const QPixmap &picture);
    void setImageDown(const QPixmap &picture);
    void setImageOver(const QPixmap &picture);
    QPixmap imageNormal() const { return m_normal; }
    QPixmap imageDown() const { return m_down; }
    QPixmap imageOver() const { return m_over; }

    // Loads a picture file into one of the looks. False, and the look unchanged, when the file
    // cannot be read as a picture.
    bool loadImageNormal(const QString &path);
    bool loadImageDown(const QString &path);
    bool loadImageOver(const QString &path);

    // Caption (QAbstractButton::text) look.
    void setCaptionFont(const QFont &font);
    void setCaptionColor(const QColor &color);

    // The picture that would be painted now (pressed, hover or normal).
    QPixmap currentImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_down;
    QPixmap m_over;
    QFont m_captionFont;
    QColor m_captionColor = Qt::white;
    bool m_hovered = false;
};

}  // namespace zvn::ui
