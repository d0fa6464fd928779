#pragma once
// Numbers the frames of a player that mpv thins out when it cannot keep up:
// it drops frames at the output when they are late, and a few at a time at
// the decoder, and hands out the rest, so a frame's number follows from its
// display time. A display time more than one frame period after the last
// one's is a gap, but only for a player that is behind: the clock that those
// times follow also jumps when the sound starts or stalls, with every frame
// handed out. Behind means the frame comes after its time; a small gap also
// counts within a second of being behind or of mpv's word that it dropped
// frames, which comes from another thread a few frames before or after.

#include <cstdint>
#include <optional>

namespace velarion {

class DroppedFrames {
public:
    // After an open, a seek, a pause or a rewind: there is no last frame to
    // measure from, and what was dropped before does not count.
    void restart();
    // mpv says it dropped frames.
    void dropped();
    // How many frames were dropped right before the frame shown at displayUs
    // and handed out at handedUs (µs, one clock), frames being periodUs apart.
    std::int64_t before(std::int64_t displayUs, std::int64_t handedUs, std::int64_t periodUs);

private:
    std::optional<std::int64_t> last_;     // display time of the last frame
    std::optional<std::int64_t> behindAt_; // display time when last behind
    std::int64_t pending_ = 0;             // frames of a small gap not yet explained
    std::int64_t pendingAt_ = 0;           // its display time
    bool told_ = false;                    // a word of a drop since the last frame
};

} // namespace velarion
