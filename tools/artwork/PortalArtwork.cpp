/*
 * Draws the portal's pictures into fixed-size QImages. Two local helpers paint one-colour line
 * icons and minimise/close glyphs. Most public functions open a QPainter on a canvas, fill a
 * background, then layer icons, glyphs and CJK captions on top. Look picks the normal, pressed or
 * hover variant, mostly by tinting the background and sometimes by recolouring the glyph or text.
 * Each function ends its own painter before returning, so calls share no state; portalLogo embeds
 * the common logo(), and portalFrameHover reuses portalFrameButton with no caption.
 */
#include "tools/artwork/PortalArtwork.h"

#include "tools/artwork/Artwork.h"
#include "tools/artwork/ArtworkKit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>

namespace artwork {

namespace {

// Colours used only by the portal: a teal pair for the account frame, a grey-blue for secondary
// text and glyphs, and a red for hovered or pressed close buttons.
const QColor kTeal(0x14, 0x8C, 0x8C);
const QColor kTealDeep(0x0D, 0x6A, 0x72);
const QColor kSlate(0x4A, 0x5B, 0x6D);
const QColor kRed(0xE5, 0x48, 0x4D);

// An icon drawn in one colour inside box.
void drawIcon(QPainter &p, PortalIcon icon, const QRectF &box, const QColor &color)
{
    // Every coordinate below is a fraction of the box width s, measured from its top-left corner,
    // so an icon scales to any square box. The pen grows with the box but never drops below 1.5: a
    // 42-pixel box gives max(1.5, 3.15) = 3.15, and a 20-pixel box gives 1.5.
    const double s = box.width();
    const double x = box.left();
    const double y = box.top();
    const QPen pen(color, qMax(1.5, s * 0.075), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PortalIcon::Home: {
        QPainterPath roof;
        roof.moveTo(x + s * 0.08, y + s * 0.48);
        roof.lineTo(x + s * 0.50, y + s * 0.10);
        roof.lineTo(x + s * 0.92, y + s * 0.48);
        p.drawPath(roof);
        p.drawRoundedRect(QRectF(x + s * 0.20, y + s * 0.42, s * 0.60, s * 0.48), s * 0.04, s * 0.04);
        p.drawLine(QPointF(x + s * 0.50, y + s * 0.90), QPointF(x + s * 0.50, y + s * 0.66));
        break;
    }
    // The base line is stroked with the outline pen first, then pen and brush swap so the bars are
    // filled. Bar i starts at 0.16 + 0.26*i and each bar ends at 0.82. For example, bar 2 spans
    // 0.68..0.84 across and 0.04..0.82 down.
    case PortalIcon::Results: {
        p.drawLine(QPointF(x + s * 0.08, y + s * 0.90), QPointF(x + s * 0.92, y + s * 0.90));
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        const double heights[] = {0.34, 0.58, 0.78};
        for (int i = 0; i < 3; ++i) {
            const double h = heights[i];
            p.drawRoundedRect(QRectF(x + s * (0.16 + i * 0.26), y + s * (0.82 - h), s * 0.16, s * h), s * 0.03,
                              s * 0.03);
        }
        break;
    }
    case PortalIcon::Exam: {
        p.drawRoundedRect(QRectF(x + s * 0.16, y + s * 0.06, s * 0.62, s * 0.86), s * 0.06, s * 0.06);
        for (int i = 0; i < 2; ++i)
            p.drawLine(QPointF(x + s * 0.30, y + s * (0.26 + i * 0.16)), QPointF(x + s * 0.64, y + s * (0.26 + i * 0.16)));
        QPainterPath tick;
        tick.moveTo(x + s * 0.44, y + s * 0.70);
        tick.lineTo(x + s * 0.56, y + s * 0.80);
        tick.lineTo(x + s * 0.86, y + s * 0.52);
        p.drawPath(tick);
        break;
    }
    case PortalIcon::Teaching: {
        QPainterPath book;
        book.moveTo(x + s * 0.50, y + s * 0.26);
        book.cubicTo(x + s * 0.38, y + s * 0.16, x + s * 0.20, y + s * 0.16, x + s * 0.06, y + s * 0.22);
        book.lineTo(x + s * 0.06, y + s * 0.82);
        book.cubicTo(x + s * 0.20, y + s * 0.76, x + s * 0.38, y + s * 0.76, x + s * 0.50, y + s * 0.86);
        book.cubicTo(x + s * 0.62, y + s * 0.76, x + s * 0.80, y + s * 0.76, x + s * 0.94, y + s * 0.82);
        book.lineTo(x + s * 0.94, y + s * 0.22);
        book.cubicTo(x + s * 0.80, y + s * 0.16, x + s * 0.62, y + s * 0.16, x + s * 0.50, y + s * 0.26);
        p.drawPath(book);
        p.drawLine(QPointF(x + s * 0.50, y + s * 0.26), QPointF(x + s * 0.50, y + s * 0.84));
        break;
    }
    // Each of the eight teeth is drawn in a frame moved to the centre and turned by i*45 degrees,
    // so no trigonometry is needed. The per-tooth save/restore undoes that transform. The ring's
    // 0.12*s pen around radius 0.24*s covers 0.18..0.30, which hides the teeth's inner ends at
    // 0.24.
    case PortalIcon::Setting: {
        const QPointF c(x + s / 2, y + s / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 45);
            p.drawRoundedRect(QRectF(-s * 0.08, -s * 0.46, s * 0.16, s * 0.22), s * 0.03, s * 0.03);
            p.restore();
        }
        p.setPen(QPen(color, s * 0.12));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, s * 0.24, s * 0.24);
        break;
    }
    case PortalIcon::Contact: {
        // A mobile telephone: its body, the earpiece and the button.
        p.drawRoundedRect(QRectF(x + s * 0.26, y + s * 0.06, s * 0.48, s * 0.88), s * 0.10, s * 0.10);
        p.drawLine(QPointF(x + s * 0.42, y + s * 0.18), QPointF(x + s * 0.58, y + s * 0.18));
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(x + s * 0.50, y + s * 0.80), s * 0.06, s * 0.06);
        break;
    }
    case PortalIcon::Account: {
        p.drawEllipse(QPointF(x + s * 0.50, y + s * 0.32), s * 0.18, s * 0.18);
        QPainterPath body;
        body.moveTo(x + s * 0.14, y + s * 0.92);
        body.cubicTo(x + s * 0.16, y + s * 0.62, x + s * 0.84, y + s * 0.62, x + s * 0.86, y + s * 0.92);
        p.drawPath(body);
        break;
    }
    }
    p.restore();
}

// Draws an X when close is set, otherwise a dash, reaching half on each side of centre. It
// replaces the painter's pen without restoring it.
void drawGlyph(QPainter &p, bool close, const QPointF &centre, double half, const QColor &color, double width)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        p.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
        p.drawLine(centre + QPointF(half, -half), centre + QPointF(-half, half));
    } else {
        p.drawLine(centre + QPointF(-half, 0), centre + QPointF(half, 0));
    }
}

}  // namespace

// The disc defaults to a faint dark shade. Hover turns the close disc red and the minimise disc
// light, and pressing darkens either. The 24-pixel disc spans 3..27 and is centred on the glyph at
// (15, 15).
QImage portalLogonButton(bool close, Look look)
{
    QImage image = canvas(30, 30);
    QPainter p(&image);
    smooth(p);
    QColor disc(0, 0, 0, 45);
    if (look == Look::Over)
        disc = close ? kRed : QColor(255, 255, 255, 70);
    else if (look == Look::Down)
        disc = QColor(0, 0, 0, 110);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QRectF(3, 3, 24, 24));
    drawGlyph(p, close, QPointF(15, 15), close ? 4.5 : 5.5, Qt::white, 1.8);
    p.end();
    return image;
}

QImage portalLogo()
{
    QImage image = canvas(110, 80);
    QPainter p(&image);
    smooth(p);
    QLinearGradient g(0, 0, 110, 80);
    g.setColorAt(0, kNavy);
    g.setColorAt(1, kBlue);
    p.fillRect(image.rect(), g);
    // A 96-pixel logo is drawn scaled down into 48 x 48 with smooth transform, centred across:
    // (110 - 48) / 2 = 31.
    p.drawImage(QRectF(31, 12, 48, 48), logo(96));
    p.setPen(QColor(255, 255, 255, 220));
    p.setFont(cjkFont(11, true));
    p.drawText(QRectF(0, 60, 110, 16), Qt::AlignCenter, QStringLiteral("E澜语"));
    p.end();
    return image;
}

QImage portalBanner()
{
    QImage image = canvas(460, 79, Qt::white);
    QPainter p(&image);
    smooth(p);
    // A soft wave fading out to the right.
    QLinearGradient fade(0, 0, 460, 0);
    fade.setColorAt(0, QColor(0x4B, 0xB6, 0xE2, 0));
    fade.setColorAt(1, QColor(0x4B, 0xB6, 0xE2, 45));
    QPainterPath water;
    // The wave's top follows 62 + 6*sin(2πx/230), so two periods span the 460-pixel width and the
    // crest stays between y 56 and 68. The path closes along the bottom edge so the fill covers
    // everything below the curve, with alpha going from 0 at x = 0 to 45 at x = 460.
    water.moveTo(0, 79);
    for (int x = 0; x <= 460; x += 4)
        water.lineTo(x, 62 + 6 * qSin(2 * M_PI * x / 230.0));
    water.lineTo(460, 79);
    water.closeSubpath();
    p.fillPath(water, fade);

    p.setPen(kNavy);
    p.setFont(cjkFont(26, true));
    p.drawText(QRectF(22, 10, 430, 38), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("E澜语教育分析系统"));
    p.setPen(kSlate);
    p.setFont(cjkFont(13, false));
    p.drawText(QRectF(24, 46, 430, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("听说训练 · 考试管理 · 教学分析"));
    p.end();
    return image;
}

QImage portalLine()
{
    return canvas(1050, 1, QColor(0xD8, 0xE3, 0xEE));
}

QImage portalNavBackground()
{
    const int w = 110, h = 659;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, kBlue);
    g.setColorAt(1, kNavy);
    p.fillRect(image.rect(), g);
    // Wave i has its baseline at 509, 531 and 553 for i = 0..2 (h - 150 + 22*i), a period of 90 +
    // 25*i pixels and a phase of i. Each wave is filled down to the bottom edge, so the overlaps
    // stack into lighter bands lower down.
    for (int i = 0; i < 3; ++i) {
        QPainterPath water;
        const double base = h - 150 + i * 22;
        water.moveTo(0, h);
        for (int x = 0; x <= w; x += 2)
            water.lineTo(x, base + 5 * qSin(2 * M_PI * x / (90.0 + i * 25) + i));
        water.lineTo(w, h);
        water.closeSubpath();
        p.fillPath(water, QColor(255, 255, 255, 10 + 4 * i));
    }
    p.fillRect(w - 1, 0, 1, h, QColor(255, 255, 255, 40));
    p.end();
    return image;
}

QImage portalQrCode()
{
    // 25 modules of 3 pixels fill 75 pixels, leaving a margin of (85 - 75) / 2 = 5 on each side.
    const int modules = 25;
    const int cell = 3;
    const int margin = (85 - modules * cell) / 2;
    QImage image = canvas(85, 85, Qt::white);
    QPainter p(&image);
    // The generator has a constant seed, so each run yields the same picture.
    QRandomGenerator random(20240315);
    // Returns -1 outside the 7 x 7 square at (top, left), 1 on its outer ring or 3 x 3 core, and 0
    // on the gap between them. For example, dr = 1 and dc = 3 gives 0.
    const auto finder = [](int r, int c, int top, int left) {
        const int dr = r - top;
        const int dc = c - left;
        if (dr < 0 || dc < 0 || dr > 6 || dc > 6)
            return -1;
        const bool ring = dr == 0 || dr == 6 || dc == 0 || dc == 6;
        const bool core = dr >= 2 && dr <= 4 && dc >= 2 && dc <= 4;
        return (ring || core) ? 1 : 0;
    };
    for (int r = 0; r < modules; ++r) {
        for (int c = 0; c < modules; ++c) {
            int on = -1;
            for (const auto &[top, left] : {std::pair{0, 0}, std::pair{0, modules - 7}, std::pair{modules - 7, 0}}) {
                const int f = finder(r, c, top, left);
                if (f >= 0)
                    on = f;
            }
            // Cells within one module of a finder square stay blank: rows and columns 0..7 at the
            // corners, with column 17 beside the top-right square. Any other cell is set with a 48
            // percent chance. Only those cells draw from the generator, so the pattern depends on
            // this visiting order as well as on the seed.
            const bool nearFinder = (r <= 7 && (c <= 7 || c >= modules - 8)) || (r >= modules - 8 && c <= 7);
            if (on < 0)
                on = nearFinder ? 0 : int(random.bounded(100) < 48);
            if (on)
                p.fillRect(margin + c * cell, margin + r * cell, cell, cell, kNavy);
        }
    }
    p.end();
    return image;
}

// Normal draws no background and leaves the canvas transparent. Over and Down share the four-pixel
// aqua marker and differ only in the wash: light for hover, dark for pressed. The 42-pixel icon is
// centred across at x 34.
QImage portalNavButton(PortalIcon icon, const QString &caption, Look look)
{
    QImage image = canvas(110, 110);
    QPainter p(&image);
    smooth(p);
    if (look == Look::Over) {
        p.fillRect(QRectF(0, 0, 110, 110), QColor(255, 255, 255, 38));
        p.fillRect(QRectF(0, 0, 4, 110), kAqua);
    } else if (look == Look::Down) {
        p.fillRect(QRectF(0, 0, 110, 110), QColor(0, 0, 0, 60));
        p.fillRect(QRectF(0, 0, 4, 110), kAqua);
    }
    drawIcon(p, icon, QRectF(34, 20, 42, 42), Qt::white);
    p.setPen(Qt::white);
    p.setFont(cjkFont(16, true));
    p.drawText(QRectF(0, 70, 110, 26), Qt::AlignCenter, caption);
    p.end();
    return image;
}

QImage portalSideButton(PortalIcon icon)
{
    QImage image = canvas(45, 45);
    QPainter p(&image);
    smooth(p);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.2));
    p.setBrush(QColor(255, 255, 255, 28));
    p.drawEllipse(QRectF(2.5, 2.5, 40, 40));
    drawIcon(p, icon, QRectF(12.5, 12.5, 20, 20), Qt::white);
    p.end();
    return image;
}

// Hover and pressed tint the whole square, with pressed the darker of the two. The icon and
// caption colours do not change with the look.
QImage portalAccountButton(Look look)
{
    QImage image = canvas(80, 80);
    QPainter p(&image);
    smooth(p);
    if (look != Look::Normal)
        p.fillRect(image.rect(), look == Look::Over ? QColor(0xEE, 0xF3, 0xF8) : QColor(0xDC, 0xE6, 0xF0));
    drawIcon(p, PortalIcon::Account, QRectF(24, 14, 32, 32), kBlue);
    p.setPen(kSlate);
    p.setFont(cjkFont(13, false));
    p.drawText(QRectF(0, 50, 80, 20), Qt::AlignCenter, QStringLiteral("帐户"));
    p.end();
    return image;
}

// The minimise glyph stays slate on a pale tint. Only the close button turns its background red,
// made about 1.2 times darker when pressed by darker(120), and its glyph white.
QImage portalBarButton(bool close, Look look)
{
    QImage image = canvas(40, 80);
    QPainter p(&image);
    smooth(p);
    QColor glyph = kSlate;
    if (look == Look::Over) {
        p.fillRect(image.rect(), close ? kRed : QColor(0xEE, 0xF3, 0xF8));
        if (close)
            glyph = Qt::white;
    } else if (look == Look::Down) {
        p.fillRect(image.rect(), close ? kRed.darker(120) : QColor(0xDC, 0xE6, 0xF0));
        if (close)
            glyph = Qt::white;
    }
    drawGlyph(p, close, QPointF(20, 40), close ? 5.5 : 6.5, glyph, 1.7);
    p.end();
    return image;
}

QImage portalFrameBackground(DockFrameKind kind)
{
    const int w = 160, h = 680;
    QImage image = canvas(w, h);
    QPainter p(&image);
    smooth(p);
    // The account frame returns early with a teal gradient and a haloed icon centred at the top.
    // The exam and teaching frames share a pale gradient and an aqua left edge. Their heading
    // starts at y 96 for exam and 56 for teaching, with the divider 52 pixels below it.
    if (kind == DockFrameKind::Account) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, kTeal);
        g.setColorAt(1, kTealDeep);
        p.fillRect(image.rect(), g);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QRectF(60, 12, 40, 40));
        drawIcon(p, PortalIcon::Account, QRectF(68, 18, 24, 24), Qt::white);
        p.end();
        return image;
    }
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xF7, 0xFB, 0xFF));
    g.setColorAt(1, QColor(0xE4, 0xEF, 0xF9));
    p.fillRect(image.rect(), g);
    p.fillRect(0, 0, 3, h, kAqua);
    const bool exam = kind == DockFrameKind::Exam;
    const double top = exam ? 96 : 56;
    drawIcon(p, exam ? PortalIcon::Exam : PortalIcon::Teaching, QRectF(20, top, 34, 34), kBlue);
    p.setPen(kNavy);
    p.setFont(cjkFont(20, true));
    p.drawText(QRectF(62, top - 4, 96, 42), Qt::AlignLeft | Qt::AlignVCenter,
               exam ? QStringLiteral("考试") : QStringLiteral("教学"));
    p.fillRect(QRectF(20, top + 52, 120, 1), QColor(0xC8, 0xDA, 0xEC));
    p.end();
    return image;
}

QImage portalFrameButton(const QString &caption, Look look, bool onTeal)
{
    QImage image = canvas(156, 40);
    QPainter p(&image);
    smooth(p);
    const QRectF body(4.5, 3.5, 147, 33);
    QColor text = onTeal ? Qt::white : kNavy;
    QColor dot = onTeal ? QColor(255, 255, 255, 200) : kAqua;
    // Any look other than Normal draws the body and turns the dot and text white, so Down and Over
    // give the same picture. The body is a translucent white on teal and solid kBlue elsewhere.
    if (look != Look::Normal) {
        p.setPen(Qt::NoPen);
        p.setBrush(onTeal ? QColor(255, 255, 255, 60) : kBlue);
        p.drawRoundedRect(body, 6, 6);
        text = Qt::white;
        dot = Qt::white;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    p.drawEllipse(QPointF(24, 20), 3, 3);
    p.setPen(text);
    p.setFont(cjkFont(15, false));
    p.drawText(QRectF(38, 0, 112, 40), Qt::AlignLeft | Qt::AlignVCenter, caption);
    p.end();
    return image;
}

QImage portalFrameHover(bool onTeal)
{
    // With an empty caption, only the hover body and its white dot remain.
    return portalFrameButton(QString(), Look::Over, onTeal);
}

}  // namespace artwork
