#pragma once
// Reads the frame number that the test media show (tools/make_fixtures.sh):
// 12 blocks across the top quarter, block k (k = 0 at the left) white for a
// set bit k and black for a clear one, the rest of the picture mid grey.

#include <QImage>

namespace velarion::test {

// The number shown in a picture of any size, or -1 when the pattern is absent
// (null picture, black, or a block that is neither black nor white).
int frameNumber(const QImage& image);

} // namespace velarion::test
