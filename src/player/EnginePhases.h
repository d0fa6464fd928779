#pragma once
// The phases of MpvEngine and of its MpvRenderer, one per concern, and the
// only ways from one to the next. An event that does not apply in a phase
// leaves it as it is.

#include <cstdint>

namespace velarion {

// A seek on its way to libmpv and back.
enum class SeekPhase : std::uint8_t {
    Idle,
    Deferred,  // shown from the picture cache; libmpv is asked once the steps pause
    Requested, // sent, libmpv has not taken it yet
    Accepted,  // taken, not begun: a restart until then ends an earlier seek
    Begun,     // under way: each restart is checked until one lands on the frame
};
enum class SeekEvent : std::uint8_t {
    Defer,
    Request,
    Accept, // libmpv's reply
    Begin,  // libmpv's seek event
    Land,   // on the frame, or nothing more to try
    Reset,  // an open or a close
};
SeekPhase next(SeekPhase phase, SeekEvent event);

// The end of the medium while playing.
enum class EndPhase : std::uint8_t {
    Before,
    LastFrameDue, // mpv is at its end while its last frame still waits to go up
    Deciding,     // reported as stopped: the window decides whether to go round
    LeftDeciding, // the window went round (or seeked) while deciding
    AtEnd,        // played to the end and stopped there
};
enum class EndEvent : std::uint8_t {
    FileEnded, // mpv's end of file, before the last frame is up
    Reach,
    Decide, // the stop has been reported
    Leave,  // a seek
    Reset,  // an open or a close
};
EndPhase next(EndPhase phase, EndEvent event);

// A start held back in the window's StartGate.
enum class StartPhase : std::uint8_t {
    Free,
    Held,        // until the seek (or the first frame after going round) is there
    HeldOnClock, // halted for a seek while playing, keeping its place on the clock
};
enum class StartEvent : std::uint8_t {
    Hold,
    SeekOnClock,
    Release, // the gate lets the start go
    Cancel,
};
StartPhase next(StartPhase phase, StartEvent event);

// Going round at the end: the first frame rejoins the window's clock on the
// next tick, and the player keeps its place from then until its start goes
// (the others would go on alone).
enum class RejoinPhase : std::uint8_t {
    None,
    FrameDue,        // the first frame is not up yet
    StartDue,        // it is up; the start is still held
    FrameDueStarted, // the start went before the first frame was up
};
enum class RejoinEvent : std::uint8_t {
    GoRound,
    FrameUp,
    Start,
    Leave, // a seek, or the start cancelled
};
RejoinPhase next(RejoinPhase phase, RejoinEvent event);

// Whether the renderer's newest picture may go up.
enum class PicturePhase : std::uint8_t {
    Hidden,     // cleared: mpv still hands out frames of the file before
    Live,       // each new picture goes up (at its time, while timed)
    Held,       // the picture on the screen stays (a pause seeking back to it)
    HeldCached, // a picture from the cache stays until libmpv has landed there
};
enum class PictureEvent : std::uint8_t {
    Clear,
    Reveal,
    Hold, // nothing is up to hold while hidden
    Release,
    ShowCached,
    EndCached, // a seek elsewhere
};
PicturePhase next(PicturePhase phase, PictureEvent event);

} // namespace velarion
