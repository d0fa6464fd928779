// What a late player leaves out: at the output a frame that would go up more
// than half a period late, but none once 100 ms have passed since a render; at
// the decoder once the pictures stay two periods late, until nothing has
// been dropped for 3 s.

#include "LateFrames.h"

#include <gtest/gtest.h>

#include <vector>

namespace velarion::test {
namespace {

constexpr std::int64_t kPeriod = 33333; // µs, 30 fps

// One frame handed out lateUs after its time (negative: ahead of it); when
// rendered, it takes renderUs.
struct Handed {
    std::int64_t lateUs;
    std::int64_t renderUs;
};

// Whether each frame, a period after the one before, is left out.
std::vector<bool> leftOut(const std::vector<Handed>& frames, bool afterRestart = true) {
    OutputDrops drops;
    if (afterRestart)
        drops.restart();
    std::vector<bool> result;
    std::int64_t due = 1'000'000;
    for (const Handed& f : frames) {
        due += kPeriod;
        const std::int64_t now = due + f.lateUs;
        const bool out = drops.leaveOut(due, now, kPeriod);
        if (!out)
            drops.rendered(now, now + f.renderUs);
        result.push_back(out);
    }
    return result;
}

TEST(LateFramesTest, TheOutputLeavesOutWhatWouldGoUpMoreThanHalfAPeriodLate) {
    constexpr Handed kOnTime{-30000, 6000};
    constexpr Handed kBehind{20000, 6000};
    struct Case {
        const char* what;
        std::vector<Handed> frames;
        std::vector<bool> expected;
    } cases[] = {
        {"on time", {kOnTime, kOnTime, kOnTime}, {false, false, false}},
        {"the first after a restart goes up however late", {{90000, 6000}}, {false}},
        {"handed out late, quick to render", {kOnTime, {10000, 6000}}, {false, false}},
        {"the render would take it past half a period", {kOnTime, {12000, 6000}}, {false, true}},
        {"a slow render counts at once for the next",
         {{-30000, 40000}, {-20000, 6000}},
         {false, true}},
        {"a slow render alone leaves out nothing handed out in time",
         {{-30000, 40000}, kOnTime, kOnTime, kOnTime, kOnTime},
         {false, false, false, false, false}},
        {"far behind, it renders again once 100 ms have passed since the last render",
         {kOnTime, kBehind, kBehind, kBehind, kBehind, kBehind, kBehind},
         {false, true, false, true, true, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leftOut(c.frames), c.expected) << c.what;
}

TEST(LateFramesTest, NothingIsLeftOutWithoutARate) {
    OutputDrops drops;
    drops.rendered(0, 1000);
    EXPECT_FALSE(drops.leaveOut(10000, 90000, 0));
}

TEST(LateFramesTest,
     TheDecoderDropsOnceThePicturesStayTwoPeriodsLateForASecondUntilThreeQuietSeconds) {
    DecoderDrops drops;
    constexpr std::int64_t kLate = 2 * kPeriod;
    std::int64_t now = 0;
    std::int64_t dropped = 0;
    const auto at = [&](std::int64_t ms, std::int64_t delay) {
        now = ms * 1000;
        return drops.update(now, delay, kPeriod, dropped);
    };
    EXPECT_FALSE(at(0, kLate - 1));
    EXPECT_FALSE(at(100, kLate));
    EXPECT_FALSE(at(200, 0)) << "on time again: the patience starts anew";
    EXPECT_FALSE(at(300, kLate));
    EXPECT_FALSE(at(1200, kLate));
    EXPECT_TRUE(at(1300, kLate)) << "a second late";
    EXPECT_TRUE(at(2000, 0)) << "on time because it drops";
    dropped = 4;
    EXPECT_TRUE(at(3000, 0));
    EXPECT_TRUE(at(6000, 0)) << "three seconds after the last drop";
    EXPECT_FALSE(at(6001, 0));
    EXPECT_FALSE(at(6100, kLate)) << "late again: patience again";

    EXPECT_TRUE(at(7100, kLate));
    drops.restart(); // a pause
    EXPECT_FALSE(at(7101, kLate));
}

} // namespace
} // namespace velarion::test
