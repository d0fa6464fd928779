#pragma once
// The frame sampler's ring and the sync rule. The sampler thread writes the
// ring while the main thread reads it and zeroes rows; every slot is an atomic
// so that neither side waits and a value one tick old is acceptable.

#include <atomic>
#include <cstdint>

namespace velarion {

constexpr int kSampleSlots = 101; // slots 1..100 form the ring, 0 mirrors 100

class FrameSampleRing {
public:
    FrameSampleRing() = default;
    FrameSampleRing(const FrameSampleRing&) = delete;
    FrameSampleRing& operator=(const FrameSampleRing&) = delete;

    // One sampler tick. playing[i] tells whether window i exists and plays;
    // frames[i] is its position truncated toward zero.
    void Tick(const bool playing[4], const int32_t frames[4]);

    // Open-state change of window w: all 101 slots to 0.
    void ZeroRow(int w);

    // Newest minus oldest sample as the display shows it (unsigned 32-bit
    // difference); 0 while the sampler has never ticked.
    uint32_t RateDifference(int w) const;

    uint8_t SampleIndex() const;
    int32_t Slot(int w, int slot) const;

private:
    std::atomic<int32_t> samples_[4][kSampleSlots] = {};
    std::atomic<uint8_t> index_{0};
};

// Whole frame number of a position: truncated toward zero, saturated to the
// 32-bit range (NaN counts as 0) so that a wild engine value stays defined.
int32_t WholeFrame(double position);

// "OK" when windows 0 and 1, or 2 and 3, are at the same non-zero frame;
// p[i] is 0 for a window that is not playing.
bool SyncOk(const int32_t p[4]);

} // namespace velarion
