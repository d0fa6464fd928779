#pragma once
// What a measurement of a pair of windows gives for one frame of their
// overlap: the frame of each window and FFmpeg's PSNR and SSIM of the two
// pictures, with the precision FFmpeg's stats files print them at.

#include <cstdint>

namespace velarion {

struct FrameMetrics {
    std::int64_t leftFrame = 0;
    std::int64_t rightFrame = 0;
    // Decibels, infinite for identical planes; two decimals.
    double psnrY = 0;
    double psnrU = 0;
    double psnrV = 0;
    // The planes' average weighted by their sizes, as the psnr filter weighs it.
    double psnrAvg = 0;
    // Six decimals.
    double ssimY = 0;
    double ssimAll = 0;
    bool operator==(const FrameMetrics&) const = default;
};

// The digits after the point that FFmpeg's stats files print.
inline constexpr int kPsnrDecimals = 2;
inline constexpr int kSsimDecimals = 6;

} // namespace velarion
