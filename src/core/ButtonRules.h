#pragma once
// Which transport commands are enabled, and the seek bar's range with the
// total-frame labels.

#include "WindowState.h"

#include <cstdint>
#include <string>

namespace velarion {

struct TransportEnable {
    bool play = false;
    bool pause = false;
    bool stop = false;
    bool frame = false; // frame back/forward, rewind, fast forward
    // Target windows that are present but not open: their frame and
    // frame-rate labels read "0".
    bool zeroLabels[kWindowCount] = {};
};

TransportEnable ButtonRedrawRule(int target, const bool present[kWindowCount],
                                 const int32_t opened[kWindowCount],
                                 const Playback playState[kWindowCount]);

struct SeekRange {
    int32_t max = 1;
    bool setLabel[kWindowCount] = {}; // present windows only
    std::string maxLabel[kWindowCount];
};

SeekRange SeekMaxRule(const bool present[kWindowCount], const int32_t opened[kWindowCount],
                      const double mediaLength[kWindowCount]);

// General decimal form with up to 15 significant digits; whole numbers
// without a decimal point.
std::string FormatGeneral(double value);

} // namespace velarion
