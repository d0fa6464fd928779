#include "ComparePictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velarion {

QImage DifferencePicture(const QImage& a, const QImage& b, int gain) {
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    QImage out(first.size(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto channel = [gain](int u, int v) {
                return std::min(255, std::abs(u - v) * gain);
            };
            o[x] = qRgb(channel(qRed(p[x]), qRed(q[x])), channel(qGreen(p[x]), qGreen(q[x])),
                        channel(qBlue(p[x]), qBlue(q[x])));
        }
    }
    return out;
}

int SplitColumn(int width, double split) {
    return static_cast<int>(std::lround(std::clamp(split, 0.0, 1.0) * width));
}

QImage SplitPicture(const QImage& left, const QImage& right, double split) {
    QImage out = right.convertToFormat(QImage::Format_RGB32);
    const int column = SplitColumn(out.width(), split);
    // No column: a source of width 0 would draw the whole picture.
    if (column > 0) {
        QPainter painter(&out);
        painter.drawImage(QPoint(0, 0), left, QRect(0, 0, column, left.height()));
    }
    return out;
}

} // namespace velarion
