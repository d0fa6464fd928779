/*
 * Turns a list of timestamps into a compact table and answers both ways: frame number to time, and
 * time to frame number. fromTimestamps() sorts the times, rejects duplicates and packs them into
 * segments, which cover the frames in order without gaps. Lookups search the segments by first
 * frame or first timestamp, then compute the place inside from the interval or look it up in
 * offsets_. Times are held in ticks and become seconds on the timeline only at the public methods.
 */
#include "FrameIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace velarion {

namespace {

// Below this many frames at one interval, a segment costs more than offsets.
constexpr std::int64_t kMinRun = 8;
// The part of a frame by which a constant-rate clip's frames may miss the grid.
constexpr double kGridTolerance = 0.1;

std::string describe(const char* format, double value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Expects at least one timestamp, in ascending order. With times 0, 40, 85 and 120 the interval is
// 40 and the allowance 4, so 85 misses its grid point 80 by 5 and the result is false.
bool onEvenGrid(const std::vector<std::int64_t>& pts) {
    const std::size_t last = pts.size() - 1;
    if (last < 2)
        return true;
    const double interval = static_cast<double>(pts[last] - pts[0]) / static_cast<double>(last);
    const double allowed = std::max(1.0, kGridTolerance * interval);
    for (std::size_t k = 0; k <= last; ++k) {
        const double grid = static_cast<double>(pts[0]) + interval * static_cast<double>(k);
        if (std::fabs(static_cast<double>(pts[k]) - grid) > allowed)
            return false;
    }
    return true;
}

} // namespace

FrameIndex FrameIndex::unusable(std::string problem) {
    FrameIndex index;
    index.problem_ = std::move(problem);
    return index;
}

FrameIndex FrameIndex::fromTimestamps(std::vector<std::int64_t> pts, double tick, double start) {
    if (pts.empty())
        return unusable("no video frames");
    // Decoding order: B-frames come before the frames they are shown after.
    std::sort(pts.begin(), pts.end());
    const auto same = std::adjacent_find(pts.begin(), pts.end());
    if (same != pts.end())
        return unusable(describe("two frames have the same time, %.6f s",
                                 static_cast<double>(*same) * tick - start));

    FrameIndex index;
    // A new index starts with a problem text, and usable() stays false until it is cleared.
    index.problem_.clear();
    index.tick_ = tick;
    index.start_ = start;
    index.frames_ = static_cast<std::int64_t>(pts.size());
    index.constant_ = onEvenGrid(pts);
    index.minInterval_ = std::numeric_limits<std::int64_t>::max();
    for (std::size_t k = 1; k < pts.size(); ++k)
        index.minInterval_ = std::min(index.minInterval_, pts[k] - pts[k - 1]);
    if (pts.size() < 2)
        index.minInterval_ = 0;

    const std::size_t count = pts.size();
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i + 1; // one past the last frame of the run from i
        if (end < count) {
            const std::int64_t interval = pts[end] - pts[i];
            while (end + 1 < count && pts[end + 1] - pts[end] == interval)
                ++end;
            ++end;
            // Eight frames at 0, 40, up to 280 leave end at 8 and become one segment. In a shorter
            // run only frame i goes to the offsets, and the search starts again at the next frame,
            // which may begin a longer run.
            if (static_cast<std::int64_t>(end - i) >= kMinRun) {
                index.segments_.push_back({static_cast<std::int64_t>(i), pts[i], interval, 0});
                i = end;
                continue;
            }
        }
        // Neighbouring irregular frames share a segment. A new one starts after an even run, or
        // when the distance from the segment's start no longer fits in 32 bits. Interval 0 can
        // mark these segments because duplicate times were rejected above.
        if (index.segments_.empty() || index.segments_.back().interval != 0 ||
            pts[i] - index.segments_.back().firstPts > std::numeric_limits<std::int32_t>::max())
            index.segments_.push_back(
                {static_cast<std::int64_t>(i), pts[i], 0, index.offsets_.size()});
        index.offsets_.push_back(
            static_cast<std::int32_t>(pts[i] - index.segments_.back().firstPts));
        ++i;
    }
    index.segments_.shrink_to_fit();
    index.offsets_.shrink_to_fit();
    return index;
}

std::int64_t FrameIndex::segmentEnd(std::size_t segment) const {
    return segment + 1 < segments_.size() ? segments_[segment + 1].firstFrame : frames_;
}

// frame must lie in 0 to frames_ - 1: the first segment starts at frame 0, so a segment before the
// upper bound exists.
std::int64_t FrameIndex::ptsOf(std::int64_t frame) const {
    const auto after = std::upper_bound(
        segments_.begin(), segments_.end(), frame,
        [](std::int64_t f, const Segment& segment) { return f < segment.firstFrame; });
    const Segment& segment = *(after - 1);
    const std::int64_t k = frame - segment.firstFrame;
    if (segment.interval != 0)
        return segment.firstPts + k * segment.interval;
    return segment.firstPts + offsets_[segment.firstOffset + static_cast<std::size_t>(k)];
}

double FrameIndex::timeOf(std::int64_t frame) const {
    if (frames_ == 0)
        return 0;
    frame = std::clamp<std::int64_t>(frame, 0, frames_ - 1);
    return static_cast<double>(ptsOf(frame)) * tick_ - start_;
}

std::int64_t FrameIndex::frameAt(double time) const {
    if (frames_ == 0)
        return -1;
    // With a tick of 1 ms, a start of 0 and frames 40 ticks apart, the allowance is 10: 0.075 s
    // becomes 85 and gives frame 2, while 0.069 s becomes 79 and gives frame 1.
    const double ticks = (time + start_) / tick_ + static_cast<double>(minInterval_) / 4;
    const auto after = std::upper_bound(
        segments_.begin(), segments_.end(), ticks,
        [](double t, const Segment& segment) { return t < static_cast<double>(segment.firstPts); });
    if (after == segments_.begin())
        return 0;
    const std::size_t s = static_cast<std::size_t>(after - segments_.begin()) - 1;
    const Segment& segment = segments_[s];
    const std::int64_t length = segmentEnd(s) - segment.firstFrame;
    const double into = ticks - static_cast<double>(segment.firstPts);
    std::int64_t k = 0;
    if (segment.interval != 0) {
        // Without the limit, a time in a longer gap after the run, or past the last frame, would
        // count frames that don't exist; the run's last frame stays on screen instead.
        k = std::min(length - 1, static_cast<std::int64_t>(
                                     std::floor(into / static_cast<double>(segment.interval))));
    } else {
        const auto first = offsets_.begin() + static_cast<std::ptrdiff_t>(segment.firstOffset);
        // The segment's first offset is 0 and into is not negative, so the search passes at least
        // one entry and k is never below 0.
        const auto shown =
            std::upper_bound(first, first + length, into, [](double t, std::int32_t offset) {
                return t < static_cast<double>(offset);
            });
        k = (shown - first) - 1;
    }
    return segment.firstFrame + k;
}

double FrameIndex::averageRate() const {
    if (frames_ < 2)
        return 0;
    // The span covers one interval fewer than there are frames: 101 frames over 4 s give 100 / 4 =
    // 25. It can't be zero, as no two times are equal.
    const double span = static_cast<double>(ptsOf(frames_ - 1) - ptsOf(0)) * tick_;
    return static_cast<double>(frames_ - 1) / span;
}

std::size_t FrameIndex::memoryBytes() const {
    return sizeof(*this) + segments_.capacity() * sizeof(Segment) +
           offsets_.capacity() * sizeof(std::int32_t) + problem_.capacity();
}

} // namespace velarion
