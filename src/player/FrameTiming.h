#pragma once
// Frame numbers from stream times: frame N of a stream whose first frame is
// shown at t0 is shown from t0 + N / rate on, or from its own time in the
// stream's frame index.

#include <cstdint>
#include <memory>

namespace velarion {

// Containers store rates rounded (29.9700298 for 30000/1001): the exact rate
// closest to a given one, n/1001 * 1000 or a whole number; otherwise the rate
// as given.
double exactFrameRate(double rate);

class FrameIndex;

struct FrameClock {
    double t0 = 0;   // time of the first frame (the index's, with one)
    double rate = 0; // frames per second (the average with an index)
    // Every frame's time; without it, the frames are rate apart.
    std::shared_ptr<const FrameIndex> index;

    // The frame shown at a time (rounded to the nearest start: stream times
    // are rounded to their time base).
    std::int64_t frameAt(double time) const;
    // The start time of a frame.
    double timeOf(std::int64_t frame) const;
    // How long after frame 0's start a frame starts (µs).
    std::int64_t offsetUs(std::int64_t frame) const;
    // The frame on the screen that long after frame 0's start (µs; negative
    // before it).
    std::int64_t frameAtOffsetUs(std::int64_t offset) const;
    // One frame's nominal length (µs; 0 without a rate).
    std::int64_t periodUs() const;
};

} // namespace velarion
