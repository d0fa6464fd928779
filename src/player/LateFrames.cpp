#include "LateFrames.h"

#include <algorithm>

namespace velarion {

namespace {

constexpr std::int64_t kLongestStill = 100000;    // µs between pictures, however late
constexpr std::int64_t kBehindPatience = 1000000; // two periods late for that long
constexpr std::int64_t kRecovery = 3000000;       // no drop for that long
constexpr std::int64_t kBehind = 2;               // periods

} // namespace

void OutputDrops::restart() {
    lastRendered_.reset();
}

bool OutputDrops::leaveOut(std::int64_t dueUs, std::int64_t nowUs, std::int64_t periodUs) {
    if (periodUs <= 0 || !lastRendered_ || nowUs - *lastRendered_ >= kLongestStill)
        return false;
    return nowUs + renderUs_ > dueUs + periodUs / 2;
}

void OutputDrops::rendered(std::int64_t startUs, std::int64_t endUs) {
    // Quick to follow a render that takes longer, slow to forget it: a busy
    // machine's renders come in bursts.
    const std::int64_t took = std::max<std::int64_t>(endUs - startUs, 0);
    renderUs_ = took > renderUs_ ? took : (3 * renderUs_ + took) / 4;
    lastRendered_ = startUs;
}

void DecoderDrops::restart() {
    dropping_ = false;
    behindSince_.reset();
    lastDrop_.reset();
}

bool DecoderDrops::update(std::int64_t nowUs, std::int64_t delayUs, std::int64_t periodUs,
                          std::int64_t droppedSoFar) {
    if (droppedSoFar > dropped_)
        lastDrop_ = nowUs;
    dropped_ = droppedSoFar;
    if (dropping_) {
        if (!lastDrop_ || nowUs - *lastDrop_ > kRecovery)
            restart();
        return dropping_;
    }
    if (periodUs <= 0)
        return false;
    if (delayUs < kBehind * periodUs)
        behindSince_.reset();
    else if (!behindSince_)
        behindSince_ = nowUs;
    if (behindSince_ && nowUs - *behindSince_ >= kBehindPatience) {
        dropping_ = true;
        lastDrop_ = nowUs;
    }
    return dropping_;
}

} // namespace velarion
