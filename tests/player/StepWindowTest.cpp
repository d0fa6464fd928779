// Which frames the picture cache keeps and which it decodes next.

#include "StepWindow.h"

#include <gtest/gtest.h>

#include <set>

namespace velarion::test {
namespace {

using D = StepDirection;

TEST(StepWindowTest, WindowKeepsCapacityFramesInsideTheMedium) {
    struct Case {
        std::int64_t position;
        D direction;
        std::int64_t capacity;
        std::int64_t frames;
        FrameRange expected;
    } cases[] = {
        {300, D::None, 13, 600, {294, 306}},
        {300, D::Back, 32, 600, {271, 302}},    // nearly all behind
        {300, D::Forward, 32, 600, {298, 329}}, // nearly all ahead
        {2, D::Back, 32, 600, {0, 31}},         // against the start
        {599, D::Forward, 32, 600, {568, 599}}, // against the end
        {600, D::None, 10, 600, {590, 599}},    // the end position shows the last frame
        {50, D::None, 1000, 100, {0, 99}},      // the whole medium fits
        {50, D::None, 0, 100, {}},              // no budget
    };
    for (const Case& c : cases) {
        const FrameRange window = cacheWindow(c.position, c.direction, c.capacity, c.frames);
        EXPECT_EQ(window, c.expected) << "position " << c.position << ", capacity " << c.capacity;
    }
}

TEST(StepWindowTest, RunsComeNearestFirstAndBehindInChunks) {
    const FrameRange window{271, 302}; // travelling back from 300; chunks of 12
    std::set<std::int64_t> cached;
    auto isCached = [&](std::int64_t f) { return cached.count(f) != 0; };
    // Nothing cached: the chunk just behind the position first.
    EXPECT_EQ(nextRun(300, D::Back, true, window, isCached, -1), (FrameRange{288, 299}));
    for (std::int64_t f = 275; f <= 302; ++f)
        cached.insert(f);
    // Four frames missing at the far end: not yet worth a seek while the
    // steps keep coming, at once when they pause.
    EXPECT_TRUE(nextRun(300, D::Back, true, window, isCached, -1).empty());
    EXPECT_EQ(nextRun(300, D::Back, false, window, isCached, -1), (FrameRange{271, 274}));
    // Ahead, a decoder that is already there goes on even for one frame.
    const FrameRange ahead{298, 329};
    cached.clear();
    for (std::int64_t f = 298; f <= 328; ++f)
        cached.insert(f);
    EXPECT_EQ(nextRun(300, D::Forward, true, ahead, isCached, 329), (FrameRange{329, 329}));
    EXPECT_TRUE(nextRun(300, D::Forward, true, ahead, isCached, -1).empty());
}

// After a seek or a pause the next key may go either way: the few frames on
// both sides come first, in one decode, before the chunks further out.
TEST(StepWindowTest, AfterASeekOrAPauseTheNearestFramesOfBothSidesComeFirst) {
    const FrameRange window{294, 306}; // around 300, no direction
    std::set<std::int64_t> cached;
    auto isCached = [&](std::int64_t f) { return cached.count(f) != 0; };
    EXPECT_EQ(nextRun(300, D::None, false, window, isCached, -1), (FrameRange{296, 304}));
    // A pause has the frames just played, and the one after: the rest ahead.
    for (std::int64_t f = 293; f <= 301; ++f)
        cached.insert(f);
    EXPECT_EQ(nextRun(300, D::None, false, window, isCached, -1), (FrameRange{302, 304}));
    // Both sides there: the rest of the window, as before.
    for (std::int64_t f = 302; f <= 304; ++f)
        cached.insert(f);
    EXPECT_EQ(nextRun(300, D::None, false, window, isCached, 305), (FrameRange{305, 306}));
    // Against the start, only what the window holds.
    cached.clear();
    EXPECT_EQ(nextRun(1, D::None, false, FrameRange{0, 12}, isCached, -1), (FrameRange{0, 5}));
    // Travelling, the side of travel decides as before.
    EXPECT_EQ(nextRun(300, D::Back, true, FrameRange{271, 302}, isCached, -1),
              (FrameRange{288, 299}));
}

} // namespace
} // namespace velarion::test
