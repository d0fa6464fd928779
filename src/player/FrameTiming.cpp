#include "FrameTiming.h"

#include "FrameIndex.h"

#include <algorithm>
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
    if (index)
        return index->frameAt(time);
    return static_cast<std::int64_t>(std::floor((time - t0) * rate + 0.5));
}

double FrameClock::timeOf(std::int64_t frame) const {
    if (!index)
        return t0 + static_cast<double>(frame) / rate;
    // Past the last frame (where the last one ends) at the average rate.
    const std::int64_t last = index->frameCount() - 1;
    const double after = frame > last ? static_cast<double>(frame - last) / rate : 0;
    return index->timeOf(std::min(frame, last)) + after;
}

std::int64_t FrameClock::offsetUs(std::int64_t frame) const {
    if (index)
        return std::llround((timeOf(frame) - t0) * 1e6);
    // A whole period a frame: players of one rate meet on the same
    // microsecond whatever frame each is on.
    return frame * periodUs();
}

std::int64_t FrameClock::frameAtOffsetUs(std::int64_t offset) const {
    const std::int64_t period = periodUs();
    if (offset < 0 || period <= 0)
        return -1;
    if (index)
        return index->frameAt(index->timeOf(0) + static_cast<double>(offset) / 1e6);
    return offset / period;
}

std::int64_t FrameClock::periodUs() const {
    return rate > 0 ? std::llround(1e6 / rate) : 0;
}

} // namespace velarion
