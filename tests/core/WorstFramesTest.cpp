#include "WorstFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velarion {
namespace {

std::vector<FrameMetrics> withPsnr(const std::vector<double>& psnr) {
    std::vector<FrameMetrics> frames;
    for (std::size_t i = 0; i < psnr.size(); ++i) {
        FrameMetrics f;
        f.leftFrame = static_cast<std::int64_t>(i) + 10;
        f.rightFrame = f.leftFrame + 5;
        f.psnrAvg = psnr[i];
        frames.push_back(f);
    }
    return frames;
}

TEST(WorstFrames, LowestFirstThenTheNextLowestFarEnoughFromEveryWorse) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Frames 10-19; 12 is the worst, 13 and 11 are too close to it.
    const auto frames = withPsnr({40, 31, 30, 30.5, 38, 35, inf, 36, nan, 34});
    EXPECT_EQ(worstFrames(frames, 3), (std::vector<std::size_t>{2, 9, 5}));
    // Every frame counts when they may be next to each other; no PSNR last.
    EXPECT_EQ(worstFrames(frames, 1), (std::vector<std::size_t>{2, 3, 1, 9, 5, 7, 4, 0, 6, 8}));
    EXPECT_TRUE(worstFrames({}, 30).empty());
}

} // namespace
} // namespace velarion
