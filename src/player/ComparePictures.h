#pragma once
// The pixel arithmetic of the compare views, on pictures of one size. A view
// costs the paint at most one pass over the picture beyond its own.

#include <QImage>

class QPainter;
class QRect;

namespace velarion {

// Per channel |a - b| * gain, clipped to 255: identical pictures give black.
// Written into spare when it is of that size and nobody else holds it: a new
// picture costs a page fault per 4 KiB.
QImage DifferencePicture(const QImage& a, const QImage& b, int gain, QImage spare = {});

// Draws left's columns left of split (a fraction of the width, 0..1) and
// right's from there on into target, each pixel once.
void DrawSplit(QPainter& painter, const QRect& target, const QImage& left, const QImage& right,
               double split);

// The column where a split at that fraction of the width begins.
int SplitColumn(int width, double split);

} // namespace velarion
