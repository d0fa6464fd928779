#include "ComparePictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace velarion {

namespace {

// Sixteen channels at a time, in what every x86-64 and ARM64 processor has.
using Bytes = std::uint8_t __attribute__((vector_size(16)));

// One line of |p - q| * gain clipped to 255, over bytes: the padding byte
// of each pixel comes out opaque.
void differenceLine(const std::uint8_t* p, const std::uint8_t* q, std::uint8_t* out,
                    std::size_t bytes, std::uint8_t gain) {
    const std::uint8_t most = static_cast<std::uint8_t>(255 / gain); // the largest that fits
    const Bytes factor = Bytes{} + gain;
    const Bytes limit = Bytes{} + most;
    const Bytes opaque = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= bytes; i += sizeof(Bytes)) {
        Bytes a;
        Bytes b;
        std::memcpy(&a, p + i, sizeof a);
        std::memcpy(&b, q + i, sizeof b);
        const Bytes larger = reinterpret_cast<Bytes>(a > b);
        const Bytes difference = ((a - b) & larger) | ((b - a) & ~larger);
        // Past the limit the product wraps, and the mask's 255 covers it.
        const Bytes clipped = reinterpret_cast<Bytes>(difference > limit);
        const Bytes result = (difference * factor) | clipped | opaque;
        std::memcpy(out + i, &result, sizeof result);
    }
    for (; i < bytes; ++i) {
        const int difference = std::abs(p[i] - q[i]);
        out[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(std::min(255, difference * gain));
    }
}

} // namespace

QImage DifferencePicture(const QImage& a, const QImage& b, int gain, QImage spare) {
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    QImage out = std::move(spare);
    if (out.size() != first.size() || out.format() != QImage::Format_RGB32 || !out.isDetached())
        out = QImage(first.size(), QImage::Format_RGB32);
    const auto factor = static_cast<std::uint8_t>(std::clamp(gain, 1, 255));
    const auto bytes = static_cast<std::size_t>(out.width()) * 4;
    for (int y = 0; y < out.height(); ++y)
        differenceLine(first.constScanLine(y), second.constScanLine(y), out.scanLine(y), bytes,
                       factor);
    return out;
}

int SplitColumn(int width, double split) {
    return static_cast<int>(std::lround(std::clamp(split, 0.0, 1.0) * width));
}

void DrawSplit(QPainter& painter, const QRect& target, const QImage& left, const QImage& right,
               double split) {
    const int column = SplitColumn(right.width(), split);
    const double scale =
        right.width() > 0 ? static_cast<double>(target.width()) / right.width() : 0;
    const QRectF area(target);
    const auto part = [&](const QImage& picture, int from, int to) {
        // No columns: a source of width 0 would draw the whole picture.
        if (to <= from)
            return;
        painter.drawImage(
            QRectF(area.left() + from * scale, area.top(), (to - from) * scale, area.height()),
            picture, QRectF(from, 0, to - from, picture.height()));
    };
    part(left, 0, column);
    part(right, column, right.width());
}

} // namespace velarion
