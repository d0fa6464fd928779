/*
 * Checks a ring of frame samples that holds one row per window and one write index shared by all
 * rows, then two small functions that compare the windows' frames and turn a position into a frame
 * number. Each ring test builds a fresh ring and feeds it through one helper, so the number of
 * ticks before a check decides which slot is the newest and which the oldest.
 */
#include "FrameSamples.h"

#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace velarion {
namespace {

// Window 1 runs 1000 frames ahead of window 0, so a value that lands in the wrong row shows up.
// Windows 2 and 3 never play here.
void TickAll(FrameSampleRing& ring, int32_t frame, bool playing = true) {
    const bool p[4] = {playing, playing, false, false};
    const int32_t f[4] = {frame, frame + 1000, 0, 0};
    ring.Tick(p, f);
}

TEST(FrameSampleRing, IndexCyclesThroughOneToHundred) {
    FrameSampleRing ring;
    EXPECT_EQ(ring.RateDifference(0), 0u);
    TickAll(ring, 5);
    EXPECT_EQ(ring.SampleIndex(), 1);
    EXPECT_EQ(ring.Slot(0, 0), 5); // the very first tick writes slot 0
    for (int t = 1; t < 100; ++t) {
        TickAll(ring, 5 + t);
    }
    EXPECT_EQ(ring.SampleIndex(), 100);
    TickAll(ring, 500); // slot 100, mirrored into slot 0
    EXPECT_EQ(ring.SampleIndex(), 1);
    EXPECT_EQ(ring.Slot(0, 100), 500);
    EXPECT_EQ(ring.Slot(0, 0), 500);
    EXPECT_EQ(ring.Slot(1, 0), 1500);
}

TEST(FrameSampleRing, RateIsNewestMinusOldest) {
    FrameSampleRing ring;
    // 30 frames per second, one tick per 10 ms: position = tick * 0.3.
    for (int t = 0; t < 250; ++t) {
        TickAll(ring, static_cast<int32_t>(t * 0.3));
        const uint32_t rate = ring.RateDifference(0);
        // In a full ring the newest sample is 99 ticks later than the oldest: 99 * 0.3 = 29.7,
        // which truncating both positions turns into 29 or 30.
        if (t >= 100) {
            EXPECT_TRUE(rate == 29 || rate == 30) << t << ": " << rate;
        }
    }
}

TEST(FrameSampleRing, ZeroedRowShowsTheNewestFrameForTheFirstTicks) {
    FrameSampleRing ring;
    for (int t = 0; t < 150; ++t) {
        TickAll(ring, 1000 + t);
    }
    ring.ZeroRow(0);
    for (int slot = 0; slot < kSampleSlots; ++slot) {
        ASSERT_EQ(ring.Slot(0, slot), 0);
    }
    EXPECT_NE(ring.Slot(1, 7), 0); // other rows untouched
    TickAll(ring, 2000);
    EXPECT_EQ(ring.RateDifference(0), 2000u);
}

TEST(FrameSampleRing, BackwardsMoveShowsAsUnsigned) {
    FrameSampleRing ring;
    for (int t = 0; t < 100; ++t) {
        TickAll(ring, 900);
    }
    TickAll(ring, 0); // seek back to the start
    EXPECT_EQ(ring.RateDifference(0), 4294967296u - 900u);
}

TEST(FrameSampleRing, WindowsNotPlayingKeepTheirSamples) {
    FrameSampleRing ring;
    TickAll(ring, 42);
    TickAll(ring, 99, false);
    EXPECT_EQ(ring.Slot(0, 0), 42);
    EXPECT_EQ(ring.Slot(0, 1), 0);
    // The index moves on even when no window plays; the slot passed over keeps its old value.
    EXPECT_EQ(ring.SampleIndex(), 2);
}

TEST(FrameSampleRing, SamplerAndDisplayRunConcurrently) {
    FrameSampleRing ring;
    std::thread sampler([&ring] {
        for (int t = 0; t < 20000; ++t) {
            TickAll(ring, t);
        }
    });
    for (int t = 0; t < 20000; ++t) {
        const uint8_t index = ring.SampleIndex();
        ASSERT_LE(index, 100);
        ring.RateDifference(t % 4);
        if (t % 1000 == 0) {
            ring.ZeroRow(3);
        }
    }
    sampler.join();
    // ZeroRow touched row 3 only, so row 0 must end with 19999 - 19900 = 99 however the two
    // threads interleaved.
    EXPECT_EQ(ring.RateDifference(0), 99u);
}

// Windows 0 and 1 form one pair, 2 and 3 the other. One matching pair is enough, and equal frames
// across pairs, as in {1, 0, 0, 1}, do not count.
TEST(SyncOk, PairsAtTheSameNonZeroFrame) {
    const struct {
        int32_t p[4];
        bool ok;
    } cases[] = {
        {{120, 120, 0, 0}, true}, {{120, 121, 0, 0}, false}, {{0, 0, 0, 0}, false},
        {{5, 6, 77, 77}, true},   {{0, 0, 3, 3}, true},      {{1, 0, 0, 1}, false},
        {{-4, -4, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SyncOk(c.p), c.ok) << c.p[0] << " " << c.p[1] << " " << c.p[2] << " " << c.p[3];
    }
}

// Converting NaN or a double outside the int32_t range is undefined in C++, so these inputs need
// results of their own: 0 for NaN, else the nearer limit.
TEST(WholeFrame, TruncatesTowardZeroAndSaturates) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        double position;
        int32_t frame;
    } cases[] = {{0.0, 0},
                 {299.999, 299},
                 {-0.5, 0},
                 {-2.7, -2},
                 {1e12, kMax},
                 {-1e12, kMin},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {2147483647.5, kMax}};
    for (const auto& c : cases) {
        EXPECT_EQ(WholeFrame(c.position), c.frame) << c.position;
    }
}

} // namespace
} // namespace velarion
