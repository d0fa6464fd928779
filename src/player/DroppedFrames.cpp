#include "DroppedFrames.h"

#include <algorithm>
#include <cmath>

namespace velarion {

namespace {

// How far apart in display time a gap and what explains it may lie.
constexpr std::int64_t kPatienceUs = 1000000;
// The most frames the decoder drops in a row (the non-reference frames
// between two reference frames).
constexpr std::int64_t kSmallGap = 3;

} // namespace

void DroppedFrames::Count::add(std::int64_t n) {
    frames += n;
}

std::int64_t DroppedFrames::Count::take(std::int64_t most) {
    const std::int64_t taken = std::min(frames, std::max<std::int64_t>(most, 0));
    frames -= taken;
    return taken;
}

void DroppedFrames::Count::expire(std::int64_t nowUs) {
    if (frames == 0) {
        since.reset();
        return;
    }
    if (!since)
        since = nowUs;
    else if (nowUs - *since > kPatienceUs) {
        frames = 0;
        since.reset();
    }
}

void DroppedFrames::restart() {
    last_.reset();
    behindAt_.reset();
    unexplained_ = {};
    told_ = {};
    untold_ = {};
}

void DroppedFrames::dropped(std::int64_t count) {
    // A word of drops already counted pays for those first.
    told_.add(std::max<std::int64_t>(count, 0) - untold_.take(count));
}

std::int64_t DroppedFrames::before(std::int64_t displayUs, std::int64_t handedUs,
                                   std::int64_t periodUs) {
    if (periodUs <= 0)
        return 0;
    for (Count* count : {&unexplained_, &told_, &untold_})
        count->expire(displayUs);
    std::int64_t gap = 0;
    if (last_) {
        // Rounded: a speed nudge or mpv's own correction moves a display time
        // by well under half a period.
        const auto periods = std::llround(static_cast<double>(displayUs - *last_) / periodUs);
        gap = std::max<std::int64_t>(periods - 1, 0);
    }
    last_ = displayUs;
    const bool late = handedUs > displayUs; // mpv hands frames out ahead of their time
    if (late)
        behindAt_ = displayUs;
    std::int64_t skipped = 0;
    if (gap != 0) {
        const bool lately = behindAt_ && displayUs - *behindAt_ <= kPatienceUs;
        const std::int64_t owned = told_.take(gap);
        if (onPurpose_ && (late || (gap - owned <= kSmallGap && lately))) {
            untold_.add(gap - owned);
            skipped = gap;
        } else {
            unexplained_.add(gap - owned);
            skipped = owned;
        }
    }
    // A word that comes after its gap.
    const std::int64_t explained = unexplained_.take(told_.frames);
    told_.take(explained);
    return skipped + explained;
}

} // namespace velarion
