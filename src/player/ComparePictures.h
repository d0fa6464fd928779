#pragma once
// The pixel arithmetic of the compare views, on pictures of one size.

#include <QImage>

namespace velarion {

// Per channel |a - b| * gain, clipped to 255: identical pictures give black.
QImage DifferencePicture(const QImage& a, const QImage& b, int gain);

// left's columns left of split (a fraction of the width, 0..1) and right's
// from there on.
QImage SplitPicture(const QImage& left, const QImage& right, double split);

// The column where a split at that fraction of the width begins.
int SplitColumn(int width, double split);

} // namespace velarion
