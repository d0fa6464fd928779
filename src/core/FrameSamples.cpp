/*
 * Records the frame numbers of the playing windows on each sampler tick and derives from the ring
 * how far a window has moved. Tick writes at the shared index and then advances it, so the index
 * names the oldest slot of a full ring and the one before it the newest. Two free functions turn a
 * position into a frame number and compare frames by pairs.
 */
#include "FrameSamples.h"

#include <cmath>
#include <limits>

namespace velarion {

namespace {
constexpr uint8_t kLastSlot = kSampleSlots - 1;
constexpr auto kRelaxed = std::memory_order_relaxed;
} // namespace

void FrameSampleRing::Tick(const bool playing[4], const int32_t frames[4]) {
    uint8_t index = index_.load(kRelaxed);
    for (int i = 0; i < 4; ++i) {
        if (!playing[i]) {
            continue;
        }
        samples_[i][index].store(frames[i], kRelaxed);
        // With the index back at 1, RateDifference reads its newest sample from slot 0.
        if (index == kLastSlot) {
            samples_[i][0].store(frames[i], kRelaxed);
        }
    }
    if (index == kLastSlot) {
        index = 0;
    }
    index_.store(static_cast<uint8_t>(index + 1), kRelaxed);
}

void FrameSampleRing::ZeroRow(int w) {
    for (auto& slot : samples_[w]) {
        slot.store(0, kRelaxed);
    }
}

uint32_t FrameSampleRing::RateDifference(int w) const {
    const uint8_t index = index_.load(kRelaxed);
    if (index == 0) {
        return 0;
    }
    // A jump back wraps: 5 - 10 gives 4294967291.
    const auto newest = static_cast<uint32_t>(samples_[w][index - 1].load(kRelaxed));
    const auto oldest = static_cast<uint32_t>(samples_[w][index].load(kRelaxed));
    return newest - oldest;
}

uint8_t FrameSampleRing::SampleIndex() const {
    return index_.load(kRelaxed);
}

int32_t FrameSampleRing::Slot(int w, int slot) const {
    return samples_[w][slot].load(kRelaxed);
}

int32_t WholeFrame(double position) {
    // NaN would pass both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(position)) {
        return 0;
    }
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (position <= kMin) {
        return std::numeric_limits<int32_t>::min();
    }
    if (position >= kMax) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(position);
}

bool SyncOk(const int32_t p[4]) {
    return (p[0] == p[1] && p[0] != 0) || (p[2] == p[3] && p[2] != 0);
}

} // namespace velarion
