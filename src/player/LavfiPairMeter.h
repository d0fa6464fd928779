#pragma once
// The pair meter on FFmpeg: both files decoded on decoders of their own, the
// frames fed pairwise into one filter graph with FFmpeg's psnr and ssim
// filters (the right scaled to the left's size, bicubic, where they differ),
// whose stats files give the numbers as FFmpeg's command prints them.

#include "PairMeter.h"

namespace velarion {

class LavfiPairMeter final : public PairMeter {
public:
    PairMeasurement measure(const PairRequest& request, const std::atomic<bool>& cancelled,
                            const MeasureProgress& progress) override;
};

} // namespace velarion
