// How frames are numbered when mpv drops some of them on the way.

#include "DroppedFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velarion::test {
namespace {

constexpr std::int64_t kPeriod = 33333; // µs, 30 fps
constexpr std::int64_t kEarly = -32000; // mpv hands a frame out a period ahead

// One frame handed out: first mpv's word that it dropped told frames; the
// frame's display time comes periods after the last one's, and it is handed
// out lateUs after that time.
struct Frame {
    int told;
    double periods;
    std::int64_t lateUs;
};

std::vector<Frame> steady(int count) {
    return std::vector<Frame>(count, Frame{0, 1, kEarly});
}

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The frames dropped before each frame, in order.
std::vector<std::int64_t> skips(const std::vector<Frame>& frames, bool onPurpose) {
    DroppedFrames dropped;
    dropped.setDroppingOnPurpose(onPurpose);
    std::vector<std::int64_t> result;
    double time = 1e6;
    for (const Frame& f : frames) {
        dropped.dropped(f.told);
        time += f.periods * kPeriod;
        const std::int64_t display = std::llround(time);
        result.push_back(dropped.before(display, display + f.lateUs, kPeriod));
    }
    return result;
}

std::vector<std::int64_t> zeros(std::size_t count) {
    return std::vector<std::int64_t>(count, 0);
}

TEST(DroppedFramesTest, AGapCountsAsFarAsSomethingShowsDrops) {
    const std::vector<Frame> forgotten = std::vector<Frame>{{0, 2, kEarly}} + steady(31);
    constexpr std::int64_t kLate = 179000;
    struct Case {
        const char* what;
        bool onPurpose;
        std::vector<Frame> frames;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {"steady, a little fast or slow",
         false,
         {{0, 1, kEarly}, {0, 0.95, kEarly}, {0, 1.04, kEarly}},
         {0, 0, 0}},
        {"a stall: mpv's word before the gap and after",
         false,
         {{0, 1, kEarly}, {17, 18, kLate}, {0, 5, 15000}, {3, 1, kEarly}, {1, 1, kEarly}},
         {0, 17, 0, 3, 1}},
        {"the clock jumps as the sound starts, nothing dropped",
         true,
         {{0, 1, kEarly}, {0, 51, -48000}, {0, 1, kEarly}},
         {0, 0, 0}},
        {"a late frame alone drops nothing", false, {{0, 1, kEarly}, {0, 3, 20000}}, {0, 0}},
        {"unless mpv drops on purpose", true, {{0, 1, kEarly}, {0, 6, 20000}}, {0, 5}},
        {"a small gap soon after being late, while the decoder drops",
         true,
         {{0, 1, 5000}, {0, 1, kEarly}, {0, 2, kEarly}},
         {0, 0, 1}},
        {"the same while it does not",
         false,
         {{0, 1, 5000}, {0, 1, kEarly}, {0, 2, kEarly}},
         {0, 0, 0}},
        {"a gap nudged short", true, {{0, 1, 1000}, {0, 1.6, kEarly}}, {0, 1}},
        {"the word of a burst comes after it",
         false,
         {{0, 1, kEarly}, {0, 5, kEarly}, {4, 1, kEarly}},
         {0, 0, 4}},
        {"a sound start and then a stall: only the stall counts",
         false,
         {{0, 1, kEarly}, {0, 51, kEarly}, {17, 18, kLate}, {0, 1, kEarly}},
         {0, 0, 17, 0}},
        {"a word long after its gap", false, forgotten + std::vector<Frame>{{1, 1, kEarly}},
         zeros(forgotten.size() + 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skips(c.frames, c.onPurpose), c.expected) << c.what;
}

TEST(DroppedFramesTest, ARestartMeasuresFromTheNextFrame) {
    DroppedFrames dropped;
    dropped.setDroppingOnPurpose(true);
    EXPECT_EQ(dropped.before(1'000'000, 1'000'000 + kEarly, kPeriod), 0);
    dropped.dropped(3);
    dropped.restart(); // a seek: time starts again, and the drop was of before
    constexpr std::int64_t kAt = 9'000'000;
    EXPECT_EQ(dropped.before(kAt, kAt + 50000, kPeriod), 0) << "measured from before";
    dropped.restart();
    EXPECT_EQ(dropped.before(kAt, kAt + kEarly, kPeriod), 0);
    EXPECT_EQ(dropped.before(kAt + 3 * kPeriod, kAt + 3 * kPeriod + kEarly, kPeriod), 0)
        << "behind before the restart";
}

} // namespace
} // namespace velarion::test
