#include "DroppedFrames.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velarion {

namespace {

// How far apart in display time a small gap and what shows the player behind
// may lie.
constexpr std::int64_t kPatienceUs = 1000000;
// The most frames the decoder drops in a row (the non-reference frames
// between two reference frames).
constexpr std::int64_t kSmallGap = 3;

} // namespace

void DroppedFrames::restart() {
    last_.reset();
    behindAt_.reset();
    pending_ = 0;
    told_ = false;
}

void DroppedFrames::dropped() {
    told_ = true;
}

std::int64_t DroppedFrames::before(std::int64_t displayUs, std::int64_t handedUs,
                                   std::int64_t periodUs) {
    if (periodUs <= 0)
        return 0;
    std::int64_t gap = 0;
    if (last_) {
        // Rounded: a speed nudge or mpv's own correction moves a display time
        // by well under half a period.
        const auto periods = std::llround(static_cast<double>(displayUs - *last_) / periodUs);
        gap = std::max<std::int64_t>(periods - 1, 0);
    }
    last_ = displayUs;
    const bool late = handedUs > displayUs; // mpv hands frames out ahead of their time
    if (late || std::exchange(told_, false))
        behindAt_ = displayUs;
    if (pending_ != 0 && displayUs - pendingAt_ > kPatienceUs)
        pending_ = 0;
    if (gap > kSmallGap)
        return late ? gap : 0;
    if (gap != 0) {
        pendingAt_ = pending_ == 0 ? displayUs : pendingAt_;
        pending_ += gap;
    }
    if (pending_ != 0 && behindAt_ && displayUs - *behindAt_ <= kPatienceUs)
        return std::exchange(pending_, 0);
    return 0;
}

} // namespace velarion
