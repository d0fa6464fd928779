#pragma once
// Numbers the frames of a player after mpv has left some out: the output
// drops a frame whose time has passed, libmpv drops one that waited too long
// for the render thread, and a player that cannot keep up drops a few at a
// time at its decoder. mpv hands out the rest, so a frame's number follows
// from its display time: a display time more than one frame period after
// the last one's is a gap. Not every gap is a drop, though: the sound clock
// that those times follow jumps too, with every frame handed out. So a gap
// counts as far as mpv says it dropped frames (its word comes from another
// thread, a frame or two before or after the gap). While mpv drops on
// purpose (a player that cannot keep up; the decoder's own count misses
// some), a gap also counts when its frame comes after its time, and one no
// larger than what the decoder drops in a row when the player was behind in
// the last second. A gap or a word that nothing matches within a second is
// forgotten.

#include <cstdint>
#include <optional>

namespace velarion {

class DroppedFrames {
public:
    // After an open, a seek, a pause or a rewind: there is no last frame to
    // measure from, and what was dropped before does not count.
    void restart();
    // mpv says it dropped count more frames.
    void dropped(std::int64_t count);
    // Whether mpv drops frames on purpose (its framedrop).
    void setDroppingOnPurpose(bool on) { onPurpose_ = on; }
    // How many frames were dropped right before the frame shown at displayUs
    // and handed out at handedUs (µs, one clock), frames being periodUs apart.
    std::int64_t before(std::int64_t displayUs, std::int64_t handedUs, std::int64_t periodUs);

private:
    // Counts that expire a second of display time after they were last zero.
    struct Count {
        std::int64_t frames = 0;
        std::optional<std::int64_t> since;
        void add(std::int64_t n);
        std::int64_t take(std::int64_t most);
        void expire(std::int64_t nowUs);
    };

    std::optional<std::int64_t> last_;     // display time of the last frame
    std::optional<std::int64_t> behindAt_; // display time when last behind
    Count unexplained_;                    // frames of gaps that nothing has shown to be drops yet
    Count told_;                           // frames mpv says it dropped that no gap has shown yet
    Count untold_; // frames counted as dropped that mpv has not owned to yet
    bool onPurpose_ = false;
};

} // namespace velarion
