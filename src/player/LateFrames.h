#pragma once
// What a player that cannot keep up with its clock leaves out, so that it
// stays with the window's other players instead of falling behind them.
// At the output: a frame handed out so late that, rendered, it would go up
// more than half a period after its time is not rendered, as its successor
// is on its way; but none is left out once 100 ms have passed since the last
// render began, as with mpv's own output drops, so that a player far behind
// still moves. At the decoder:
// once the pictures have gone up two periods late for a second all the same
// (the decoder cannot keep up), mpv drops at its decoder and output too,
// until nothing has been dropped for 3 s: mpv drops whatever is a period
// late, as a 4K player on a busy machine often is.

#include <cstdint>
#include <optional>

namespace velarion {

// Render thread; times in µs on one clock.
class OutputDrops {
public:
    // After a seek, a pause or an open: nothing went up yet.
    void restart();
    // Whether to leave out the frame due at dueUs, handed out at nowUs, its
    // frames being periodUs apart.
    bool leaveOut(std::int64_t dueUs, std::int64_t nowUs, std::int64_t periodUs);
    // A frame was rendered from startUs to endUs, to go up.
    void rendered(std::int64_t startUs, std::int64_t endUs);

private:
    std::int64_t renderUs_ = 0; // how long renders have taken lately
    std::optional<std::int64_t> lastRendered_;
};

// Main thread.
class DecoderDrops {
public:
    // On each new picture, at nowUs: how late it went up, how many frames the
    // output has left out and mpv has dropped so far (counts that only grow).
    // Returns whether mpv should drop at its decoder.
    bool update(std::int64_t nowUs, std::int64_t delayUs, std::int64_t periodUs,
                std::int64_t droppedSoFar);
    // After a pause: the player starts afresh, without decoder drops.
    void restart();

private:
    bool dropping_ = false;
    std::int64_t dropped_ = 0; // as last seen
    std::optional<std::int64_t> behindSince_;
    std::optional<std::int64_t> lastDrop_;
};

} // namespace velarion
