// The frame index from presentation times as demuxers hand them over: in
// decoding order, jittering, with gaps, in time bases fine enough that an
// hour does not fit in 32 bits of ticks.

#include "FrameIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace velarion::test {
namespace {

// Feeds FrameIndex raw tick counts and holds its two lookups, frame to time and time to frame,
// against times worked out here. hourOfFrames makes the long input twice: in decoding order as its
// result, for the index, and sorted through its out parameter, as the expected answer. The shorter
// tests use small lists for a constant rate, equal times and a single frame.
struct Series {
    const char* name;
    double tick;
    std::int64_t interval;
    std::int64_t jitter; // each frame off its grid by up to this many ticks
    bool constant;
};

// An hour at 60 fps in decoding order: each group of four shown as 0 3 1 2.
std::vector<std::int64_t> hourOfFrames(const Series& series, std::vector<std::int64_t>& sorted) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> jitter(-series.jitter, series.jitter);
    std::uniform_int_distribution<int> gap(0, 999);
    constexpr std::int64_t kFrames = 216000;
    std::int64_t at = -2 * series.interval; // starts before zero
    for (std::int64_t k = 0; k < kFrames; ++k) {
        // Jitter goes on the stored time, not on the grid, so it does not add up. Neighbours stay
        // apart: at 1500 ticks with a jitter of 400 the closest two are 1500 - 800 = 700 ticks
        // apart. Equal times would make the index unusable.
        sorted.push_back(at + jitter(random));
        // A recorder drops a frame now and then.
        at += series.interval * (gap(random) == 0 ? 2 : 1);
    }
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int64_t> decoding = sorted;
    for (std::size_t k = 0; k + 3 < decoding.size(); k += 4)
        std::rotate(decoding.begin() + static_cast<std::ptrdiff_t>(k + 1),
                    decoding.begin() + static_cast<std::ptrdiff_t>(k + 3),
                    decoding.begin() + static_cast<std::ptrdiff_t>(k + 4));
    return decoding;
}

TEST(FrameIndexTest, KeepsEveryFramesTimeInPresentationOrder) {
    const Series table[] = {
        {"90 kHz, exact", 1.0 / 90000, 1500, 0, false},
        {"90 kHz, jitter", 1.0 / 90000, 1500, 400, false},
        {"nanoseconds, jitter", 1e-9, 16666667, 2000000, false},
    };
    constexpr double kStart = 0.25;
    for (const Series& series : table) {
        SCOPED_TRACE(series.name);
        std::vector<std::int64_t> sorted;
        // The call in the argument fills sorted, so sorted holds the expected times only after
        // this statement.
        const FrameIndex index =
            FrameIndex::fromTimestamps(hourOfFrames(series, sorted), series.tick, kStart);
        ASSERT_TRUE(index.usable()) << index.problem();
        ASSERT_EQ(index.frameCount(), static_cast<std::int64_t>(sorted.size()));
        EXPECT_EQ(index.constantRate(), series.constant) << "frames were dropped";
        for (std::size_t k = 0; k < sorted.size(); ++k) {
            const double time = static_cast<double>(sorted[k]) * series.tick - kStart;
            ASSERT_EQ(index.timeOf(static_cast<std::int64_t>(k)), time) << "frame " << k;
            ASSERT_EQ(index.frameAt(time), static_cast<std::int64_t>(k));
            if (k > 0) {
                const double before = index.timeOf(static_cast<std::int64_t>(k) - 1);
                // This time is nearer to frame k than to k - 1, yet k - 1 is still the one shown:
                // a lookup that rounds to the nearest frame fails here.
                ASSERT_EQ(index.frameAt(time - 0.3 * (time - before)),
                          static_cast<std::int64_t>(k) - 1);
            }
        }
    }
}

TEST(FrameIndexTest, AClipOfOneRateIsConstantAndItsRateIsExact) {
    std::vector<std::int64_t> pts;
    for (std::int64_t k = 0; k < 1000; ++k)
        pts.push_back(k * 1001 + (k % 3 == 1 ? 1 : 0)); // rounded to the time base
    const FrameIndex index = FrameIndex::fromTimestamps(pts, 1.0 / 30000, 0);
    EXPECT_TRUE(index.constantRate());
    EXPECT_NEAR(index.averageRate(), 30000.0 / 1001, 1e-3);
    // Divided by 30000 here, while the index was given the rounded 1.0 / 30000, so the two times
    // may differ in the last bit. Frame 999 must be found all the same.
    EXPECT_EQ(index.frameAt(999 * 1001.0 / 30000), 999);
}

TEST(FrameIndexTest, FramesWithTheSameTimeMakeItUnusable) {
    // The two 40s are not neighbours in decoding order; they meet only once the times are sorted.
    const FrameIndex index = FrameIndex::fromTimestamps({0, 40, 80, 40, 120}, 0.001, 0);
    EXPECT_FALSE(index.usable());
    EXPECT_EQ(index.problem(), "two frames have the same time, 0.040000 s");
    EXPECT_EQ(index.frameCount(), 0);
}

TEST(FrameIndexTest, AnIndexNotBuiltYetIsUnusable) {
    const FrameIndex index;
    EXPECT_FALSE(index.usable());
    EXPECT_EQ(index.frameAt(0), -1);
}

TEST(FrameIndexTest, OneFrameIsShownAtEveryTime) {
    const FrameIndex index = FrameIndex::fromTimestamps({500}, 0.001, 0);
    ASSERT_TRUE(index.usable());
    EXPECT_EQ(index.frameCount(), 1);
    EXPECT_DOUBLE_EQ(index.timeOf(0), 0.5);
    // Time 0 lies before the frame's 0.5 s and 100 long after it; both give frame 0.
    EXPECT_EQ(index.frameAt(0), 0);
    EXPECT_EQ(index.frameAt(100), 0);
    // A single frame has no interval to take a rate from.
    EXPECT_EQ(index.averageRate(), 0);
}

} // namespace
} // namespace velarion::test
