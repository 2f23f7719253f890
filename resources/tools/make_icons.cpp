// Draws Varnelo's artwork: the tool-bar icons (16, 24 and 32 pixels), the
// program and document icons (16 to 256 pixels), the tool cursors and the
// About picture. Run it once after changing a drawing and commit the PNGs:
//
//   resources/tools/regenerate.sh
//
// Every tool-bar icon is drawn on a 16-unit grid, so one unit is one pixel at
// 16 x 16 and strokes of width 1 sit on half units to stay crisp.

#include "resources/cursorshapes.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <map>

namespace {

// --- Colours -----------------------------------------------------------------
const QColor Ink(0x24, 0x2f, 0x3d);
// The outline colour of every page glyph, darker than Paper and PaperShade so the folded corner
// stands out against the sheet.
const QColor PaperLine(0x5b, 0x6b, 0x7e);
const QColor Paper(0xff, 0xff, 0xff);
const QColor PaperShade(0xdc, 0xe3, 0xeb);
const QColor Yellow(0xf6, 0xc3, 0x4a);
const QColor YellowDark(0xb9, 0x82, 0x12);
const QColor YellowLight(0xfb, 0xdd, 0x8a);
const QColor Blue(0x3f, 0x84, 0xd8);
const QColor BlueDark(0x1d, 0x4c, 0x91);
const QColor BlueLight(0xa9, 0xcf, 0xf5);
const QColor Green(0x3c, 0xa8, 0x55);
const QColor GreenDark(0x1b, 0x6e, 0x30);
const QColor Red(0xdc, 0x45, 0x3a);
const QColor RedDark(0x95, 0x1f, 0x18);
const QColor Grey(0xa5, 0xaf, 0xba);
const QColor GreyDark(0x5f, 0x69, 0x75);
const QColor GreyLight(0xe1, 0xe6, 0xeb);
const QColor Pink(0xf3, 0x98, 0xb8);
const QColor PinkDark(0xa9, 0x3f, 0x67);
const QColor Wood(0xe6, 0xc3, 0x8f);
const QColor WoodDark(0x98, 0x6a, 0x2c);
const QColor Brown(0xa8, 0x74, 0x3e);

// Square caps and mitre joins give boxes and polygons hard corners; roundPen is for curves,
// diagonals and strokes drawn twice.
QPen pen(const QColor &c, qreal w = 1.0)
{
    return QPen(c, w, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

// Round caps and joins make the dark wide pass and the light narrow pass of a doubled stroke stay
// the same distance apart around the ends.
QPen roundPen(const QColor &c, qreal w = 1.0)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves this pen and brush set on the painter, so each later helper sets its own before drawing.
void fillStroke(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &line,
                qreal w = 1.0)
{
    p.setPen(pen(line, w));
    p.setBrush(fill);
    p.drawPath(path);
}

void box(QPainter &p, const QRectF &r, const QColor &fill, const QColor &line)
{
    p.setPen(pen(line));
    p.setBrush(fill);
    p.drawRect(r);
}

// The first point starts the path and each later point adds a straight edge. closeSubpath adds the
// edge back to the first point, so callers list each corner once. An empty list gives an empty
// path.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// --- Shared glyphs (all coordinates in 16-unit space) --------------------------

// A sheet of paper with a folded top-right corner; r is the outline's rectangle.
void page(QPainter &p, const QRectF &r, qreal fold = 3)
{
    // Five corners, with the top-right corner cut diagonally by fold units. For example r = (2.5,
    // 1.5, 10, 13) with fold 4 cuts from (8.5, 1.5) to (12.5, 5.5).
    const QPainterPath outline = polygon({r.topLeft(),
                                          {r.right() - fold, r.top()},
                                          {r.right(), r.top() + fold},
                                          r.bottomRight(),
                                          r.bottomLeft()});
    fillStroke(p, outline, Paper, PaperLine);
    const QPainterPath corner = polygon({{r.right() - fold, r.top()},
                                         {r.right() - fold, r.top() + fold},
                                         {r.right(), r.top() + fold}});
    // The shaded triangle is stroked after the outline, so its edges lie on top of the sheet's cut
    // edge.
    fillStroke(p, corner, PaperShade, PaperLine);
}

// A small landscape picture: sky, sun and a green hill inside a frame.
void picture(QPainter &p, const QRectF &r)
{
    // save/restore brackets the clip and the NoPen state so they do not carry over to later glyphs
    // of the same icon.
    p.save();
    box(p, r, BlueLight, Ink);
    // The clip sits half a unit inside the frame, so the sun and hill stop at the inner edge of
    // the 1-unit stroke.
    p.setClipRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Yellow);
    // The sun's radius grows with the frame but is at least 1.6 units. In the 7-unit-high frames
    // of the exchange icons, 7 / 5 = 1.4 is raised to 1.6.
    const qreal sun = std::max<qreal>(1.6, r.height() / 5);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.33), sun, sun);
    p.setBrush(Green);
    // The points are proportions of r, so the hill keeps its shape at any frame size. It starts
    // and ends on the bottom corners, so the fill closes along the bottom edge.
    p.drawPath(polygon({{r.left(), r.bottom()},
                        {r.left() + r.width() * 0.42, r.top() + r.height() * 0.45},
                        {r.left() + r.width() * 0.62, r.top() + r.height() * 0.68},
                        {r.left() + r.width() * 0.78, r.top() + r.height() * 0.52},
                        {r.right(), r.top() + r.height() * 0.75},
                        r.bottomRight()}));
    p.restore();
    // The brush left over from the hill is cleared, so the second drawRect only strokes the frame
    // over the clipped fills.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Ink));
    p.drawRect(r);
}

// An open folder; r is the whole folder's rectangle.
void folder(QPainter &p, const QRectF &r)
{
    // The tab is 22% of the height: 2.42 units for the Open icon's 11-unit folder.
    const qreal tab = r.height() * 0.22;
    // The back ends one unit short of r.right(), so the front flap, which reaches r.right(),
    // sticks out beyond it.
    const QPainterPath back = polygon({{r.left(), r.top() + tab},
                                       {r.left() + 1, r.top()},
                                       {r.left() + r.width() * 0.4, r.top()},
                                       {r.left() + r.width() * 0.4 + 1, r.top() + tab},
                                       {r.right() - 1, r.top() + tab},
                                       {r.right() - 1, r.bottom()},
                                       r.bottomLeft()});
    fillStroke(p, back, Yellow, YellowDark);
    // The flap begins at 42% of the height. Its top edge is shifted two units right of its bottom
    // edge, which makes it slant like an open cover.
    const qreal front = r.top() + r.height() * 0.42;
    const QPainterPath flap = polygon({{r.left() + 2, front},
                                       {r.right(), front},
                                       {r.right() - 2, r.bottom()},
                                       {r.left(), r.bottom()}});
    fillStroke(p, flap, YellowLight, YellowDark);
}

// A floppy disk with its shutter and label.
void floppy(QPainter &p, const QRectF &r)
{
    // The cut corner is a fifth of the width: 13 / 5 = 2.6 units for the Save icon.
    const qreal c = r.width() / 5;
    const QPainterPath body = polygon({r.topLeft(),
                                       {r.right() - c, r.top()},
                                       {r.right(), r.top() + c},
                                       r.bottomRight(),
                                       r.bottomLeft()});
    fillStroke(p, body, Blue, BlueDark);
    const qreal w = r.width();
    const qreal h = r.height();
    // The shutter and label sizes are rounded to whole units. With r on half units, their edges
    // also stay on half units, which keeps their 1-unit outlines crisp.
    box(p,
        QRectF(r.left() + std::round(w * 0.25), r.top(), std::round(w * 0.45),
               std::round(h * 0.32)),
        GreyLight, BlueDark);
    // The label's height is worked out so that it ends exactly on r.bottom(), whatever rounding
    // did to its top.
    box(p,
        QRectF(r.left() + std::round(w * 0.17), r.top() + std::round(h * 0.55),
               std::round(w * 0.66), r.bottom() - (r.top() + std::round(h * 0.55))),
        Paper, BlueDark);
}

// A clipboard with its clip; r is the board.
void clipboard(QPainter &p, const QRectF &r)
{
    // A rounded board, with a paper inset two units from the sides and top and one unit from the
    // bottom.
    p.setPen(pen(WoodDark));
    p.setBrush(Brown);
    p.drawRoundedRect(r, 1, 1);
    box(p, r.adjusted(2, 2, -2, -1), Paper, PaperLine);
    const qreal mid = r.center().x();
    // The clip is a 4 x 2 box centred on the board that straddles the board's top edge by one
    // unit.
    box(p, QRectF(mid - 2, r.top() - 1, 4, 2), Grey, GreyDark);
}

// A straight arrow of the given width from a to b with a triangular head.
void arrow(QPainter &p, QPointF a, QPointF b, const QColor &fill, const QColor &line,
           qreal width = 2.0, qreal head = 3.0)
{
    // a and b must differ, because the length is the divisor that gives the unit direction.
    const QLineF shaft(a, b);
    const qreal len = shaft.length();
    const QPointF dir = (b - a) / len;
    // normal is dir turned a quarter turn. It offsets the shaft's sides and the head's wings from
    // the axis.
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = b - dir * head;
    const qreal hw = width / 2;
    const qreal hh = head;
    // Seven corners: both sides of the shaft up to base, the wings head units from the axis, and
    // the tip at b. For example, from (7.5, 3.5) to (15.2, 3.5) with head 3.2, base is at x = 12
    // and the wings reach y = 0.3 and 6.7.
    const QPainterPath path = polygon({a + normal * hw, base + normal * hw, base + normal * hh, b,
                                       base - normal * hh, base - normal * hw, a - normal * hw});
    fillStroke(p, path, fill, line, 0.8);
}

// A plus sign with outline, centred at c, arms of the given half length.
void plus(QPainter &p, QPointF c, qreal half = 3.5, qreal arm = 1.5)
{
    // Twelve corners trace both arms as one outline, so there is no stroke where they cross. half
    // is an arm's reach from the centre and arm is half its thickness.
    const qreal x = c.x();
    const qreal y = c.y();
    const QPainterPath path = polygon({{x - arm, y - half},
                                       {x + arm, y - half},
                                       {x + arm, y - arm},
                                       {x + half, y - arm},
                                       {x + half, y + arm},
                                       {x + arm, y + arm},
                                       {x + arm, y + half},
                                       {x - arm, y + half},
                                       {x - arm, y + arm},
                                       {x - half, y + arm},
                                       {x - half, y - arm},
                                       {x - arm, y - arm}});
    fillStroke(p, path, Green, GreenDark);
}

// A bold diagonal cross centred at c.
void cross(QPainter &p, QPointF c, qreal half = 3.0)
{
    // Each diagonal is drawn twice: first a 3.2-wide dark pass, then a 1.6-wide red pass on the
    // same line. This leaves 0.8 units of dark showing on each side as an outline.
    p.setPen(roundPen(RedDark, 3.2));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
    p.setPen(roundPen(Red, 1.6));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
}

// A painter's palette with four colour dots.
void painterPalette(QPainter &p, const QRectF &r)
{
    // The thumb hole is an ellipse near the lower right that is subtracted from the blob, so it
    // shows whatever lies behind the palette.
    QPainterPath blob;
    blob.addEllipse(r);
    QPainterPath notch;
    notch.addEllipse(QRectF(r.right() - r.width() * 0.38, r.bottom() - r.height() * 0.42,
                            r.width() * 0.32, r.height() * 0.34));
    fillStroke(p, blob.subtracted(notch), Wood, WoodDark);
    // The dot radius is a ninth of the width but at least 1.3 units: 14 / 9 ≈ 1.56 for Default
    // Palette and 13 / 9 ≈ 1.44 for the load and save icons.
    const qreal d = std::max<qreal>(1.3, r.width() / 9);
    // The dot positions are fractions of r's width and height, so the layout scales with the
    // palette.
    const std::pair<QPointF, QColor> dots[] = {
        {{0.28, 0.32}, Red}, {{0.52, 0.22}, Yellow}, {{0.75, 0.34}, Blue}, {{0.25, 0.62}, Green}};
    p.setPen(Qt::NoPen);
    for (const auto &[pos, colour] : dots) {
        p.setBrush(colour);
        p.drawEllipse(QPointF(r.left() + pos.x() * r.width(), r.top() + pos.y() * r.height()), d,
                      d);
    }
}

// A pencil pointing to the lower left; the whole pencil spans the square r.
void pencil(QPainter &p, const QRectF &r)
{
    // The painter moves to the lower-left corner and turns 45 degrees anticlockwise, so the pencil
    // is drawn lying along +x from its point at the origin.
    p.save();
    p.translate(r.bottomLeft());
    p.rotate(-45);
    // The length is the square's diagonal, so the point lands on r.bottomLeft() and the end on
    // r.topRight(). For the 14-unit pen icon that is about 19.8 units.
    const qreal len = r.width() * std::sqrt(2.0);
    const qreal w = r.width() * 0.3;
    // Lying along +x from the point at the origin.
    const qreal tip = len * 0.25;
    // Along the length: a wooden cone to 25%, a lead tip over the first 38% of that cone, a yellow
    // body to 82%, and a pink end to 100%.
    const QPainterPath wood = polygon({{0, 0}, {tip, -w / 2}, {tip, w / 2}});
    fillStroke(p, wood, Wood, Ink, 0.9);
    const QPainterPath lead = polygon({{0, 0}, {tip * 0.38, -w * 0.19}, {tip * 0.38, w * 0.19}});
    fillStroke(p, lead, Ink, Ink, 0.6);
    const qreal end = len * 0.82;
    fillStroke(p, polygon({{tip, -w / 2}, {end, -w / 2}, {end, w / 2}, {tip, w / 2}}), Yellow, Ink,
               0.9);
    // A darker ridge down the middle of the body, stopping 0.6 units short of both of its ends.
    p.setPen(pen(YellowDark, 0.7));
    p.drawLine(QPointF(tip + 0.6, 0), QPointF(end - 0.6, 0));
    fillStroke(p, polygon({{end, -w / 2}, {len, -w / 2}, {len, w / 2}, {end, w / 2}}), Pink, Ink,
               0.9);
    // Undoes the translate and rotate, so any glyph drawn afterwards uses the icon's own grid
    // again.
    p.restore();
}

// --- Tool-bar icons -------------------------------------------------------------

void iconNewSti(QPainter &p)
{
    page(p, QRectF(2.5, 1.5, 10, 13), 4);
    // A small sparkle for "new".
    const QPointF c(12, 12);
    // An eight-pointed star: long points 3.8 units out along the axes alternate with inner corners
    // 0.9 units out on the diagonals.
    const QPainterPath star =
        polygon({c + QPointF(0, -3.8), c + QPointF(0.9, -0.9), c + QPointF(3.8, 0),
                 c + QPointF(0.9, 0.9), c + QPointF(0, 3.8), c + QPointF(-0.9, 0.9),
                 c + QPointF(-3.8, 0), c + QPointF(-0.9, -0.9)});
    fillStroke(p, star, Yellow, YellowDark, 0.7);
}

void iconOpen(QPainter &p)
{
    folder(p, QRectF(0.5, 2.5, 15, 11));
}

void iconSave(QPainter &p)
{
    floppy(p, QRectF(1.5, 1.5, 13, 13));
}

void iconSaveAs(QPainter &p)
{
    // A smaller floppy at the upper left leaves the lower right free for the pencil, which is
    // drawn over it.
    floppy(p, QRectF(0.5, 1.5, 12, 12));
    pencil(p, QRectF(7, 6, 9, 9));
}

// The association button: a document and a chain, closed and green while the
// program is registered, open and grey while it is not.
void iconAsso(QPainter &p, bool registered)
{
    page(p, QRectF(1.5, 0.5, 9, 12), 3);
    // Three grey lines on the page stand for text.
    p.setPen(pen(Grey));
    for (int y : {5, 7, 9})
        p.drawLine(QPointF(3.5, y + 0.5), QPointF(7.5, y + 0.5));
    const QColor link = registered ? GreenDark : GreyDark;
    // Each link is a rounded rectangle turned 45 degrees. It is drawn first with a wide
    // paper-coloured pen, which cuts a gap through anything beneath it, then with the thin link
    // colour on top.
    auto ring = [&](QPointF centre) {
        p.save();
        p.translate(centre);
        p.rotate(-45);
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(Paper, 3.0));
        p.drawRoundedRect(QRectF(-3, -1.6, 6, 3.2), 1.6, 1.6);
        p.setPen(roundPen(link, 1.3));
        p.drawRoundedRect(QRectF(-3, -1.6, 6, 3.2), 1.6, 1.6);
        p.restore();
    };
    // Registered: the ring centres are about 4.2 units apart along the rings' long side, which is
    // 6 units long, so the links overlap into a chain. Otherwise they are about 8.5 units apart
    // and do not touch.
    if (registered) {
        ring({9.4, 10.6});
        ring({12.4, 7.6});
    } else {
        ring({7.4, 13.2});
        ring({13.4, 7.2});
    }
}

void iconAbout(QPainter &p)
{
    // A blue disc with an "i" in paper colour: a dot above a stem.
    p.setPen(pen(BlueDark));
    p.setBrush(Blue);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawEllipse(QRectF(6.9, 3.6, 2.2, 2.2));
    // Ten corners trace the stem, with a short cap to the left at the top and a foot on both sides
    // at the bottom.
    p.drawPath(polygon({{6, 7},
                        {9.1, 7},
                        {9.1, 11.4},
                        {10.2, 11.4},
                        {10.2, 12.6},
                        {5.8, 12.6},
                        {5.8, 11.4},
                        {6.9, 11.4},
                        {6.9, 8.2},
                        {6, 8.2}}));
}

void iconTransparent(QPainter &p)
{
    const QRectF r(1.5, 1.5, 13, 13);
    // A 4 x 4 board of 3-unit checks covers (2, 2) to (14, 14), inside the frame.
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // (x + y) & 1 alternates the colours along both rows and columns, starting with paper
            // at the top left.
            p.setBrush(((x + y) & 1) ? Grey : Paper);
            p.drawRect(QRectF(2 + x * 3, 2 + y * 3, x == 3 ? 3 : 3, y == 3 ? 3 : 3));
        }
    // The frame is drawn last and without a brush, so it outlines the checks without covering
    // them.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Ink));
    p.drawRect(r);
}

void iconUndo(QPainter &p)
{
    // The curve runs from the lower right, bends up and round, and ends at the head's base at (7,
    // 4.5).
    QPainterPath path;
    path.moveTo(12.5, 13);
    path.cubicTo(15.5, 8.5, 12, 3.5, 7, 4.5);
    p.setBrush(Qt::NoBrush);
    // The same path is drawn wide and dark, then narrow and light, which gives a 0.9-unit outline
    // on each side.
    p.setPen(roundPen(BlueDark, 3.6));
    p.drawPath(path);
    p.setPen(roundPen(Blue, 1.8));
    p.drawPath(path);
    // The head is drawn after the curve, so it covers the curve's rounded end; its tip points left
    // at (2, 5).
    const QPainterPath head = polygon({{2, 5}, {7.6, 0.8}, {7.6, 9.2}});
    fillStroke(p, head, Blue, BlueDark, 0.9);
}

// The undo arrow mirrored: it bends the other way and points right.
void iconRedo(QPainter &p)
{
    // Translating by 16 and then scaling x by -1 maps x to 16 - x, so the head's tip (2, 5) ends
    // up at (14, 5). Nothing is drawn after this, because render ends the painter.
    p.translate(16, 0);
    p.scale(-1, 1);
    iconUndo(p);
}

// Exchange icons: a container (clipboard or bitmap file), a picture and an arrow
// that says which way the picture goes.
void iconExchange(QPainter &p, bool clip, bool toContainer)
{
    // The container is on the left, and the picture overlaps its lower right.
    if (clip)
        clipboard(p, QRectF(0.5, 2.5, 10, 13));
    else
        page(p, QRectF(0.5, 0.5, 10, 14), 3);
    picture(p, QRectF(6.5, 8.5, 9, 7));
    // The arrow runs along y = 3.5 above the picture. It points left into the container when the
    // picture goes into it, and right, away from it, when the picture comes out.
    if (toContainer)
        arrow(p, {15, 3.5}, {8.5, 3.5}, Green, GreenDark, 2.2, 3.2);
    else
        arrow(p, {7.5, 3.5}, {15.2, 3.5}, Green, GreenDark, 2.2, 3.2);
}

void iconAddPic(QPainter &p, bool before)
{
    // The plus is on the side where the new picture goes: left for before, right otherwise. The
    // page moves to the other side.
    if (before) {
        page(p, QRectF(5.5, 1.5, 9, 13), 3);
        plus(p, {4.5, 8.5}, 4, 1.5);
    } else {
        page(p, QRectF(1.5, 1.5, 9, 13), 3);
        plus(p, {11.5, 8.5}, 4, 1.5);
    }
}

void iconStep(QPainter &p, bool forward)
{
    // A triangle against a bar. For backwards, the same glyph is mirrored about x = 8, and
    // save/restore keeps the mirroring inside this call.
    p.save();
    if (!forward) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    const QPainterPath tri = polygon({{2.5, 2.5}, {11, 8}, {2.5, 13.5}});
    fillStroke(p, tri, Green, GreenDark);
    box(p, QRectF(11.5, 2.5, 2, 11), Green, GreenDark);
    p.restore();
}

void iconDelPic(QPainter &p)
{
    // The cross sits on the page's lower right corner.
    page(p, QRectF(1.5, 1.5, 10, 13), 3);
    cross(p, {10.5, 10.5}, 3.2);
}

void iconDefPal(QPainter &p)
{
    painterPalette(p, QRectF(0.5, 1.5, 14, 11));
    // A circular "reset" arrow at the lower right.
    QPainterPath arc;
    // arcMoveTo puts the start on the circle at 200 degrees without drawing a line to it. arcTo
    // then sweeps 250 degrees anticlockwise and ends at the top, leaving a gap.
    arc.arcMoveTo(QRectF(8.5, 8.5, 6, 6), 200);
    arc.arcTo(QRectF(8.5, 8.5, 6, 6), 200, 250);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(BlueDark, 3.0));
    p.drawPath(arc);
    p.setPen(roundPen(Blue, 1.4));
    p.drawPath(arc);
    // The head sits in the gap at the arc's start.
    fillStroke(p, polygon({{7.2, 9.2}, {11.4, 9.6}, {8.4, 13.0}}), Blue, BlueDark, 0.8);
}

void iconLoadPal(QPainter &p)
{
    // The palette shrinks to the upper left so the folder can overlap its lower right.
    painterPalette(p, QRectF(0.5, 0.5, 13, 10));
    folder(p, QRectF(7.5, 8.5, 8, 7));
}

void iconSavePal(QPainter &p)
{
    // As for loading, with a floppy in place of the folder.
    painterPalette(p, QRectF(0.5, 0.5, 13, 10));
    floppy(p, QRectF(8.5, 8.5, 7, 7));
}

void iconExchangeColours(QPainter &p)
{
    // The blue box is painted first, so the red one lies on top of it and overlaps its corner.
    box(p, QRectF(6.5, 6.5, 8, 8), Blue, Ink);
    box(p, QRectF(1.5, 1.5, 8, 8), Red, Ink);
    // A bent double arrow in the corner that stays free.
    QPainterPath bend;
    // A quarter curve in the free top-right corner from (11.5, 2.5) round to (13.5, 4.5), with a
    // head at each end: one points left at the red box and one points down at the blue box.
    bend.moveTo(11.5, 2.5);
    bend.quadTo(13.5, 2.5, 13.5, 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(GreenDark, 1.0));
    p.drawPath(bend);
    p.setPen(Qt::NoPen);
    p.setBrush(GreenDark);
    p.drawPath(polygon({{10, 2.5}, {12, 0.5}, {12, 4.5}}));
    p.drawPath(polygon({{13.5, 6}, {11.5, 4}, {15.5, 4}}));
}

void iconMag(QPainter &p)
{
    // The handle is drawn before the lens, so the lens covers its inner end. It is a wide ink
    // stroke with a narrower brown stroke on top.
    p.setPen(roundPen(Ink, 3.4));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(roundPen(Brown, 1.8));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14, 14));
    p.setPen(pen(Ink, 1.2));
    p.setBrush(BlueLight);
    p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    p.setPen(roundPen(Paper, 1.2));
    // drawArc takes sixteenths of a degree: this is a 70-degree highlight starting at 100 degrees,
    // at the upper left of the lens.
    p.drawArc(QRectF(3.5, 3.5, 6, 6), 100 * 16, 70 * 16);
}

void iconEraser(QPainter &p)
{
    p.save();
    // The eraser is built in a box centred on the origin, then placed at (8, 8.5) and turned 40
    // degrees up. Its left 5 units are paper and the other 8 are pink.
    p.translate(8, 8.5);
    p.rotate(-40);
    const QRectF body(-6.5, -3, 13, 6);
    box(p, QRectF(body.left(), body.top(), 5, body.height()), Paper, Ink);
    box(p, QRectF(body.left() + 5, body.top(), 8, body.height()), Pink, Ink);
    p.restore();
    // A grey ground line under the eraser.
    p.setPen(pen(Grey));
    p.drawLine(QPointF(2.5, 14.5), QPointF(13.5, 14.5));
}

void bucket(QPainter &p, const QRectF &r)
{
    // The pail, tilted to the left, with paint running over its lip.
    p.save();
    // Drawn on its own 16-unit grid and scaled into r, so cursorFill can reuse it at 1.5 times the
    // size.
    p.translate(r.topLeft());
    p.scale(r.width() / 16, r.height() / 16);
    p.save();
    // The pail is built around its own centre and then tilted 35 degrees.
    p.translate(9.5, 8.5);
    p.rotate(-35);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Ink, 1.0));
    // An arc from 0 to 180 degrees is the upper half of the ellipse, which forms the handle above
    // the rim.
    p.drawArc(QRectF(-4.5, -9.5, 9, 11), 0, 180 * 16);
    const QPainterPath pail = polygon({{-4.5, -4}, {4.5, -4}, {3.5, 5}, {-3.5, 5}});
    fillStroke(p, pail, GreyLight, Ink);
    p.setPen(pen(Ink));
    p.setBrush(BlueDark);
    // A dark ellipse across the top of the pail is the paint inside it.
    p.drawEllipse(QRectF(-4.5, -5.2, 9, 2.4));
    p.restore();
    // The running paint is drawn outside the tilt, on the bucket grid. Its lowest point, (2.5,
    // 14), is the point cursorFill puts on the hot spot.
    QPainterPath paint;
    paint.moveTo(4.2, 7.2);
    paint.cubicTo(2.6, 7.2, 1.6, 8.6, 1.6, 10.4);
    paint.cubicTo(0.7, 11.8, 1.1, 14.0, 2.5, 14.0);
    paint.cubicTo(3.9, 14.0, 4.3, 12.4, 3.6, 11.1);
    paint.cubicTo(3.2, 10.2, 3.4, 9.0, 4.8, 8.4);
    paint.closeSubpath();
    fillStroke(p, paint, Blue, BlueDark, 0.8);
    p.restore();
}

void iconFill(QPainter &p)
{
    // One unit down, which puts the drop's lowest point at y = 15.
    bucket(p, QRectF(0, 1, 16, 16));
}

void iconPen(QPainter &p)
{
    pencil(p, QRectF(1, 1, 14, 14));
}

// An eyedropper: a rubber bulb, a glass tube and one drop at its tip.
void iconPick(QPainter &p)
{
    // The tube runs from the bulb at the upper right down to the tip at (2, 14). It is drawn
    // first, so the collar and bulb cover its top.
    QPainterPath tube = polygon({{9.2, 5.2}, {10.8, 6.8}, {4, 13.6}, {2, 14}, {2.4, 12}});
    fillStroke(p, tube, BlueLight, BlueDark, 0.9);
    p.setPen(roundPen(Ink, 2.2));
    // A thick ink stroke across the top of the tube is the collar between the glass and the bulb.
    p.drawLine(QPointF(7.8, 5.6), QPointF(10.4, 8.2));
    QPainterPath bulb;
    bulb.addEllipse(QPointF(12, 4), 2.8, 2.8);
    fillStroke(p, bulb, Red, RedDark, 0.9);
    QPainterPath drop;
    // The drop sits just below the tube's tip.
    drop.addEllipse(QPointF(2, 14.6), 1.1, 1.1);
    fillStroke(p, drop, Blue, BlueDark, 0.6);
}

void iconText(QPainter &p)
{
    // A serif capital A.
    QPainterPath a;
    // The outline starts at the left foot and goes round both serifed feet and up to the flat
    // apex.
    a.moveTo(1.5, 14.5);
    a.lineTo(5, 14.5);
    a.lineTo(5, 13.5);
    a.lineTo(4.2, 13.5);
    a.lineTo(5.2, 10.8);
    a.lineTo(10.8, 10.8);
    a.lineTo(11.8, 13.5);
    a.lineTo(11, 13.5);
    a.lineTo(11, 14.5);
    a.lineTo(14.5, 14.5);
    a.lineTo(14.5, 13.5);
    a.lineTo(13.6, 13.5);
    a.lineTo(9, 1.5);
    a.lineTo(7, 1.5);
    a.lineTo(2.4, 13.5);
    a.lineTo(1.5, 13.5);
    a.closeSubpath();
    // The triangular counter is subtracted from the letter, so it is a real hole and shows
    // whatever lies behind the A.
    QPainterPath hole = polygon({{5.9, 9}, {10.1, 9}, {8, 3.6}});
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawPath(a.subtracted(hole));
}

void sprayCan(QPainter &p, const QRectF &r, bool dots)
{
    p.save();
    // Drawn on its own 16-unit grid and scaled into r, so cursorAir can reuse it at 1.4 times the
    // size.
    p.translate(r.topLeft());
    p.scale(r.width() / 16, r.height() / 16);
    // Can standing upright at the right, nozzle pointing left.
    box(p, QRectF(8.5, 5.5, 6, 10), Red, RedDark);
    p.setPen(pen(Paper, 1));
    p.drawLine(QPointF(10, 9.5), QPointF(13, 9.5));
    box(p, QRectF(9.5, 3.5, 4, 2), GreyLight, GreyDark);
    box(p, QRectF(6.5, 2.5, 4, 2), Grey, GreyDark);
    // The icon shows eight blue spray dots to the left of the nozzle. The cursor passes false and
    // draws its own dots on whole pixels.
    if (dots) {
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        const QPointF spots[] = {{4.5, 3.5}, {2, 2},     {2.5, 5}, {1, 4},
                                 {3.7, 1.2}, {4.2, 6.2}, {1, 7},   {0.8, 0.8}};
        for (const QPointF &s : spots)
            p.drawEllipse(s, 0.75, 0.75);
    }
    p.restore();
}

void iconAirBrush(QPainter &p)
{
    sprayCan(p, QRectF(0, 0, 16, 16), true);
}

void iconLine(QPainter &p)
{
    // The diagonal is drawn first, so the square handles cover its rounded ends.
    p.setPen(roundPen(Ink, 1.6));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
    box(p, QRectF(1.5, 11.5, 3, 3), Blue, BlueDark);
    box(p, QRectF(11.5, 1.5, 3, 3), Blue, BlueDark);
}

void iconBoxes(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    // A 2-unit pen on whole-unit coordinates covers whole pixels at 16 x 16, as 1-unit strokes do
    // on half units.
    p.setPen(pen(Ink, 2.0));
    p.drawRect(QRectF(2, 4, 12, 8));
}

void iconElipses(QPainter &p)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(Ink, 1.6));
    p.drawEllipse(QRectF(1.5, 3, 13, 10));
}

// Fill modes: a box and an ellipse drawn the way the mode draws them.
void iconFillMode(QPainter &p, int mode)
{
    // The box and ellipse overlap. The ellipse, drawn second, shows how the mode treats what lies
    // under it.
    const QRectF rect(1.5, 1.5, 9, 8);
    const QRectF ell(5.5, 6, 10, 9);
    // shape sets the pen and brush for the mode and then runs the drawing. Mode 0 draws an outline
    // only, mode 1 a fill whose border is the fill colour, and any other mode a blue fill with a
    // red border.
    auto shape = [&](auto draw) {
        switch (mode) {
        case 0:
            p.setBrush(Qt::NoBrush);
            p.setPen(pen(Ink, 1.2));
            break;
        case 1:
            p.setBrush(Blue);
            p.setPen(pen(Blue, 1.2));
            break;
        default:
            p.setBrush(Blue);
            p.setPen(pen(Red, 1.6));
            break;
        }
        draw();
    };
    shape([&] { p.drawRect(rect); });
    shape([&] { p.drawEllipse(ell); });
}

void iconTip(QPainter &p, int size)
{
    // The pen width is the tip size in units. Flat caps end the line exactly at x = 2 and x = 14.
    p.setPen(QPen(Ink, size, Qt::SolidLine, Qt::FlatCap));
    // Odd widths centre on 8.5 and even widths on 8.0, so the stroke's edges fall on whole units:
    // width 3 covers 7 to 10, and width 2 covers 7 to 9.
    const qreal y = (size % 2) ? 8.5 : 8.0;
    p.drawLine(QPointF(2, y), QPointF(14, y));
}

// --- Program and document icons (64-unit grid) -------------------------------------

// The program's mascot: an 8 x 8 pixel sprite, one character per pixel.
const char *const Sprite[8] = {
    "..KKKK..", //
    ".KYYYYK.", //
    "KYBYYBYK", //
    "KYYYYYYK", //
    "KYRYYRYK", //
    "KYYRRYYK", //
    ".KYYYYK.", //
    "..KKKK..", //
};

QColor spriteColour(char c)
{
    // Any character other than K, Y, B or R, such as '.', is transparent, and drawSprite skips it.
    switch (c) {
    case 'K':
        return Ink;
    case 'Y':
        return Yellow;
    case 'B':
        return BlueDark;
    case 'R':
        return Red;
    default:
        return Qt::transparent;
    }
}

void drawSprite(QPainter &p, const QRectF &r)
{
    // The cells are square with side r.width() / 8; r's height is not used.
    const qreal cell = r.width() / 8;
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QColor c = spriteColour(Sprite[y][x]);
            if (c.alpha() == 0)
                continue;
            p.setBrush(c);
            p.drawRect(QRectF(r.left() + x * cell, r.top() + y * cell, cell, cell));
        }
}

void programIcon(QPainter &p, int size)
{
    // Drawn on a 64-unit grid. main renders with grid = size, so the painter starts unscaled and
    // this scale maps 64 units to size pixels, for example 0.25 at 16.
    const qreal s = size / 64.0;
    p.scale(s, s);
    // Rounded tile with a soft gradient.
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(0x4f, 0x95, 0xe6));
    g.setColorAt(1, QColor(0x1d, 0x4c, 0x91));
    // The border is at least one pixel wide: at 16 pixels it is 1 / 0.25 = 4 units, and at 256
    // pixels it is the 2-unit minimum, which is 8 pixels.
    const qreal lw = std::max(1.0 / s, 2.0);
    p.setPen(QPen(QColor(0x14, 0x34, 0x66), lw));
    p.setBrush(g);
    // The tile is inset by half the line width plus one, so its stroke stays within the 64-unit
    // square.
    p.drawRoundedRect(QRectF(lw / 2 + 1, lw / 2 + 1, 62 - lw, 62 - lw), 12, 12);
    // The canvas with a faint pixel grid and the sprite on it.
    const QRectF canvas(10, 10, 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xf7, 0xfb));
    p.drawRect(canvas);
    // Grid lines are drawn only from 48 pixels up; smaller icons show just the sprite on a plain
    // canvas.
    if (size >= 48) {
        p.setPen(QPen(QColor(0xd5, 0xde, 0xe8), 0.6));
        for (int i = 1; i < 8; ++i) {
            // Lines at 17, 22 … 47 divide the sprite's 40-unit square into its eight cells of 5
            // units each way.
            const qreal v = 12 + i * 5;
            p.drawLine(QPointF(v, 12), QPointF(v, 52));
            p.drawLine(QPointF(12, v), QPointF(52, v));
        }
    }
    drawSprite(p, QRectF(12, 12, 40, 40));
    // From 32 pixels up the pencil is added. Its 16-unit glyph, scaled by 1.3, spans about 37 to
    // 58 across the sprite's upper right.
    if (size >= 32) {
        p.save();
        p.translate(37, 23);
        p.scale(1.3, 1.3);
        pencil(p, QRectF(0, 0, 16, 16));
        p.restore();
    }
}

void documentIcon(QPainter &p, int size)
{
    // The same scaling from 64 units as programIcon.
    const qreal s = size / 64.0;
    p.scale(s, s);
    const qreal lw = std::max(1.0 / s, 1.6);
    const qreal fold = 16;
    // The sheet is inset by half the line width, so the stroke's outer edge lies exactly on 10 to
    // 54 and 3 to 61.
    const QRectF r(10 + lw / 2, 3 + lw / 2, 44 - lw, 58 - lw);
    const QPainterPath outline = polygon({r.topLeft(),
                                          {r.right() - fold, r.top()},
                                          {r.right(), r.top() + fold},
                                          r.bottomRight(),
                                          r.bottomLeft()});
    fillStroke(p, outline, Paper, PaperLine, lw);
    fillStroke(p,
               polygon({{r.right() - fold, r.top()},
                        {r.right() - fold, r.top() + fold},
                        {r.right(), r.top() + fold}}),
               PaperShade, PaperLine, lw);
    drawSprite(p, QRectF(16, 20, 32, 32));
    // From 32 pixels up, a blue banner reading "STI" covers the sheet's top left. Its 10-unit font
    // is 5 pixels high at 32.
    if (size >= 32) {
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawRect(QRectF(r.left() + lw / 2, 6, 26, 11));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(10);
        p.setFont(f);
        p.setPen(Paper);
        p.drawText(QRectF(r.left(), 6, 27, 11), Qt::AlignCenter, QStringLiteral("STI"));
    }
}

// --- Cursors (32-unit grid, drawn around their hot spots) -----------------------------

// Cursors get a white halo so that they stay visible on dark pictures.
void withHalo(QImage &img)
{
    QImage shape = img.copy();
    QImage halo(img.size(), QImage::Format_ARGB32_Premultiplied);
    halo.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            int a = 0;
            // Each halo pixel takes the highest alpha among itself and its eight neighbours, in
            // white, so the halo reaches one pixel beyond the drawing. Neighbours outside the
            // image are ignored.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx;
                    const int sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < img.width() && sy < img.height())
                        a = std::max(a, qAlpha(shape.pixel(sx, sy)));
                }
            // The colour is premultiplied because halo's format stores premultiplied values.
            halo.setPixel(x, y, qPremultiply(qRgba(255, 255, 255, a)));
        }
    QPainter p(&halo);
    // The drawing is painted back over its own halo, and the result replaces img.
    p.drawImage(0, 0, shape);
    p.end();
    img = halo;
}

void crosshairMark(QPainter &p, QPointF hot)
{
    // A 5-unit cross centred on the given point.
    p.setPen(pen(Ink, 1));
    p.drawLine(hot + QPointF(-2.5, 0), hot + QPointF(2.5, 0));
    p.drawLine(hot + QPointF(0, -2.5), hot + QPointF(0, 2.5));
}

void cursorAir(QPainter &p, QPointF hot)
{
    // The spray cloud is centred on the hot spot; the can's nozzle points at it.
    const QPointF c = hot + QPointF(0.5, 0.5);
    const qreal k = 1.4;
    // The can is scaled by 1.4 and placed so the left end of its nozzle, at (6.5, 3.5) on the
    // can's grid, lands 6 units to the right of the centre and at the same height.
    sprayCan(p, QRectF(c.x() + 6 - 6.5 * k, c.y() - 3.5 * k, 16 * k, 16 * k), false);
    crosshairMark(p, c);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // Whole pixels, so that the single dots stay sharp.
    const QPoint spots[] = {{-3, -3}, {2, -4},  {-4, 2}, {3, 3},
                            {0, 4},   {-1, -5}, {4, -1}, {-5, -1}};
    for (const QPoint &s : spots)
        p.drawRect(QRectF(hot.x() + s.x(), hot.y() + s.y(), 1, 1));
}

void cursorFill(QPainter &p, QPointF hot)
{
    // The lowest point of the bucket's paint drop (2.5, 14 on its grid) is the hot spot.
    const qreal k = 1.5;
    // The rectangle maps the drop's lowest point (2.5, 14) to (hot.x + 0.5, hot.y + 1), the bottom
    // middle of the hot pixel. For CRFILL (4, 26) that is (4.5, 27).
    bucket(p, QRectF(hot.x() + 0.5 - 2.5 * k, hot.y() + 1 - 14 * k, 16 * k, 16 * k));
}

void cursorPen(QPainter &p, QPointF hot)
{
    // A 26-unit square whose lower-left corner is the hot pixel's bottom left, where pencil puts
    // the point. For CRPEN (2, 29) the square spans 2 to 28 by 4 to 30.
    pencil(p, QRectF(hot.x(), hot.y() + 1 - 26, 26, 26));
}

void cursorEraser(QPainter &p, QPointF hot)
{
    // The square the eraser clears, centred on the hot spot, and the eraser above it.
    const QPointF c = hot + QPointF(0.5, 0.5);
    // A dotted 8 x 8 square centred on the hot pixel's centre, with a dot marking the centre
    // itself.
    p.setPen(QPen(Ink, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(c.x() - 4, c.y() - 4, 8, 8));
    p.setPen(pen(Ink));
    p.drawPoint(c);
    p.save();
    // A larger eraser body, 18 x 8 with 7 units of paper, placed 12 units right of and 10 units
    // below the centre and tilted 40 degrees.
    p.translate(c + QPointF(12, 10));
    p.rotate(-40);
    const QRectF body(-9, -4, 18, 8);
    box(p, QRectF(body.left(), body.top(), 7, body.height()), Paper, Ink);
    box(p, QRectF(body.left() + 7, body.top(), 11, body.height()), Pink, Ink);
    p.restore();
}

// --- Output ----------------------------------------------------------------------------

QImage render(int size, const std::function<void(QPainter &)> &draw, qreal grid = 16)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Each image starts fully transparent, so whatever a drawing leaves unpainted stays
    // see-through in the PNG.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaling by size / grid lets one drawing serve every size: a 16-unit icon rendered at 24
    // pixels is scaled by 1.5.
    p.scale(size / grid, size / grid);
    draw(p);
    // The painter is ended before img is returned, so all painting on the image is finished.
    p.end();
    return img;
}

bool save(const QImage &img, const QString &path)
{
    // The folder is created first. The result of mkpath is not checked; a folder that cannot be
    // made shows up as the save below failing.
    QDir().mkpath(QFileInfo(path).path());
    // Converted from premultiplied to plain ARGB32 before being written as PNG.
    if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before the QGuiApplication is built, so it runs without a display. The application
    // object itself is needed for the fonts in documentIcon.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: make_icons <resources folder> [about.png path]\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // ok collects every save's result. Failures do not stop the other files from being written,
    // but they make the exit code 1.
    bool ok = true;

    // The keys are the resource names; each drawing is written three times below.
    const std::map<QString, std::function<void(QPainter &)>> icons = {
        {"TBNewSti", iconNewSti},
        {"TBOpen", iconOpen},
        {"TBSave", iconSave},
        {"TBSaveAs", iconSaveAs},
        {"asso21", [](QPainter &p) { iconAsso(p, false); }},
        {"asso22", [](QPainter &p) { iconAsso(p, true); }},
        {"TBAbout", iconAbout},
        {"TBTransparent", iconTransparent},
        {"TBUndo", iconUndo},
        {"TBRedo", iconRedo},
        {"TBBmToClip", [](QPainter &p) { iconExchange(p, true, true); }},
        {"TBBmToFile", [](QPainter &p) { iconExchange(p, false, true); }},
        {"TBBmFromClip", [](QPainter &p) { iconExchange(p, true, false); }},
        {"TBBmFromFile", [](QPainter &p) { iconExchange(p, false, false); }},
        {"TBAddL", [](QPainter &p) { iconAddPic(p, true); }},
        {"TBPrivPic", [](QPainter &p) { iconStep(p, false); }},
        {"TBNextPic", [](QPainter &p) { iconStep(p, true); }},
        {"TBAddR", [](QPainter &p) { iconAddPic(p, false); }},
        {"TBDelPic", iconDelPic},
        {"TBDefPal", iconDefPal},
        {"TBLoadPal", iconLoadPal},
        {"TBSavePal", iconSavePal},
        {"TBExchange", iconExchangeColours},
        {"TBMag", iconMag},
        {"TBErazor", iconEraser},
        {"TBFill", iconFill},
        {"TBPen", iconPen},
        {"TBPick", iconPick},
        {"TBText", iconText},
        {"TPAirBrush", iconAirBrush},
        {"TBLine", iconLine},
        {"TBBoxes", iconBoxes},
        {"TBElipses", iconElipses},
        {"TBEmpty", [](QPainter &p) { iconFillMode(p, 0); }},
        {"TBNoBorder", [](QPainter &p) { iconFillMode(p, 1); }},
        {"TBFillBorder", [](QPainter &p) { iconFillMode(p, 2); }},
        {"TBLineMen", [](QPainter &p) { iconTip(p, 1); }},
        {"tip1", [](QPainter &p) { iconTip(p, 1); }},
        {"tip2", [](QPainter &p) { iconTip(p, 2); }},
        {"tip3", [](QPainter &p) { iconTip(p, 3); }},
        {"tip4", [](QPainter &p) { iconTip(p, 4); }},
        {"tip5", [](QPainter &p) { iconTip(p, 5); }},
    };
    for (const auto &[name, draw] : icons) {
        // 16, 24 and 32 pixels at icons/<name>.png, icons/24/<name>.png and icons/<name>@2x.png,
        // the three paths varneloIcon looks for.
        ok &= save(render(16, draw), out + "/icons/" + name + ".png");
        ok &= save(render(24, draw), out + "/icons/24/" + name + ".png");
        ok &= save(render(32, draw), out + "/icons/" + name + "@2x.png");
    }

    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = out + "/appicons/" + QString::number(size) + "/";
        // grid = size, so programIcon and documentIcon do their own scaling from 64 units and can
        // add detail depending on size.
        ok &= save(render(
                       size, [size](QPainter &p) { programIcon(p, size); }, size),
                   dir + "varnelo.png");
        ok &= save(render(
                       size, [size](QPainter &p) { documentIcon(p, size); }, size),
                   dir + "application-x-sti.png");
    }
    // The in-program copies: the window icon and the document icon at 32 pixels.
    ok &= save(render(
                   64, [](QPainter &p) { programIcon(p, 64); }, 64),
               out + "/icons/varnelo.png");
    ok &= save(render(
                   64, [](QPainter &p) { documentIcon(p, 64); }, 64),
               out + "/icons/sti-document.png");

    // Keyed by the same names as CursorShapes; at() throws std::out_of_range for a shape that has
    // no drawing here.
    const std::map<std::string_view, void (*)(QPainter &, QPointF)> cursors = {
        {"CRAIR", cursorAir},
        {"CRFILL", cursorFill},
        {"CRPEN", cursorPen},
        {"CRERA", cursorEraser}};
    // The hot spot comes from the shared table, so each drawing is placed around the same point
    // that toolCursor gives Qt.
    for (const CursorShape &shape : CursorShapes) {
        QImage img = render(
            CursorSize,
            [&](QPainter &p) { cursors.at(shape.name)(p, QPointF(shape.hotX, shape.hotY)); },
            CursorSize);
        // The halo is added after rendering, from the finished drawing's alpha.
        withHalo(img);
        ok &= save(img, out + "/cursors/" +
                            QString::fromLatin1(shape.name.data(), qsizetype(shape.name.size())) +
                            ".png");
    }

    // The About picture is written as PNG; the regenerate script turns it into GIF.
    if (argc > 2) {
        // 45 x 45 on a light grey ground. The 64-unit program icon is scaled by 44/64 and shifted
        // half a pixel, so it covers 0.5 to 44.5.
        QImage about(45, 45, QImage::Format_ARGB32_Premultiplied);
        about.fill(QColor(0xf0, 0xf0, 0xf0));
        QPainter p(&about);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(0.5, 0.5);
        p.scale(44.0 / 64, 44.0 / 64);
        programIcon(p, 64);
        p.end();
        ok &= save(about, QString::fromLocal8Bit(argv[2]));
    }
    // Exit code 1 if any file could not be written, otherwise 0.
    return ok ? 0 : 1;
}
