/*
 * Checks the summary over a series of frames, with its mean and lowest values, and the text shown
 * for a PSNR value.
 */
#include "MetricsSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velarion {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The mean of the frames' errors, not of their decibels: an identical frame
// adds no error instead of making the mean infinite.
TEST(MetricsSummary, MeanOfTheErrorsInDecibelsAndTheLowestFrame) {
    struct Case {
        const char* name;
        std::vector<double> psnr;
        double mean;
        double min;
        std::int64_t minFrame;
    };
    const Case cases[] = {
        {"one frame", {30}, 30, 30, 10},
        {"10 and 30 dB", {30, 10}, 10 * std::log10(2 / 0.101), 10, 11},
        {"an identical frame", {kInf, 20}, 10 * std::log10(2 / 0.01), 20, 11},
        {"every frame identical", {kInf, kInf}, kInf, kInf, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FrameMetrics> frames;
        for (std::size_t i = 0; i < c.psnr.size(); ++i)
            frames.push_back({static_cast<std::int64_t>(i) + 10, static_cast<std::int64_t>(i) + 15,
                              c.psnr[i], c.psnr[i], c.psnr[i], c.psnr[i], 0.5 + 0.1 * i,
                              0.9 - 0.2 * i});
        const MetricsSummary s = summarize(frames);
        // Infinity minus infinity is NaN, so EXPECT_NEAR would fail on two infinite means.
        if (std::isinf(c.mean))
            EXPECT_TRUE(std::isinf(s.meanPsnr));
        else
            EXPECT_NEAR(s.meanPsnr, c.mean, 1e-9);
        EXPECT_EQ(s.minPsnr, c.min);
        // The frame number is the first of the two in the entry, counted from 10, not the one from
        // 15.
        EXPECT_EQ(s.minPsnrFrame, c.minFrame);
        // Of the last two fields only the final one falls from frame to frame, which shows that
        // the minimum is taken from it.
        EXPECT_NEAR(s.minSsim, 0.9 - 0.2 * static_cast<double>(c.psnr.size() - 1), 1e-12);
    }
}

TEST(MetricsSummary, AnInfinitePsnrShowsAsInfinity) {
    EXPECT_EQ(shownPsnr(kInf), "∞");
    EXPECT_EQ(shownPsnr(38.2), "38.20");
    EXPECT_EQ(shownPsnr(7), "7.00");
}

} // namespace
} // namespace velarion
