// The compare views' arithmetic: differences amplified and clipped, the
// split's columns at either edge.

#include "ComparePictures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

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

// Every channel of every pixel, at a 4K render and at a width whose lines end
// between whole runs of pixels; the padding byte of the inputs is ignored.
TEST(ComparePicturesTest, DifferenceOfEveryPixelAtEverySize) {
    std::mt19937 random(29);
    for (const QSize size : {QSize(3840, 2160), QSize(37, 3)}) {
        QImage a(size, QImage::Format_RGB32);
        QImage b(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* p = reinterpret_cast<QRgb*>(a.scanLine(y));
            auto* q = reinterpret_cast<QRgb*>(b.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                p[x] = random() & 0xffffff;
                q[x] = random() & 0xffffff;
            }
        }
        // Each gain writes over the last one's picture, as a paint does.
        QImage difference;
        for (const int gain : {1, 2, 4, 8}) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << "x" << size.height() << " gain " << gain);
            const uchar* spare = difference.constBits();
            difference = DifferencePicture(a, b, gain, std::move(difference));
            ASSERT_EQ(difference.size(), size);
            if (spare) {
                EXPECT_EQ(difference.constBits(), spare) << "a new picture instead of the spare";
            }
            int wrong = 0;
            for (int y = 0; y < size.height(); ++y) {
                const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                const auto* d = reinterpret_cast<const QRgb*>(difference.constScanLine(y));
                for (int x = 0; x < size.width(); ++x) {
                    const auto channel = [gain](int u, int v) {
                        return std::min(255, std::abs(u - v) * gain);
                    };
                    const QRgb expected =
                        qRgb(channel(qRed(p[x]), qRed(q[x])), channel(qGreen(p[x]), qGreen(q[x])),
                             channel(qBlue(p[x]), qBlue(q[x])));
                    if (d[x] != expected && wrong++ < 3)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << d[x]
                                      << " instead of " << expected;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Drawn into the picture's own size and into one twice as wide, as a paint
// of a larger window does.
TEST(ComparePicturesTest, SplitTakesTheLeftColumnsUpToTheLine) {
    const QImage left = Filled(qRgb(255, 0, 0), {10, 3});
    const QImage right = Filled(qRgb(0, 0, 255), {10, 3});
    struct Case {
        double split;
        int column; // the first from the right picture
    };
    const Case cases[] = {{0.0, 0}, {0.34, 3}, {0.5, 5}, {1.0, 10}, {-1.0, 0}, {2.0, 10}};
    for (const int scale : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "split " << c.split << " scale " << scale);
            EXPECT_EQ(SplitColumn(10, c.split), c.column);
            QImage split = Filled(qRgb(0, 255, 0), {10 * scale, 3 * scale});
            {
                QPainter painter(&split);
                DrawSplit(painter, split.rect(), left, right, c.split);
            }
            for (int x = 0; x < split.width(); ++x)
                EXPECT_EQ(split.pixel(x, split.height() - 1),
                          x < c.column * scale ? left.pixel(0, 0) : right.pixel(0, 0))
                    << x;
        }
    }
}

} // namespace
} // namespace velarion::test
