// The compare views' arithmetic: differences amplified and clipped, the
// split's columns at either edge.

#include "ComparePictures.h"

#include <gtest/gtest.h>

namespace velarion::test {
namespace {

QImage Filled(QRgb colour, QSize size = {4, 2}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(ComparePicturesTest, DifferenceIsAbsoluteAmplifiedAndClipped) {
    struct Case {
        int gain;
        QRgb expected;
    };
    // |100 - 110|, |50 - 50|, |200 - 170| and then |0 - 40| in the second picture.
    const Case cases[] = {
        {1, qRgb(10, 0, 30)},
        {2, qRgb(20, 0, 60)},
        {4, qRgb(40, 0, 120)},
        {8, qRgb(80, 0, 240)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        const QImage difference =
            DifferencePicture(Filled(qRgb(100, 50, 200)), Filled(qRgb(110, 50, 170)), c.gain);
        ASSERT_EQ(difference.size(), QSize(4, 2));
        EXPECT_EQ(difference.pixel(3, 1), c.expected);
        // Either way round the same.
        EXPECT_EQ(DifferencePicture(Filled(qRgb(110, 50, 170)), Filled(qRgb(100, 50, 200)), c.gain)
                      .pixel(0, 0),
                  c.expected);
    }
    EXPECT_EQ(DifferencePicture(Filled(qRgb(0, 0, 0)), Filled(qRgb(40, 255, 1)), 8).pixel(0, 0),
              qRgb(255, 255, 8));
}

TEST(ComparePicturesTest, SplitTakesTheLeftColumnsUpToTheLine) {
    const QImage left = Filled(qRgb(255, 0, 0), {10, 3});
    const QImage right = Filled(qRgb(0, 0, 255), {10, 3});
    struct Case {
        double split;
        int column; // the first from the right picture
    };
    const Case cases[] = {{0.0, 0}, {0.34, 3}, {0.5, 5}, {1.0, 10}, {-1.0, 0}, {2.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.split);
        EXPECT_EQ(SplitColumn(10, c.split), c.column);
        const QImage split = SplitPicture(left, right, c.split);
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(split.pixel(x, 2), x < c.column ? left.pixel(0, 0) : right.pixel(0, 0)) << x;
    }
}

} // namespace
} // namespace velarion::test
