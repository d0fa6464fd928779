// Every phase of each of the engine's concerns under every event.

#include "EnginePhases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

namespace velarion::test {
namespace {

// rows[phase][event]: the phase that follows.
template <typename Phase, typename Event, std::size_t Phases, std::size_t Events>
void expectTable(const std::array<Phase, Phases>& phases, const std::array<Event, Events>& events,
                 const std::array<std::array<Phase, Events>, Phases>& rows) {
    // A wrong cell does not stop the loop, so one run lists them all by the enum values of phase
    // and event. The caller gives the sizes: an entry too many does not compile, but missing ones
    // are value-initialised and compared as if written, so a new phase or event needs new counts,
    // list entries and cells together.
    for (std::size_t p = 0; p < Phases; ++p)
        for (std::size_t e = 0; e < Events; ++e)
            EXPECT_EQ(next(phases[p], events[e]), rows[p][e])
                << "phase " << static_cast<int>(phases[p]) << ", event "
                << static_cast<int>(events[e]);
}

// Begin counts only once the request is accepted: from Requested it leaves Requested, from
// Accepted it gives Begun. A new Defer or Request takes over from any phase, and Land or Reset
// ends any.
TEST(EnginePhasesTest, Seek) {
    using P = SeekPhase;
    using E = SeekEvent;
    expectTable<P, E, 5, 6>(
        {P::Idle, P::Deferred, P::Requested, P::Accepted, P::Begun},
        {E::Defer, E::Request, E::Accept, E::Begin, E::Land, E::Reset},
        {{
            {P::Deferred, P::Requested, P::Idle, P::Idle, P::Idle, P::Idle},
            {P::Deferred, P::Requested, P::Deferred, P::Deferred, P::Idle, P::Idle},
            {P::Deferred, P::Requested, P::Accepted, P::Requested, P::Idle, P::Idle},
            {P::Deferred, P::Requested, P::Accepted, P::Begun, P::Idle, P::Idle},
            {P::Deferred, P::Requested, P::Begun, P::Begun, P::Idle, P::Idle},
        }});
}

// A Leave while Deciding is remembered until the decision: FileEnded, Reach, Leave, Decide goes
// LastFrameDue, Deciding, LeftDeciding, Before, where without the Leave it would finish AtEnd.
TEST(EnginePhasesTest, End) {
    using P = EndPhase;
    using E = EndEvent;
    expectTable<P, E, 5, 5>(
        {P::Before, P::LastFrameDue, P::Deciding, P::LeftDeciding, P::AtEnd},
        {E::FileEnded, E::Reach, E::Decide, E::Leave, E::Reset},
        {{
            {P::LastFrameDue, P::Deciding, P::Before, P::Before, P::Before},
            {P::LastFrameDue, P::Deciding, P::LastFrameDue, P::Before, P::Before},
            {P::Deciding, P::Deciding, P::AtEnd, P::LeftDeciding, P::Before},
            {P::LeftDeciding, P::LeftDeciding, P::Before, P::LeftDeciding, P::Before},
            {P::AtEnd, P::AtEnd, P::AtEnd, P::Before, P::Before},
        }});
}

// Hold never weakens HeldOnClock back to Held, so the order of Hold and SeekOnClock does not
// matter.
TEST(EnginePhasesTest, Start) {
    using P = StartPhase;
    using E = StartEvent;
    expectTable<P, E, 3, 4>({P::Free, P::Held, P::HeldOnClock},
                            {E::Hold, E::SeekOnClock, E::Release, E::Cancel},
                            {{
                                {P::Held, P::HeldOnClock, P::Free, P::Free},
                                {P::Held, P::HeldOnClock, P::Free, P::Free},
                                {P::HeldOnClock, P::HeldOnClock, P::Free, P::Free},
                            }});
}

// After GoRound both FrameUp and Start must come, in either order, before the phase is None again;
// another GoRound in between makes both due anew.
TEST(EnginePhasesTest, Rejoin) {
    using P = RejoinPhase;
    using E = RejoinEvent;
    expectTable<P, E, 4, 4>({P::None, P::FrameDue, P::StartDue, P::FrameDueStarted},
                            {E::GoRound, E::FrameUp, E::Start, E::Leave},
                            {{
                                {P::FrameDue, P::None, P::None, P::None},
                                {P::FrameDue, P::StartDue, P::FrameDueStarted, P::None},
                                {P::FrameDue, P::StartDue, P::None, P::None},
                                {P::FrameDue, P::None, P::FrameDueStarted, P::None},
                            }});
}

// Only Reveal leaves Hidden, so a Hold or ShowCached there has no effect. EndCached goes to Live
// even if the picture was Held before ShowCached.
TEST(EnginePhasesTest, Picture) {
    using P = PicturePhase;
    using E = PictureEvent;
    expectTable<P, E, 4, 6>(
        {P::Hidden, P::Live, P::Held, P::HeldCached},
        {E::Clear, E::Reveal, E::Hold, E::Release, E::ShowCached, E::EndCached},
        {{
            {P::Hidden, P::Live, P::Hidden, P::Hidden, P::Hidden, P::Hidden},
            {P::Hidden, P::Live, P::Held, P::Live, P::HeldCached, P::Live},
            {P::Hidden, P::Held, P::Held, P::Live, P::HeldCached, P::Held},
            {P::Hidden, P::HeldCached, P::HeldCached, P::Live, P::HeldCached, P::Live},
        }});
}

} // namespace
} // namespace velarion::test
