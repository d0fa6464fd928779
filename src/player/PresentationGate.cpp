#include "PresentationGate.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velarion {

namespace {

// How long players wait for one that has just started.
constexpr std::chrono::milliseconds kStartPatience{400};
// And for one at its last frame, which may go round: the end, the rewind and
// its first frame take longer on a busy machine.
constexpr std::chrono::milliseconds kEndPatience{1000};

} // namespace

class PresentationGate::Member {
public:
    explicit Member(std::function<void()> publish) : publish(std::move(publish)) {}

    const std::function<void()> publish;
    bool active = false;
    bool waiting = false;
    std::int64_t origin = 0; // µs on the clock of frame 0
    std::int64_t frame = 0;  // of the waiting picture
    std::int64_t next = 0;   // the frame due next
    FrameClock clock;
    std::int64_t last = -1; // of the medium
    std::uint64_t published = 0;
    // Its own clock's time of a frame less the frame's time on the clock.
    std::int64_t skew = 0;
    bool skewKnown = false;
    bool leftOut = false; // its waiting picture went with a late member's
};

std::shared_ptr<PresentationGate::Member> PresentationGate::join(std::function<void()> publish) {
    auto* member = new Member(std::move(publish));
    {
        std::lock_guard lock(mutex_);
        members_.push_back(member);
    }
    return {member, [gate = shared_from_this()](Member* m) { gate->leave(m); }};
}

void PresentationGate::leave(Member* member) {
    std::lock_guard lock(mutex_);
    std::erase(members_, member);
    const bool active = member->active;
    delete member;
    if (active)
        advance(false); // those who waited for it may go on
    changed_.notify_all();
}

std::int64_t PresentationGate::timeOf(const Member& member, std::int64_t frame) const {
    return member.origin + member.clock.offsetUs(frame);
}

void PresentationGate::setActive(Member& member, bool active, std::int64_t shown,
                                 const FrameClock& clock, std::int64_t last) {
    std::lock_guard lock(mutex_);
    const bool was = member.active;
    member.active = active;
    member.clock = clock;
    member.last = last;
    if (!active)
        member.waiting = false;
    if (active && !was) {
        member.origin = now_ - clock.offsetUs(shown);
        member.next = shown + 1;
        member.skewKnown = false;
        starting_ = Clock::now() + kStartPatience;
    }
    if (was)
        advance(false);
    changed_.notify_all();
}

void PresentationGate::rejoin(Member& member, std::int64_t next, const FrameClock& clock) {
    std::lock_guard lock(mutex_);
    // The round that ends took its time up to its last frame's end, even when
    // mpv never handed that frame out: the next round begins then, or on the
    // next tick for a player that was not on the clock.
    const std::int64_t begins = member.active && member.last >= 0 ? timeOf(member, member.last + 1)
                                                                  : now_ + clock.periodUs();
    member.active = true;
    member.waiting = false;
    member.clock = clock;
    member.origin = begins - clock.offsetUs(next);
    member.next = next;
    member.skewKnown = false;
    starting_ = Clock::now() + kEndPatience;
    advance(false);
    changed_.notify_all();
}

void PresentationGate::shift(Member& member, std::int64_t frames, std::int64_t next) {
    std::lock_guard lock(mutex_);
    if (!member.active)
        return;
    // The frame it lands on (next - 1) is due when the one it left would have been.
    const std::int64_t to = next - 1;
    member.origin += member.clock.offsetUs(to - frames) - member.clock.offsetUs(to);
    member.next = next;
    member.waiting = false; // a picture of before the seek never goes up
    member.skewKnown = false;
    starting_ = Clock::now() + kStartPatience;
    advance(false);
    changed_.notify_all();
}

void PresentationGate::publish(Member& member) {
    member.waiting = false;
    member.next = member.frame + 1;
    ++member.published;
    if (member.frame == member.last)
        starting_ = Clock::now() + kEndPatience;
    member.publish();
}

std::int64_t PresentationGate::dueTime(const Member& member) const {
    return timeOf(member, member.waiting ? member.frame : member.next);
}

void PresentationGate::advance(bool force) {
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // While frozen nothing goes up; the freeze's end comes back here.
    if (frozen_ == 0)
        leaveOutPassed();
    for (; frozen_ == 0; force = false) {
        // The next time on the clock: the earliest frame due of any member;
        // forced, the late ones are passed by.
        std::int64_t next = kNever;
        for (const Member* m : members_)
            if (m->active && (!force || dueTime(*m) > now_))
                next = std::min(next, dueTime(*m));
        if (next == kNever)
            return;
        bool any = false;
        for (const Member* m : members_) {
            if (!m->active || dueTime(*m) > next)
                continue;
            if (!m->waiting && !force)
                return;
            any = any || m->waiting;
        }
        // Forced, the time passes even when nobody is due then (one ahead).
        if (!any && !force)
            return;
        now_ = std::max(now_, next);
        for (Member* m : members_)
            if (m->active && m->waiting && timeOf(*m, m->frame) <= now_)
                publish(*m);
        changed_.notify_all();
    }
}

PresentationGate::Outcome PresentationGate::present(Member& member, std::int64_t frame,
                                                    Clock::time_point deadline,
                                                    std::int64_t shownAt) {
    std::unique_lock lock(mutex_);
    if (!member.active)
        return Outcome::Stopped;
    member.frame = frame;
    member.skew = shownAt - timeOf(member, frame);
    member.skewKnown = true;
    if (timeOf(member, frame) > passedFrom_ && timeOf(member, frame) <= passedTo_) {
        // Its tick was left out with a late member's frame.
        member.next = frame + 1;
        return Outcome::LeftOut;
    }
    if (timeOf(member, frame) <= now_) {
        // Behind the others: what it has goes up at once, to catch up.
        changed_.wait(lock, [&] { return frozen_ == 0 || !member.active; });
        if (!member.active)
            return Outcome::Stopped;
        publish(member);
        changed_.notify_all();
        return Outcome::Shown;
    }
    member.waiting = true;
    member.leftOut = false;
    const std::uint64_t published = member.published;
    advance(false);
    while (member.published == published) {
        if (!member.waiting)
            return std::exchange(member.leftOut, false) ? Outcome::LeftOut : Outcome::Stopped;
        const Clock::time_point until = std::max(deadline, starting_);
        if (changed_.wait_until(lock, until) == std::cv_status::timeout &&
            member.published == published && member.waiting) {
            // The others are late: the clock goes on without them.
            advance(true);
            // One ahead: its time comes next.
            deadline += std::chrono::microseconds(member.clock.periodUs());
        }
    }
    return Outcome::Shown;
}

void PresentationGate::pass(Member& member, std::int64_t frame) {
    std::lock_guard lock(mutex_);
    if (!member.active || frame < member.next)
        return;
    member.next = frame + 1;
    // Frozen, the clock stands: a pause for all reads every player's frame
    // from it. The tick is left out once the freeze is over.
    passing_ = std::max(passing_, timeOf(member, frame));
    if (frozen_ == 0)
        advance(false);
    changed_.notify_all();
}

void PresentationGate::leaveOutPassed() {
    if (passing_ <= now_)
        return;
    for (Member* m : members_) {
        if (m->active && m->waiting && timeOf(*m, m->frame) <= passing_) {
            m->waiting = false;
            m->leftOut = true;
            m->next = m->frame + 1;
        }
    }
    passedFrom_ = now_;
    passedTo_ = passing_;
    now_ = passing_;
}

std::int64_t PresentationGate::lag(const Member& member) {
    std::lock_guard lock(mutex_);
    if (!member.active || !member.skewKnown)
        return 0;
    std::int64_t earliest = member.skew;
    for (const Member* m : members_)
        if (m->active && m->skewKnown)
            earliest = std::min(earliest, m->skew);
    return member.skew - earliest;
}

std::int64_t PresentationGate::due(const Member& member) {
    std::lock_guard lock(mutex_);
    if (!member.active)
        return -1;
    return member.clock.frameAtOffsetUs(now_ - member.origin);
}

PresentationGate::Freeze::Freeze(PresentationGate& gate) : gate_(gate) {
    std::lock_guard lock(gate_.mutex_);
    ++gate_.frozen_;
}

PresentationGate::Freeze::~Freeze() {
    std::unique_lock lock(gate_.mutex_);
    if (--gate_.frozen_ == 0)
        gate_.advance(false);
    gate_.changed_.notify_all();
}

} // namespace velarion
