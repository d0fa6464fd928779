#pragma once
// Which frames a window's picture cache keeps around the position, and which
// to decode next. Decoding only goes forward from a seek, and a seek costs a
// decode from the key frame, so frames behind the position come in chunks,
// nearest chunk first; frames ahead come in one run that can go on later
// without a new seek. After a seek or a pause, the few frames on either side
// come first, in one run.

#include <cstdint>
#include <functional>

namespace velarion {

enum class StepDirection { None, Back, Forward };

// Inclusive; empty when last < first.
struct FrameRange {
    std::int64_t first = 0;
    std::int64_t last = -1;

    bool empty() const { return last < first; }
    std::int64_t size() const { return empty() ? 0 : last - first + 1; }
    bool contains(std::int64_t frame) const { return frame >= first && frame <= last; }
    bool operator==(const FrameRange&) const = default;
};

// capacity frames around position within a medium of frames frames, nearly
// all on the side of travel, half each way without one.
FrameRange cacheWindow(std::int64_t position, StepDirection direction, std::int64_t capacity,
                       std::int64_t frames);

// The next frames to decode, or an empty range. While steps keep coming
// (travelling), a short gap at the far end waits until the window has slid
// far enough to make a seek worth it. decoderNext is the frame the decoder
// gives next without a seek (-1: it must seek).
FrameRange nextRun(std::int64_t position, StepDirection direction, bool travelling,
                   FrameRange window, const std::function<bool(std::int64_t)>& cached,
                   std::int64_t decoderNext);

} // namespace velarion
