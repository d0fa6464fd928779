#include "FrameTiming.h"

#include <cmath>

namespace velarion {

namespace {
// Rounded rates are floats: about 7 significant digits.
constexpr double kTolerance = 2e-6;

bool near(double a, double b) {
    return std::fabs(a - b) <= kTolerance * b;
}
} // namespace

double exactFrameRate(double rate) {
    if (!(rate > 0) || !std::isfinite(rate))
        return rate;
    const double whole = std::round(rate);
    if (whole > 0 && near(rate, whole))
        return whole;
    const double ntsc = std::round(rate * 1.001) * 1000.0 / 1001.0;
    if (ntsc > 0 && near(rate, ntsc))
        return ntsc;
    return rate;
}

std::int64_t FrameClock::frameAt(double time) const {
    return static_cast<std::int64_t>(std::floor((time - t0) * rate + 0.5));
}

double FrameClock::timeOf(std::int64_t frame) const {
    return t0 + static_cast<double>(frame) / rate;
}

} // namespace velarion
