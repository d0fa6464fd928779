/*
 * Boils a measurement's frames down to mean and lowest PSNR and SSIM in one pass, and formats a
 * PSNR for display.
 */
#include "MetricsSummary.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace velarion {

MetricsSummary summarize(const std::vector<FrameMetrics>& frames) {
    MetricsSummary s;
    s.minPsnr = std::numeric_limits<double>::infinity();
    s.minSsim = std::numeric_limits<double>::infinity();
    s.minPsnrFrame = frames.front().leftFrame;
    // Averaging decibels would let one identical frame make the mean infinite.
    double error = 0;
    double ssim = 0;
    for (const FrameMetrics& f : frames) {
        // Decibels back to a relative squared error: 20 and 40 dB give 0.01 and 0.0001, whose mean
        // 0.00505 is about 22.97 dB, not 30. An infinite PSNR adds 0.
        error += std::pow(10.0, -f.psnrAvg / 10.0);
        ssim += f.ssimAll;
        // Strict, so the earliest of equally low frames is named.
        if (f.psnrAvg < s.minPsnr) {
            s.minPsnr = f.psnrAvg;
            s.minPsnrFrame = f.leftFrame;
        }
        s.minSsim = std::min(s.minSsim, f.ssimAll);
    }
    const auto count = static_cast<double>(frames.size());
    s.meanPsnr =
        error > 0 ? -10.0 * std::log10(error / count) : std::numeric_limits<double>::infinity();
    s.meanSsim = ssim / count;
    return s;
}

std::string shownPsnr(double psnr) {
    if (std::isinf(psnr))
        return "∞";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", kPsnrDecimals, psnr);
    return text;
}

} // namespace velarion
