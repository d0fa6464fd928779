/*
 * Derives the enabled transport commands and the seek bar's range from per-window state arrays,
 * without touching a widget. Both rules skip absent windows and merge the others into one result:
 * the commands of the targeted windows are united, while the bar reaches as far as the longest
 * open window needs, targeted or not.
 */
#include "ButtonRules.h"

#include "Geometry.h"

#include <algorithm>
#include <charconv>

namespace velarion {

TransportEnable ButtonRedrawRule(int target, const bool present[kWindowCount],
                                 const int32_t opened[kWindowCount],
                                 const Playback playState[kWindowCount]) {
    TransportEnable e;
    for (int i = 0; i < kWindowCount; ++i) {
        if (!present[i] || (target != i && target != kAllWindows)) {
            continue;
        }
        if (opened[i] != 1) {
            e.zeroLabels[i] = true;
            continue;
        }
        e.frame = true;
        // Flags are only ever set here, so a playing and a paused window targeted together enable
        // play, pause and stop.
        switch (playState[i]) {
        case Playback::Stopped:
            e.play = true;
            e.stop = true; // back to frame 0
            break;
        case Playback::Paused:
            e.play = true;
            e.stop = true;
            break;
        case Playback::Playing:
            e.pause = true;
            e.stop = true;
            break;
        default:
            break;
        }
    }
    return e;
}

SeekRange SeekMaxRule(const bool present[kWindowCount], const int32_t opened[kWindowCount],
                      const double mediaLength[kWindowCount]) {
    SeekRange range;
    // Starting at 1 keeps the range from being empty when nothing is open. The clamp to 0 below
    // comes before the cast because -1 as uint32_t would be 4294967295 and win.
    uint32_t v = 1;
    for (int i = 0; i < kWindowCount; ++i) {
        if (!present[i]) {
            continue;
        }
        range.setLabel[i] = true;
        if (opened[i] == 1) {
            // The bar's end is the last frame.
            v = Larger(v, static_cast<uint32_t>(std::max(WholeFrame(mediaLength[i]) - 1, 0)));
            range.maxLabel[i] = FormatGeneral(mediaLength[i]);
        } else {
            range.maxLabel[i] = "0";
        }
    }
    range.max = static_cast<int32_t>(v);
    return range;
}

std::string FormatGeneral(double value) {
    // to_chars, unlike printf, ignores LC_NUMERIC: the point stays a point.
    char text[32];
    // Sign, 15 digits, point and exponent fit in 32 characters. to_chars writes no terminator, so
    // the string is cut at result.ptr.
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

} // namespace velarion
