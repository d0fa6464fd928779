// velarion_screen_frames IMAGE COLOUR...: the frame number that each test
// clip on a screenshot shows, one line of numbers in the order of the colours
// given (0xRRGGBB, the clip's background, see tools/make_fixtures.sh), -1 for
// a clip that is not on the picture.

#include "FrameNumber.h"

#include <QImage>
#include <QRect>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kTolerance = 16; // per channel, after H.264 and scaling

bool near(QRgb pixel, QRgb colour) {
    return std::abs(qRed(pixel) - qRed(colour)) <= kTolerance &&
           std::abs(qGreen(pixel) - qGreen(colour)) <= kTolerance &&
           std::abs(qBlue(pixel) - qBlue(colour)) <= kTolerance;
}

// The clip's picture: its background fills the lower three quarters.
int frameOf(const QImage& shot, QRgb colour) {
    int left = shot.width(), top = shot.height(), right = -1, bottom = -1, count = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); x += 2)
            if (near(line[x], colour)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                ++count;
            }
    }
    if (count < 64)
        return -1;
    const int height = (bottom - top + 2) * 4 / 3;
    const QRect picture(left, bottom + 2 - height, right - left + 2, height);
    return velarion::test::frameNumber(shot.copy(picture));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velarion_screen_frames IMAGE COLOUR...\n");
        return 2;
    }
    const QImage shot =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "velarion_screen_frames: cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i)
        std::printf("%s%d", i > 2 ? " " : "", frameOf(shot, std::stoul(argv[i], nullptr, 16)));
    std::printf("\n");
    return 0;
}
