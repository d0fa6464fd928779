#pragma once
// What a measurement comes to in one line: its mean and its lowest PSNR and
// SSIM, and where the lowest PSNR is.

#include "FrameMetrics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velarion {

struct MetricsSummary {
    // The frames' mean squared error averaged, in decibels: infinite only
    // when every frame is identical.
    double meanPsnr = 0;
    double minPsnr = 0;
    std::int64_t minPsnrFrame = 0; // of the left window
    double meanSsim = 0;
    double minSsim = 0;
};

// frames must not be empty.
MetricsSummary summarize(const std::vector<FrameMetrics>& frames);

// A PSNR as the program shows it: two decimals, or "∞" for identical planes.
std::string shownPsnr(double psnr);

} // namespace velarion
