#pragma once
// A measurement of a pair of windows: which frames of which files are
// compared, and what came of it.

#include "FrameMetrics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velarion {

struct PairRequest {
    // Local paths, as bytes.
    std::string left;
    std::string right;
    // The frame of each that is compared first: the windows' alignment.
    std::int64_t leftFirst = 0;
    std::int64_t rightFirst = 0;
    // Threads for the decoders and the filters together; 0: all cores but one.
    int threads = 0;
};

// The whole overlap of two windows that stand offset frames apart (the
// right's position less the left's): the right's frame is the left's plus
// the offset, from the first frame both have.
inline PairRequest overlapAt(std::string left, std::string right, std::int64_t offset) {
    return {std::move(left), std::move(right), offset < 0 ? -offset : 0, offset > 0 ? offset : 0,
            0};
}

enum class MeasureEnd {
    Complete,  // every frame of the overlap
    CutShort,  // a file is damaged or cut off: the frames up to there
    Cancelled, // the frames measured until then
    Failed,    // nothing measured
};

struct PairMeasurement {
    MeasureEnd end = MeasureEnd::Failed;
    std::vector<FrameMetrics> frames;
    // The right was scaled to the left's size (bicubic) before comparing.
    bool scaled = false;
    // Why it failed or stopped short, for the user; empty when complete.
    std::string problem;
};

// measured frames so far, of expected (0 while unknown).
using MeasureProgress = std::function<void(std::int64_t measured, std::int64_t expected)>;

} // namespace velarion
