#pragma once
// The players of one window play on one clock. Each frame of a playing
// player has its time on the window's clock; a frame goes up when the clock
// reaches it, and the clock moves on to the next frame time of all players
// only when every player due then has its picture, so that no paint shows
// one on its next frame and another not yet, and players of different rates
// each show the frame whose time is current. A player joins at its own frame,
// so its start delay stays what it was. A player that is late holds the
// others back for one frame period at most; they go on without it, and it
// catches up by showing what it has at once until it is on time again. One
// ahead of the clock waits for it.

#include "FrameTiming.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace velarion {

class PresentationGate : public std::enable_shared_from_this<PresentationGate> {
public:
    class Member;
    using Clock = std::chrono::steady_clock;

    // Any thread; the gate is made with std::make_shared. publish puts the
    // member's waiting picture up; it runs on whichever thread completes the
    // tick, never while frozen. The member leaves the gate when the last
    // reference to it goes, and keeps the gate alive until then.
    std::shared_ptr<Member> join(std::function<void()> publish);

    // While a member plays (active), its pictures wait for the tick. shown is
    // the frame it shows as it starts, clock its frames' times; with its last
    // frame up, the others wait for it as for a start, for it ends or goes
    // round.
    void setActive(Member& member, bool active, std::int64_t shown, const FrameClock& clock,
                   std::int64_t last);
    // A member that rewinds (a loop) plays on with next as its last frame
    // ends, as if the rewind took no time; the others wait for it as for a
    // start.
    void rejoin(Member& member, std::int64_t next, const FrameClock& clock);
    // A member that seeks while it plays moves on the clock by frames (a step
    // forward: one frame further ahead of the others than before), and owes
    // next; the others wait for it as for a start.
    void shift(Member& member, std::int64_t frames, std::int64_t next);

    enum class Outcome {
        Shown,   // the picture went up
        LeftOut, // with a late member's frame (pass): it never goes up
        Stopped, // the member stopped playing meanwhile: it does not go up here
    };
    // Render thread: the picture of frame waits for its tick, or until the
    // deadline, then goes up. Just after a member starts,
    // the others wait longer for it: its sound may take a while to start.
    // shownAt is when the player's own clock means the frame to be seen (µs,
    // on a clock common to all players): how far apart the players' clocks
    // run follows from it.
    Outcome present(Member& member, std::int64_t frame, Clock::time_point deadline,
                    std::int64_t shownAt);

    // Render thread: a late member leaves frame out. The others leave out
    // what would have gone up with it, so that all of them keep showing the
    // frames before it until the next tick: the late one catches up on its
    // own clock and the window stays on one set.
    void pass(Member& member, std::int64_t frame);

    // Any thread: how far behind the earliest of the active members this
    // member's own clock runs (µs; 0 when unknown or alone). A player nudges
    // its speed by it, so that no one has to wait for another's pictures and
    // every player's sound stays with its picture.
    std::int64_t lag(const Member& member);

    // Any thread: the frame of an active member whose time is current on the
    // clock (a late one shows an earlier one), or -1 when it is not playing.
    std::int64_t due(const Member& member);

    // While one lives, no picture goes up: a paint of the whole window reads
    // one set.
    class Freeze {
    public:
        explicit Freeze(PresentationGate& gate);
        ~Freeze();
        Freeze(const Freeze&) = delete;
        Freeze& operator=(const Freeze&) = delete;

    private:
        PresentationGate& gate_;
    };

private:
    void leave(Member* member);
    // Moves the clock on to the next frame time of the active members and
    // puts up whoever is due then, for as long as every member due has its
    // picture (or when forced, for a late one), unless frozen. Never waits.
    void advance(bool force);
    void publish(Member& member);
    // The waiting pictures of a tick a late member left out never go up, and
    // the clock moves past it.
    void leaveOutPassed();
    std::int64_t timeOf(const Member& member, std::int64_t frame) const;
    // The time of the member's waiting picture, or of the frame it owes.
    std::int64_t dueTime(const Member& member) const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Member*> members_;
    std::int64_t now_ = 0; // µs on the window's clock: the last time put up
    // A late member's frame left out (pass) is its tick's, up to this time.
    std::int64_t passing_ = 0;
    // The times after the one and up to the other were left out.
    std::int64_t passedFrom_ = 0;
    std::int64_t passedTo_ = 0;
    Clock::time_point starting_; // until then, nobody goes on alone
    int frozen_ = 0;
};

} // namespace velarion
