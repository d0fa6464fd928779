/*
 * Paints the small icons and the still picture into images in memory with QPainter. The helpers at
 * the top draw with whatever pen and brush the caller has set: the transport glyphs are filled
 * shapes without an outline, the repeat icons are lines and single pixels. Coordinates are fixed
 * pixels on the 17 x 17 grid, so a change of kGlyphSize means redrawing the shapes.
 */
#include "Pictures.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPolygon>

#include <initializer_list>

namespace velarion {

namespace {

QImage BlankIcon() {
    QImage image(kGlyphSize, kGlyphSize, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so it must be filled before anything is drawn on
    // it.
    image.fill(Qt::transparent);
    return image;
}

void Triangle(QPainter& p, int x0, int y0, int x1, int y1, int x2, int y2) {
    p.drawPolygon(QPolygon({QPoint(x0, y0), QPoint(x1, y1), QPoint(x2, y2)}));
}

// The base stands at left and the tip 5 pixels further right, on row 8, the middle of the 17 rows.
void RightTriangle(QPainter& p, int left) {
    Triangle(p, left, 3, left, 13, left + 5, 8);
}
// The mirror image: right is the base, so 9 puts the tip at x = 4.
void LeftTriangle(QPainter& p, int right) {
    Triangle(p, right, 3, right, 13, right - 5, 8);
}

// 3 x 5 letters for the repeat icons, '#' = set pixel.
void PixelText(QPainter& p, int x, int y, std::initializer_list<const char*> rows) {
    int row = 0;
    for (const char* bits : rows) {
        for (int col = 0; bits[col] != '\0'; ++col) {
            if (bits[col] == '#') {
                p.drawPoint(x + col, y + row);
            }
        }
        ++row;
    }
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(QLineF(from, to));
    // Runs from the tip back along the shaft. setLength and setAngle keep a line's first point, so
    // both barbs stay attached to the tip. The two ends must differ, or there is no direction to
    // turn from.
    QLineF back(to, from);
    back.setLength(3.5);
    for (const qreal turn : {40.0, -40.0}) {
        QLineF barb = back;
        barb.setAngle(back.angle() + turn);
        p.drawLine(barb);
    }
}

// A loop with an arrowhead at its upper right, around a caption.
void Loop(QPainter& p) {
    // A rectangle with its corners cut off, drawn clockwise from the top edge; the inside stays
    // free for the caption.
    p.drawLine(3, 2, 13, 2);
    p.drawLine(13, 2, 15, 4);
    p.drawLine(15, 4, 15, 12);
    p.drawLine(15, 12, 13, 14);
    p.drawLine(13, 14, 3, 14);
    p.drawLine(3, 14, 1, 12);
    p.drawLine(1, 12, 1, 4);
    p.drawLine(1, 4, 3, 2);
    // Arrowhead on the top edge, pointing right.
    p.drawLine(9, 0, 11, 2);
    p.drawLine(9, 4, 11, 2);
}

} // namespace

QImage GlyphPicture(Glyph glyph) {
    QImage image = BlankIcon();
    QPainter p(&image);
    // Without a pen a rectangle covers exactly its width and height: the first bar of Pause fills
    // columns 4 to 6. An outline would add a column and a row.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    switch (glyph) {
    case Glyph::Play:
        Triangle(p, 5, 2, 5, 14, 11, 8);
        break;
    case Glyph::Pause:
        p.drawRect(4, 3, 3, 11);
        p.drawRect(10, 3, 3, 11);
        break;
    case Glyph::Stop:
        p.drawRect(4, 4, 9, 9);
        break;
    case Glyph::BeforeFrame:
        p.drawRect(2, 3, 2, 11);
        LeftTriangle(p, 9);
        LeftTriangle(p, 15);
        break;
    case Glyph::RewToTop:
        LeftTriangle(p, 8);
        LeftTriangle(p, 14);
        break;
    case Glyph::FFToFin:
        RightTriangle(p, 3);
        RightTriangle(p, 9);
        break;
    case Glyph::NextFrame:
        RightTriangle(p, 2);
        RightTriangle(p, 8);
        p.drawRect(13, 3, 2, 11);
        break;
    }
    return image;
}

std::array<QImage, 4> RepeatIcons() {
    std::array<QImage, 4> icons;
    for (QImage& icon : icons) {
        icon = BlankIcon();
    }
    {
        // No repeat: two arrows to the right.
        QPainter p(&icons[0]);
        // The arrows, loops and letters need only a pen, as nothing in these icons is filled.
        p.setPen(Qt::black);
        Arrow(p, QPointF(2, 5), QPointF(14, 5));
        Arrow(p, QPointF(2, 11), QPointF(14, 11));
    }
    {
        QPainter p(&icons[1]);
        p.setPen(Qt::black);
        Loop(p);
        // Columns 7 to 9, centred between the loop's sides at 1 and 15.
        PixelText(p, 7, 6, {".#.", "##.", ".#.", ".#.", "###"});
    }
    {
        QPainter p(&icons[2]);
        p.setPen(Qt::black);
        Loop(p);
        // Three letters of 3 columns each, starting at 3, 7 and 11, leave a one-column gap and end
        // at column 13, inside the loop.
        PixelText(p, 3, 6, {".#.", "#.#", "###", "#.#", "#.#"});
        PixelText(p, 7, 6, {"#..", "#..", "#..", "#..", "###"});
        PixelText(p, 11, 6, {"#..", "#..", "#..", "#..", "###"});
    }
    {
        // Random: arrows pointing every which way.
        QPainter p(&icons[3]);
        p.setPen(Qt::black);
        Arrow(p, QPointF(1, 3), QPointF(8, 3));
        Arrow(p, QPointF(15, 2), QPointF(11, 6));
        Arrow(p, QPointF(3, 8), QPointF(7, 12));
        Arrow(p, QPointF(15, 13), QPointF(9, 13));
    }
    return icons;
}

QImage StillPicture() {
    QImage image(kStillWidth, kStillHeight, QImage::Format_RGB888);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(32);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::yellow);
    // Each text is centred in a band of the full width, so it stays in the middle whatever font Qt
    // substitutes.
    p.drawText(QRect(0, 20, kStillWidth, 40), Qt::AlignCenter, QStringLiteral("Velarion"));
    // The painter holds its own copy of the font, so every change has to be handed over again with
    // setFont.
    font.setPixelSize(20);
    p.setFont(font);
    p.drawText(QRect(0, 62, kStillWidth, 28), Qt::AlignCenter, QStringLiteral("Movie Window"));
    font.setPixelSize(16);
    font.setBold(false);
    p.setFont(font);
    p.setPen(Qt::green);
    p.drawText(QRect(0, 196, kStillWidth, 24), Qt::AlignCenter,
               QStringLiteral("This File is Sound Only...."));
    return image;
}

} // namespace velarion
