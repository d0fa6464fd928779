#include "FrameNumber.h"

#include <QColor>

#include <algorithm>

namespace velarion::test {

namespace {

constexpr int kBlocks = 12;

// Mean grey level of a small square around a point, which survives scaling
// and compression at block edges.
int level(const QImage& image, int x, int y) {
    const int radius = std::max(0, std::min(image.width() / (kBlocks * 6), image.height() / 24));
    int sum = 0;
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = std::clamp(x + dx, 0, image.width() - 1);
            const int py = std::clamp(y + dy, 0, image.height() - 1);
            sum += qGray(image.pixel(px, py));
            ++count;
        }
    return sum / count;
}

} // namespace

int frameNumber(const QImage& image) {
    if (image.isNull() || image.width() < kBlocks || image.height() < 8)
        return -1;
    // The grey below the blocks tells a pattern from a black or blank picture.
    const int grey = level(image, image.width() / 2, image.height() * 5 / 8);
    if (grey < 64 || grey > 192)
        return -1;
    const int y = image.height() / 8;
    int number = 0;
    for (int bit = 0; bit < kBlocks; ++bit) {
        const int x = (2 * bit + 1) * image.width() / (2 * kBlocks);
        const int value = level(image, x, y);
        if (value > 64 && value < 192)
            return -1;
        if (value >= 192)
            number |= 1 << bit;
    }
    return number;
}

} // namespace velarion::test
