// How frames are numbered when mpv drops some of them on the way.

#include "DroppedFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velarion::test {
namespace {

constexpr std::int64_t kPeriod = 33333; // µs, 30 fps
constexpr std::int64_t kEarly = -32000; // mpv hands a frame out a period ahead

// One frame handed out: first mpv's word of a drop, if told; the frame's
// display time comes periods after the last one's, and it is handed out
// lateUs after that time.
struct Frame {
    bool told;
    double periods;
    std::int64_t lateUs;
};

std::vector<Frame> steady(int count) {
    return std::vector<Frame>(count, Frame{false, 1, kEarly});
}

std::vector<Frame> operator+(std::vector<Frame> a, const std::vector<Frame>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The frames dropped before each frame, in order.
std::vector<std::int64_t> skips(const std::vector<Frame>& frames) {
    DroppedFrames dropped;
    std::vector<std::int64_t> result;
    double time = 1e6;
    for (const Frame& f : frames) {
        if (f.told)
            dropped.dropped();
        time += f.periods * kPeriod;
        const std::int64_t display = std::llround(time);
        result.push_back(dropped.before(display, display + f.lateUs, kPeriod));
    }
    return result;
}

std::vector<std::int64_t> zeros(std::size_t count) {
    return std::vector<std::int64_t>(count, 0);
}

TEST(DroppedFramesTest, GapsCountWhileThePlayerIsBehind) {
    const std::vector<Frame> forgotten = std::vector<Frame>{{false, 2, kEarly}} + steady(31);
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {"steady, a little fast or slow",
         {{false, 1, kEarly}, {false, 0.95, kEarly}, {false, 1.04, kEarly}},
         {0, 0, 0}},
        {"late after a stall: every frame it passed by",
         {{false, 1, kEarly}, {false, 18, 179000}, {false, 5, 15000}, {false, 1, kEarly}},
         {0, 17, 4, 0}},
        {"the clock jumps as the sound starts, nothing dropped",
         {{false, 1, kEarly}, {false, 51, -48000}, {false, 1, kEarly}},
         {0, 0, 0}},
        {"a small gap soon after being late",
         {{false, 1, 5000}, {false, 1, kEarly}, {false, 2, kEarly}},
         {0, 0, 1}},
        {"mpv's word two frames after a small gap",
         {{false, 1, kEarly}, {false, 2, kEarly}, {false, 1, kEarly}, {true, 1, kEarly}},
         {0, 0, 0, 1}},
        {"a gap nudged short", {{false, 1, 1000}, {false, 1.6, kEarly}}, {0, 1}},
        {"a small gap nothing explains within a second",
         forgotten + std::vector<Frame>{{true, 1, kEarly}}, zeros(forgotten.size() + 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skips(c.frames), c.expected) << c.what;
}

TEST(DroppedFramesTest, ARestartMeasuresFromTheNextFrame) {
    DroppedFrames dropped;
    EXPECT_EQ(dropped.before(1'000'000, 1'000'000 + kEarly, kPeriod), 0);
    dropped.dropped();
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
