// What every picture of the suite is drawn with: the palette, the CJK font, blank canvases and
// smooth painting.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace artwork {

// The shared palette; kInk is a mid blue lying between kNavy and kBlue.
inline const QColor kNavy(0x13, 0x3B, 0x6B);
inline const QColor kBlue(0x1D, 0x63, 0xA8);
inline const QColor kOcean(0x27, 0x82, 0xC6);
inline const QColor kAqua(0x4B, 0xB6, 0xE2);
inline const QColor kInk(0x1B, 0x4F, 0x8A);

// Lists three CJK families so Qt can fall back to whichever one is installed. The size is set in
// pixels, so captions do not depend on a screen's DPI. Hinting is off, so glyphs are not snapped
// to the pixel grid.
inline QFont cjkFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Premultiplied ARGB32 keeps an alpha channel, and with the default fill the canvas starts fully
// transparent.
inline QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

inline void smooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

}  // namespace artwork
