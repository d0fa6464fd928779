/*
 * Transition functions for the engine's phases, one overload of next per phase type. They keep no
 * state: the caller passes its phase with an event and has to store the result. An event that
 * doesn't fit gives the phase back unchanged, as does a value outside the enumeration, through the
 * return after the switch.
 */
#include "EnginePhases.h"

namespace velarion {

SeekPhase next(SeekPhase phase, SeekEvent event) {
    switch (event) {
    case SeekEvent::Defer:
        return SeekPhase::Deferred;
    // A new request starts over even from Begun. A Begin of the seek before it then changes
    // nothing, as only Accepted moves on to Begun.
    case SeekEvent::Request:
        return SeekPhase::Requested;
    case SeekEvent::Accept:
        return phase == SeekPhase::Requested ? SeekPhase::Accepted : phase;
    case SeekEvent::Begin:
        return phase == SeekPhase::Accepted ? SeekPhase::Begun : phase;
    case SeekEvent::Land:
    case SeekEvent::Reset:
        return SeekPhase::Idle;
    }
    return phase;
}

EndPhase next(EndPhase phase, EndEvent event) {
    switch (event) {
    case EndEvent::FileEnded:
        return phase == EndPhase::Before ? EndPhase::LastFrameDue : phase;
    case EndEvent::Reach:
        return phase == EndPhase::Before || phase == EndPhase::LastFrameDue ? EndPhase::Deciding
                                                                            : phase;
    case EndEvent::Decide:
        switch (phase) {
        case EndPhase::Deciding:
            return EndPhase::AtEnd;
        case EndPhase::LeftDeciding:
            return EndPhase::Before;
        default:
            return phase;
        }
    // Leaving during the decision is remembered until Decide: Reach, Leave, Decide ends in Before,
    // while Reach, Decide ends in AtEnd.
    case EndEvent::Leave:
        return phase == EndPhase::Deciding || phase == EndPhase::LeftDeciding
                   ? EndPhase::LeftDeciding
                   : EndPhase::Before;
    case EndEvent::Reset:
        return EndPhase::Before;
    }
    return phase;
}

StartPhase next(StartPhase phase, StartEvent event) {
    switch (event) {
    // A plain hold does not replace HeldOnClock, whereas SeekOnClock replaces Held.
    case StartEvent::Hold:
        return phase == StartPhase::Free ? StartPhase::Held : phase;
    case StartEvent::SeekOnClock:
        return StartPhase::HeldOnClock;
    case StartEvent::Release:
    case StartEvent::Cancel:
        return StartPhase::Free;
    }
    return phase;
}

RejoinPhase next(RejoinPhase phase, RejoinEvent event) {
    switch (event) {
    case RejoinEvent::GoRound:
        return RejoinPhase::FrameDue;
    // The frame and the start may come in either order, and None needs both: FrameDue, StartDue,
    // None or FrameDue, FrameDueStarted, None.
    case RejoinEvent::FrameUp:
        switch (phase) {
        case RejoinPhase::FrameDue:
            return RejoinPhase::StartDue;
        case RejoinPhase::FrameDueStarted:
            return RejoinPhase::None;
        default:
            return phase;
        }
    case RejoinEvent::Start:
        switch (phase) {
        case RejoinPhase::FrameDue:
            return RejoinPhase::FrameDueStarted;
        case RejoinPhase::StartDue:
            return RejoinPhase::None;
        default:
            return phase;
        }
    case RejoinEvent::Leave:
        return RejoinPhase::None;
    }
    return phase;
}

PicturePhase next(PicturePhase phase, PictureEvent event) {
    switch (event) {
    case PictureEvent::Clear:
        return PicturePhase::Hidden;
    case PictureEvent::Reveal:
        return phase == PicturePhase::Hidden ? PicturePhase::Live : phase;
    case PictureEvent::Hold:
        return phase == PicturePhase::Live ? PicturePhase::Held : phase;
    // Neither Release nor ShowCached gets out of Hidden; that takes a Reveal.
    case PictureEvent::Release:
        return phase == PicturePhase::Hidden ? phase : PicturePhase::Live;
    case PictureEvent::ShowCached:
        return phase == PicturePhase::Hidden ? phase : PicturePhase::HeldCached;
    // Ends only the cached hold; a plain Held stays.
    case PictureEvent::EndCached:
        return phase == PicturePhase::HeldCached ? PicturePhase::Live : phase;
    }
    return phase;
}

} // namespace velarion
