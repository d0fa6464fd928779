#pragma once
// The frames of a measurement that matter most: the lowest PSNR (the
// planes' average) first, then the next lowest that is far enough from
// every one before it, so that one bad stretch does not fill the list.

#include "FrameMetrics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velarion {

// Indices into frames, the worst first; each at least apart frames (of the
// left window) from every worse one listed. Frames without a PSNR come last.
std::vector<std::size_t> worstFrames(const std::vector<FrameMetrics>& frames, std::int64_t apart);

} // namespace velarion
