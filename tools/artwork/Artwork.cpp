/*
 * Paints the application's artwork into QImages: the updater's four animation backgrounds, the
 * confirmation window and its buttons, the title-bar buttons, the message dialog's title and
 * button backs, a logo, and the setup and uninstall wizard screens and controls. Each public
 * function creates a fixed-size canvas, turns on smoothing, paints through the shared helpers and
 * returns the image; canvas, smooth, cjkFont and the palette colours come from ArtworkKit. The
 * layers go in a fixed order: drawBase or drawWizardPage lays the background and water, drawHeader
 * or the wizard band adds the mark and title, and then each screen adds its own text. No state is
 * kept between calls.
 */
#include "tools/artwork/Artwork.h"

#include "tools/artwork/ArtworkKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QtMath>

namespace artwork {

namespace {

// A band of water: the area under a sine line across the picture.
void wave(QPainter &p, int width, int height, double baseY, double amplitude, double wavelength,
          double phase, const QColor &color)
{
    // The path starts at the bottom-left corner, follows the sine line sampled every 4 pixels and
    // returns along the bottom edge, so filling it covers everything under the line. When the
    // width is not a multiple of 4, the last sample is the largest multiple below it (408 for a
    // width of 410), and the path drops straight to the bottom-right corner from there.
    QPainterPath path;
    path.moveTo(0, height);
    for (int x = 0; x <= width; x += 4)
        path.lineTo(x, baseY + amplitude * qSin(2 * M_PI * x / wavelength + phase));
    path.lineTo(width, height);
    path.closeSubpath();
    p.fillPath(path, color);
}

// The mark: a rounded square in the palette's gradient, three waves and a bold "E".
void drawMark(QPainter &p, const QRectF &r)
{
    // The width serves as the side for every measure below, vertical ones included.
    const double s = r.width();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kAqua);
    g.setColorAt(1, kBlue);
    QPainterPath square;
    // The corner radius is 24% of the side, which is 7.2 pixels for the 30-pixel header mark.
    square.addRoundedRect(r, s * 0.24, s * 0.24);
    p.fillPath(square, g);

    p.save();
    // The clip keeps the lines inside the rounded square; save and restore remove it again before
    // the letter is drawn.
    p.setClipPath(square);
    // Draws two lines, at 70% and 82% of the height; the second is fainter (alpha 150, then 100)
    // and its phase is shifted by one radian.
    for (int i = 0; i < 2; ++i) {
        QPainterPath line;
        const double y = r.top() + s * (0.70 + 0.12 * i);
        line.moveTo(r.left(), y);
        for (double x = 0; x <= s; x += s / 24)
            line.lineTo(r.left() + x, y + s * 0.045 * qSin(2 * M_PI * x / (s * 0.62) + i));
        // The pen is never thinner than one pixel. For the dialog title's 20-pixel mark, 5% of the
        // side is exactly 1.
        p.setPen(QPen(QColor(255, 255, 255, 150 - 50 * i), qMax(1.0, s * 0.05), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(line);
    }
    p.restore();

    // The letter's size is 60% of the side. The text box is raised by 8% of the side and is 86%
    // tall, so the letter sits above the lines.
    QFont f = cjkFont(qRound(s * 0.60), true);
    // setFamilies replaces the families cjkFont chose, so the letter is drawn from the listed
    // faces.
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left(), r.top() - s * 0.08, s, s * 0.86), Qt::AlignCenter, QStringLiteral("E"));
}

// Background shared by the updater and the confirmation window.
void drawBase(QPainter &p, int w, int h, double wavePhase)
{
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, kNavy);
    g.setColorAt(0.55, kBlue);
    g.setColorAt(1, kOcean);
    p.fillRect(0, 0, w, h, g);

    // A soft light centred near the top-right corner, fading to transparent over 55% of the width.
    QRadialGradient glow(QPointF(w * 0.85, h * 0.05), w * 0.55);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(0, 0, w, h, glow);

    // The three bands sit lower in turn (62, 46 and 28 pixels above the bottom) and get more
    // opaque (12, 16, 20). Their phases scale differently with wavePhase, so successive frames
    // shift each band by a different amount.
    wave(p, w, h, h - 62, 7, 340, wavePhase, QColor(255, 255, 255, 12));
    wave(p, w, h, h - 46, 6, 260, wavePhase * 1.3 + 1.2, QColor(255, 255, 255, 16));
    wave(p, w, h, h - 28, 5, 300, wavePhase * 0.8 + 2.4, QColor(255, 255, 255, 20));

    // A hairline at the top edge, as on a glass pane.
    p.fillRect(0, 0, w, 1, QColor(255, 255, 255, 50));
}

void drawHeader(QPainter &p)
{
    drawMark(p, QRectF(24, 18, 30, 30));
    p.setPen(Qt::white);
    p.setFont(cjkFont(20, true));
    p.drawText(QRectF(64, 16, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("星衡E澜语"));
    // The title is measured with the same font it is drawn in, so the divider starts 12.5 pixels
    // after the title and the subtitle 25 pixels after it, whatever face is found. The .5 puts the
    // one-pixel divider on a pixel centre.
    const int titleWidth = QFontMetrics(cjkFont(20, true)).horizontalAdvance(QStringLiteral("星衡E澜语"));
    p.setPen(QColor(255, 255, 255, 90));
    p.drawLine(QPointF(64 + titleWidth + 12.5, 25), QPointF(64 + titleWidth + 12.5, 41));
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(cjkFont(14, false));
    p.drawText(QRectF(64 + titleWidth + 25, 16, 160, 34), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("自动更新"));
}

}  // namespace

QImage updaterBackground(int frame)
{
    const int w = 560, h = 251;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    // Frames outside 1 to 4 are clamped, so 0 paints frame 1 and 7 paints frame 4; k then runs
    // from 0 to 3.
    const int k = qBound(1, frame, 4) - 1;
    // The waves shift by π/8 per frame.
    drawBase(p, w, h, k * M_PI / 8);
    drawHeader(p);

    p.setPen(QColor(255, 255, 255, 170));
    p.setFont(cjkFont(13, false));
    p.drawText(QRectF(24, 62, 330, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("听说训练与教学分析 · 让每一次练习都更顺畅"));

    // Busy ring: a faint track and a bright arc that turns a quarter per frame.
    const QPointF centre(466, 120);
    const double radius = 34;
    const QRectF ring(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(QColor(255, 255, 255, 45), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(ring);
    // The arc runs clockwise: its head is bright, its tail fades out behind it.
    const double head = 90 - k * 90;
    // Ten 12-degree segments start 11 degrees apart and overlap by one degree, so no gap shows.
    // Drawing from i = 9 down puts the brightest segment last, on top. Alpha is 235 * (10 - i) /
    // 10, which is 23 for i = 9 and 235 for the head. Only the head gets a round cap.
    for (int i = 9; i >= 0; --i) {
        const int alpha = 235 * (10 - i) / 10;
        p.setPen(QPen(QColor(255, 255, 255, alpha), 5, Qt::SolidLine, i == 0 ? Qt::RoundCap : Qt::FlatCap));
        // drawArc takes its start and span angles in sixteenths of a degree.
        p.drawArc(ring, qRound((head + i * 11) * 16), 12 * 16);
    }
    // Inner dot, breathing with the frames.
    const int alpha = QList<int>{200, 160, 120, 160}[k];
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawEllipse(centre, 5, 5);
    p.end();
    return image;
}

QImage confirmBackground()
{
    const int w = 560, h = 251;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    // Uses the same base as the updater, with a fixed wave phase of 0.6.
    drawBase(p, w, h, 0.6);
    drawHeader(p);

    p.setPen(Qt::white);
    p.setFont(cjkFont(22, true));
    p.drawText(QRectF(0, 82, w, 40), Qt::AlignCenter, QStringLiteral("发现新的更新，是否现在更新？"));
    p.setPen(QColor(255, 255, 255, 190));
    p.setFont(cjkFont(13, false));
    p.drawText(QRectF(0, 124, w, 24), Qt::AlignCenter,
               QStringLiteral("更新只需几分钟，完成后将自动为你启动星衡E澜语"));
    p.end();
    return image;
}

QImage confirmButton(bool yes, bool over)
{
    const int w = 120, h = 34;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    // The shape is inset by half of the 1.5-pixel outline width, so the stroke stays inside the
    // 120 by 34 image.
    const QRectF r(0.75, 0.75, w - 1.5, h - 1.5);
    QPainterPath pill;
    // A corner radius of half the height makes the ends fully round.
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // Yes is a light filled pill that gains an aqua outline on hover. No is an outline only, with
    // a faint white fill (alpha 48) that appears only on hover.
    if (yes) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, over ? QColor(255, 255, 255) : QColor(0xF7, 0xFB, 0xFF));
        g.setColorAt(1, over ? QColor(0xE4, 0xF4, 0xFF) : QColor(0xDD, 0xEC, 0xF8));
        p.fillPath(pill, g);
        if (over) {
            p.setPen(QPen(kAqua, 1.5));
            p.drawPath(pill);
        }
        // The pen set last in each branch is the caption colour.
        p.setPen(over ? kBlue : kInk);
    } else {
        p.fillPath(pill, QColor(255, 255, 255, over ? 48 : 0));
        p.setPen(QPen(QColor(255, 255, 255, over ? 255 : 200), 1.5));
        p.drawPath(pill);
        p.setPen(QColor(255, 255, 255, over ? 255 : 230));
    }
    p.setFont(cjkFont(15, true));
    p.drawText(QRectF(0, 0, w, h - 1), Qt::AlignCenter,
               yes ? QStringLiteral("现在更新") : QStringLiteral("以后再说"));
    p.end();
    return image;
}

QImage titleButton(bool close, bool over)
{
    const int s = 23;
    QImage image = canvas(s, s);
    QPainter p(&image);
    smooth(p);
    // Only the hover state has a background: red behind the close cross, and translucent white
    // behind the minimise bar.
    if (over) {
        QPainterPath r;
        r.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 5, 5);
        p.fillPath(r, close ? QColor(0xE5, 0x48, 0x4D) : QColor(255, 255, 255, 45));
    }
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        // The cross spans 7.5 to 15.5 on both axes, centred in the 23-pixel square.
        p.drawLine(QPointF(7.5, 7.5), QPointF(15.5, 15.5));
        p.drawLine(QPointF(15.5, 7.5), QPointF(7.5, 15.5));
    } else {
        p.drawLine(QPointF(7, 12.5), QPointF(16, 12.5));
    }
    p.end();
    return image;
}

QImage dialogTitle()
{
    const int w = 355, h = 40;
    QImage image = canvas(w, h, Qt::white);
    QPainter p(&image);
    smooth(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xF5, 0xF9, 0xFD));
    g.setColorAt(1, QColor(0xE3, 0xEE, 0xF8));
    p.fillRect(0, 0, w, h, g);
    p.fillRect(0, h - 1, w, 1, QColor(0xC8, 0xDA, 0xEC));
    // The gradient is framed by a 3-pixel strip at the top and a 1-pixel line at the bottom.
    p.fillRect(0, 0, w, 3, kOcean);
    drawMark(p, QRectF(12, 11, 20, 20));
    p.end();
    return image;
}

QImage dialogButton(bool left)
{
    const int w = 144, h = 41;
    QImage image = canvas(w, h, Qt::white);
    QPainter p(&image);
    smooth(p);
    const QRectF r(1.5, 1.5, w - 3, h - 3);
    QPainterPath shape;
    shape.addRoundedRect(r, 6, 6);
    QLinearGradient g(0, 0, 0, h);
    if (left) {
        g.setColorAt(0, QColor(0xE6, 0xF2, 0xFD));
        g.setColorAt(1, QColor(0xC6, 0xE0, 0xF6));
        p.fillPath(shape, g);
        p.setPen(QPen(QColor(0x4A, 0x8F, 0xD0), 1.2));
    } else {
        g.setColorAt(0, QColor(0xFA, 0xFA, 0xFA));
        g.setColorAt(1, QColor(0xE6, 0xE8, 0xEB));
        p.fillPath(shape, g);
        p.setPen(QPen(QColor(0xB4, 0xB9, 0xC0), 1.2));
    }
    p.drawPath(shape);
    p.end();
    // The result is converted to RGB32 without alpha, so the corners outside the rounded shape
    // keep the canvas colour.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage logo(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    smooth(p);
    // The mark fills 92% of the picture, leaving a 4% margin on each side.
    drawMark(p, QRectF(size * 0.04, size * 0.04, size * 0.92, size * 0.92));
    p.end();
    return image;
}

}  // namespace artwork

namespace artwork {

namespace {

// The grey used for the install-location label on the option screen.
const QColor kGreyText(73, 81, 80);

// The light wizard page: white paper with a blue header band carrying the mark and the title.
void drawWizardPage(QPainter &p, int w, int h, int bandHeight, const QString &subtitle)
{
    // The band carries the mark and the title at the same positions as drawHeader, but the
    // subtitle sits at a fixed x of 174 (64 + 110) instead of following a measured title.
    p.fillRect(0, 0, w, h, QColor(0xF7, 0xFA, 0xFD));
    QLinearGradient band(0, 0, w, bandHeight);
    band.setColorAt(0, kNavy);
    band.setColorAt(0.6, kBlue);
    band.setColorAt(1, kOcean);
    p.fillRect(0, 0, w, bandHeight, band);
    // wave is given bandHeight as its bottom, so the water stays inside the band.
    wave(p, w, bandHeight, bandHeight - 34, 6, 300, 0.4, QColor(255, 255, 255, 14));
    wave(p, w, bandHeight, bandHeight - 18, 5, 240, 1.7, QColor(255, 255, 255, 20));
    drawMark(p, QRectF(24, 18, 30, 30));
    p.setPen(Qt::white);
    p.setFont(cjkFont(20, true));
    p.drawText(QRectF(64, 16, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("星衡E澜语"));
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(cjkFont(14, false));
    p.drawText(QRectF(64 + 110, 16, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    // A one-pixel line just under the band separates it from the page.
    p.fillRect(0, bandHeight, w, 1, QColor(0xD5, 0xE3, 0xF0));
}

void drawHeadline(QPainter &p, int w, int top, const QString &headline, const QString &line)
{
    p.setPen(Qt::white);
    p.setFont(cjkFont(26, true));
    // The headline box is 40 pixels tall, and the second line starts 44 pixels below the
    // headline's top.
    p.drawText(QRectF(0, top, w, 40), Qt::AlignCenter, headline);
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(cjkFont(14, false));
    p.drawText(QRectF(0, top + 44, w, 24), Qt::AlignCenter, line);
}

QImage buttonShape(int w, int h, const QString &caption, bool down, int fontSize)
{
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    // The shape is inset by one pixel for the one-pixel outline, and a corner radius of half the
    // height makes a pill.
    const QRectF r(1, 1, w - 2, h - 2);
    QPainterPath shape;
    shape.addRoundedRect(r, r.height() / 2, r.height() / 2);
    QLinearGradient g(0, 0, 0, h);
    // The pressed state uses darker gradient stops.
    g.setColorAt(0, down ? QColor(0x3A, 0xA6, 0xE6) : QColor(0x4B, 0xB6, 0xE2));
    g.setColorAt(1, down ? QColor(0x15, 0x5A, 0x9E) : QColor(0x1D, 0x63, 0xA8));
    p.fillPath(shape, g);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.drawPath(shape);
    p.setPen(Qt::white);
    p.setFont(cjkFont(fontSize, true));
    p.drawText(QRectF(0, 0, w, h - 1), Qt::AlignCenter, caption);
    p.end();
    return image;
}

}  // namespace

QImage setupBackground(SetupScreen screen)
{
    const int w = 560;
    // Only the option screen is taller, 528 pixels against 422, and it carries the
    // install-location label at y 330.
    const int h = screen == SetupScreen::Option ? 528 : 422;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    drawWizardPage(p, w, h, 250, QStringLiteral("安装向导"));
    // The complete screen has its own headline; every other screen shares the welcome one.
    if (screen == SetupScreen::Complete) {
        drawHeadline(p, w, 110, QStringLiteral("安装完成"), QStringLiteral("感谢选择星衡E澜语，祝你学习进步"));
    } else {
        drawHeadline(p, w, 110, QStringLiteral("听说训练，从这里开始"),
                     QStringLiteral("听说训练与教学分析 · 让每一次练习都更顺畅"));
    }
    if (screen == SetupScreen::Option) {
        p.setPen(kGreyText);
        p.setFont(cjkFont(12, true));
        p.drawText(QRectF(60, 330, 300, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("安装位置"));
    }
    p.end();
    return image;
}

QImage setupSlide(int k)
{
    const int w = 560, h = 422;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    drawWizardPage(p, w, h, 250, QStringLiteral("正在安装"));
    static const char *const headlines[] = {"随时随地练听说", "智能评分，及时反馈", "教学分析，一目了然"};
    static const char *const lines[] = {"海量听力与口语练习，覆盖各年级教材", "口语练习即时打分，发音问题清楚标出",
                                        "班级学情报告，帮老师精准施教"};
    // Maps any k onto 0 to 2, with k = 1 as the first slide. The added 3 keeps the index
    // non-negative for k below 1: k = 0 gives ((-1 % 3) + 3) % 3 = 2, and k = 4 gives 0.
    const int i = ((k - 1) % 3 + 3) % 3;
    drawHeadline(p, w, 110, QString::fromUtf8(headlines[i]), QString::fromUtf8(lines[i]));
    // Slide dots.
    for (int d = 0; d < 3; ++d) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, d == i ? 230 : 90));
        // Three dots 16 pixels apart, centred on the middle at x = 264, 280 and 296; the current
        // slide's dot is brighter.
        p.drawEllipse(QPointF(w / 2 - 16 + d * 16, 215), 4, 4);
    }
    p.end();
    return image;
}

QImage setupButton(const QString &caption, bool down)
{
    // The setup and uninstall buttons share buttonShape and differ only in size, caption and font
    // size.
    return buttonShape(198, 43, caption, down, 18);
}

QImage tickBox(bool ticked)
{
    QImage image = canvas(14, 13);
    QPainter p(&image);
    smooth(p);
    QPainterPath box;
    // The box is inset by half a pixel so the one-pixel border lands on pixel centres.
    box.addRoundedRect(QRectF(0.5, 0.5, 12.5, 12), 2.5, 2.5);
    p.fillPath(box, ticked ? kOcean : QColor(Qt::white));
    p.setPen(QPen(ticked ? kBlue : QColor(0xA9, 0xB4, 0xC0), 1));
    p.drawPath(box);
    if (ticked) {
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3.2, 6.6), QPointF(5.8, 9.1), QPointF(10.6, 3.8)}));
    }
    p.end();
    return image;
}

QImage optionArrow(bool up)
{
    QImage image = canvas(15, 15);
    QPainter p(&image);
    smooth(p);
    p.setPen(QPen(kOcean, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Both cases use the same three-point chevron: the middle point is above the ends for up and
    // below them for down.
    if (up)
        p.drawPolyline(QPolygonF({QPointF(3.5, 9.5), QPointF(7.5, 5.5), QPointF(11.5, 9.5)}));
    else
        p.drawPolyline(QPolygonF({QPointF(3.5, 5.5), QPointF(7.5, 9.5), QPointF(11.5, 5.5)}));
    p.end();
    return image;
}

QImage progressBar(int percent, int width, int height)
{
    QImage image = canvas(width, height);
    QPainter p(&image);
    smooth(p);
    const double r = height / 2.0;
    QPainterPath track;
    track.addRoundedRect(QRectF(0, 0, width, height), r, r);
    p.fillPath(track, QColor(0xE1, 0xEA, 0xF2));
    // The percentage is clamped to 0..100 before scaling, so 150 paints a full bar and -5 paints
    // only the track.
    const double filled = width * qBound(0, percent, 100) / 100.0;
    if (filled > 0) {
        QPainterPath bar;
        // The fill is never narrower than the height, so a small percentage still shows round
        // ends. For example, width 400, height 10 and 1% give 4 pixels, which are drawn as 10.
        bar.addRoundedRect(QRectF(0, 0, qMax(filled, double(height)), height), r, r);
        // The gradient spans the full width, not just the filled part, so a given point keeps its
        // colour as the bar grows.
        QLinearGradient g(0, 0, width, 0);
        g.setColorAt(0, kAqua);
        g.setColorAt(1, kBlue);
        p.fillPath(bar, g);
    }
    p.end();
    return image;
}

QImage setupCloseButton(int state)
{
    QImage image = canvas(13, 11);
    QPainter p(&image);
    smooth(p);
    // State 0 is translucent white, state 1 pale blue, and any other value plain white; only state
    // 2 gets the thicker 1.8 pen.
    const QColor colour = state == 0 ? QColor(255, 255, 255, 210) : state == 1 ? QColor(0xC8, 0xE6, 0xFA) : Qt::white;
    p.setPen(QPen(colour, state == 2 ? 1.8 : 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 1.5), QPointF(11, 9.5));
    p.drawLine(QPointF(11, 1.5), QPointF(2, 9.5));
    p.end();
    return image;
}

QImage folderFrame()
{
    QImage image = canvas(392, 35);
    QPainter p(&image);
    smooth(p);
    QPainterPath frame;
    // The half-pixel inset keeps the one-pixel border sharp while the frame fills the whole 392 by
    // 35 picture.
    frame.addRoundedRect(QRectF(0.5, 0.5, 391, 34), 4, 4);
    p.fillPath(frame, Qt::white);
    p.setPen(QPen(QColor(0xB9, 0xC7, 0xD6), 1));
    p.drawPath(frame);
    p.end();
    return image;
}

QImage browseButton()
{
    QImage image = canvas(47, 35);
    QPainter p(&image);
    smooth(p);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0.5, 0.5, 46, 34), 4, 4);
    QLinearGradient g(0, 0, 0, 35);
    g.setColorAt(0, QColor(0xF5, 0xF9, 0xFD));
    g.setColorAt(1, QColor(0xE0, 0xEA, 0xF4));
    p.fillPath(frame, g);
    p.setPen(QPen(QColor(0xB9, 0xC7, 0xD6), 1));
    p.drawPath(frame);
    // A folder.
    QPainterPath folder;
    // Outlines the folder: a tab running from x 14 to 22 on top, then a body from x 14 to 33 and y
    // 14 to 24.
    folder.moveTo(14, 12);
    folder.lineTo(20, 12);
    folder.lineTo(22, 14);
    folder.lineTo(33, 14);
    folder.lineTo(33, 24);
    folder.lineTo(14, 24);
    folder.closeSubpath();
    p.fillPath(folder, kOcean);
    p.end();
    return image;
}

QImage uninstallBackground(UninstallScreen screen)
{
    const int w = 410, h = 240;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    drawWizardPage(p, w, h, 140, QStringLiteral("卸载向导"));
    // Main and Progress have their own headlines; any other value gets the completion headline.
    const QString headline = screen == UninstallScreen::Main       ? QStringLiteral("确定要卸载星衡E澜语吗？")
                             : screen == UninstallScreen::Progress ? QStringLiteral("正在卸载，请稍候……")
                                                                   : QStringLiteral("卸载完成");
    p.setPen(Qt::white);
    p.setFont(cjkFont(20, true));
    p.drawText(QRectF(0, 70, w, 34), Qt::AlignCenter, headline);
    p.end();
    return image;
}

QImage uninstallButton(const QString &caption, bool down)
{
    return buttonShape(103, 34, caption, down, 15);
}

}  // namespace artwork
