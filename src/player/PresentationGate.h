#pragma once
// The players of one window play on one clock. The players of one frame rate
// that play advance together in ticks: each tick, every one of them puts up
// its next frame at once, so that no paint shows one on its next frame and
// another not yet. A player joins at its own frame, on the current tick, so
// its start delay stays what it was. A player that is late holds the others
// back for one frame period at most; they go on without it, and it catches up
// by showing what it has at once until it is on the tick again. One ahead of
// the tick waits for it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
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
    // the frame it shows as it starts; period tells which members play at the
    // same rate (µs per frame); with its last frame up, the others wait for it
    // as for a start, for it ends or goes round.
    void setActive(Member& member, bool active, std::int64_t shown,
                   std::chrono::microseconds period, std::int64_t last);
    // A member that rewinds (a loop) plays on with next on the tick after the
    // current one, as if the rewind took no time; the others wait for it as
    // for a start.
    void rejoin(Member& member, std::int64_t next, std::chrono::microseconds period);

    // Render thread: the picture of frame waits for its tick, or until the
    // deadline, then goes up. Returns false when the member stopped playing
    // meanwhile and the picture must not go up. Just after a member starts,
    // the others wait longer for it: its sound may take a while to start.
    bool present(Member& member, std::int64_t frame, Clock::time_point deadline);

    // Any thread: the frame an active member shows on the current tick (a
    // late one is behind it), or -1 when it is not playing.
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
    struct Rate {
        std::chrono::microseconds period;
        std::int64_t tick = 0;      // the last tick put up
        Clock::time_point starting; // until then, nobody goes on alone
    };

    void leave(Member* member);
    Rate& rateOf(std::chrono::microseconds period);
    // Puts up every waiting member of the rate whose frame is due, when all
    // of its active members are ready for the next tick (or when forced, for
    // a late one), unless frozen. Never waits.
    void advance(std::chrono::microseconds period, bool force);
    void publish(Member& member);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Member*> members_;
    std::deque<Rate> rates_; // stays put as it grows: waits keep references
    int frozen_ = 0;
};

} // namespace velarion
