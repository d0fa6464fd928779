#include "StepWindow.h"

#include <algorithm>

namespace velarion {

FrameRange cacheWindow(std::int64_t position, StepDirection direction, std::int64_t capacity,
                       std::int64_t frames) {
    if (capacity <= 0 || frames <= 0)
        return {};
    capacity = std::min(capacity, frames);
    position = std::clamp<std::int64_t>(position, 0, frames - 1);
    // Travelling, a few frames stay on the other side for a change of mind.
    const std::int64_t few = std::min(capacity - 1, std::max<std::int64_t>(1, capacity / 16));
    std::int64_t behind = (capacity - 1) / 2;
    if (direction == StepDirection::Back)
        behind = capacity - 1 - few;
    else if (direction == StepDirection::Forward)
        behind = few;
    // Against either end of the medium the rest goes to the other side.
    const std::int64_t first = std::clamp(position - behind, std::int64_t{0}, frames - capacity);
    return {first, first + capacity - 1};
}

namespace {

// After a seek or a pause the next key may go either way.
constexpr std::int64_t kNearest = 4;

// Worth a seek: as long as a chunk, or near enough to be stepped onto soon,
// or unable to grow because the window does not slide that way.
bool worthSeeking(std::int64_t length, std::int64_t distance, std::int64_t chunk, bool grows) {
    return length >= chunk || distance <= chunk || !grows;
}

FrameRange behindRun(std::int64_t position, StepDirection direction, bool travelling,
                     FrameRange window, const std::function<bool(std::int64_t)>& cached,
                     std::int64_t chunk) {
    std::int64_t last = std::min(position - 1, window.last);
    while (last >= window.first && cached(last))
        --last;
    if (last < window.first)
        return {};
    std::int64_t first = last;
    while (first > window.first && first > last - chunk + 1 && !cached(first - 1))
        --first;
    const bool grows = travelling && direction == StepDirection::Back && first == window.first;
    if (!worthSeeking(last - first + 1, position - last, chunk, grows))
        return {};
    return {first, last};
}

FrameRange aheadRun(std::int64_t position, StepDirection direction, bool travelling,
                    FrameRange window, const std::function<bool(std::int64_t)>& cached,
                    std::int64_t chunk, std::int64_t decoderNext) {
    std::int64_t first = std::max(position, window.first);
    while (first <= window.last && cached(first))
        ++first;
    if (first > window.last)
        return {};
    std::int64_t last = first;
    while (last < window.last && !cached(last + 1))
        ++last;
    const bool grows = travelling && direction == StepDirection::Forward && last == window.last;
    if (first != decoderNext && !worthSeeking(last - first + 1, first - position, chunk, grows))
        return {};
    return {first, last};
}

// The frames within kNearest of the position that are missing, in one run:
// one decode from the key frame brings both sides, the far side of the run
// passing the position's own frame and any cached ones.
FrameRange nearestRun(std::int64_t position, FrameRange window,
                      const std::function<bool(std::int64_t)>& cached) {
    std::int64_t first = std::max(window.first, position - kNearest);
    std::int64_t last = std::min(window.last, position + kNearest);
    while (first <= last && cached(first))
        ++first;
    while (last >= first && cached(last))
        --last;
    return first <= last ? FrameRange{first, last} : FrameRange{};
}

} // namespace

FrameRange nextRun(std::int64_t position, StepDirection direction, bool travelling,
                   FrameRange window, const std::function<bool(std::int64_t)>& cached,
                   std::int64_t decoderNext) {
    if (window.empty())
        return {};
    if (direction == StepDirection::None) {
        const FrameRange nearest = nearestRun(position, window, cached);
        if (!nearest.empty())
            return nearest;
    }
    // Large enough that seeks keep up with steps held down, small enough that
    // the nearest chunk comes before the user reaches it.
    const std::int64_t chunk = std::max<std::int64_t>(1, window.size() * 2 / 5);
    const FrameRange behind = behindRun(position, direction, travelling, window, cached, chunk);
    const FrameRange ahead =
        aheadRun(position, direction, travelling, window, cached, chunk, decoderNext);
    if (direction == StepDirection::Forward)
        return ahead.empty() ? behind : ahead;
    return behind.empty() ? ahead : behind;
}

} // namespace velarion
