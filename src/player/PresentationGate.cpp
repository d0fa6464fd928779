#include "PresentationGate.h"

#include <algorithm>

namespace velarion {

namespace {

// How long players wait for one that has just started.
constexpr std::chrono::milliseconds kStartPatience{400};

} // namespace

class PresentationGate::Member {
public:
    explicit Member(std::function<void()> publish) : publish(std::move(publish)) {}

    const std::function<void()> publish;
    bool active = false;
    bool waiting = false;
    std::int64_t offset = 0; // frame - tick
    std::int64_t frame = 0;  // of the waiting picture
    std::chrono::microseconds period{0};
    std::int64_t last = -1; // of the medium
    std::uint64_t published = 0;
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
    const auto period = member->period;
    const bool active = member->active;
    delete member;
    if (active)
        advance(period, false); // those who waited for it may go on
    changed_.notify_all();
}

PresentationGate::Rate& PresentationGate::rateOf(std::chrono::microseconds period) {
    for (Rate& rate : rates_)
        if (rate.period == period)
            return rate;
    rates_.push_back({period, 0, {}});
    return rates_.back();
}

void PresentationGate::setActive(Member& member, bool active, std::int64_t shown,
                                 std::chrono::microseconds period, std::int64_t last) {
    std::lock_guard lock(mutex_);
    const bool was = member.active;
    const auto previous = member.period;
    member.active = active;
    member.period = period;
    member.last = last;
    if (!active)
        member.waiting = false;
    if (active && !was) {
        Rate& rate = rateOf(period);
        member.offset = shown - rate.tick;
        rate.starting = Clock::now() + kStartPatience;
    }
    if (was)
        advance(previous, false);
    changed_.notify_all();
}

void PresentationGate::rejoin(Member& member, std::int64_t next, std::chrono::microseconds period) {
    std::lock_guard lock(mutex_);
    const bool moved = member.active && member.period != period;
    const auto previous = member.period;
    Rate& rate = rateOf(period);
    member.active = true;
    member.waiting = false;
    member.period = period;
    member.offset = next - (rate.tick + 1);
    rate.starting = Clock::now() + kStartPatience;
    if (moved)
        advance(previous, false);
    changed_.notify_all();
}

void PresentationGate::publish(Member& member) {
    member.waiting = false;
    ++member.published;
    if (member.frame == member.last)
        rateOf(member.period).starting = Clock::now() + kStartPatience;
    member.publish();
}

void PresentationGate::advance(std::chrono::microseconds period, bool force) {
    Rate& rate = rateOf(period);
    // While frozen nothing goes up; the freeze's end comes back here.
    for (; frozen_ == 0; force = false) {
        const std::int64_t next = rate.tick + 1;
        bool any = false;
        for (const Member* m : members_) {
            if (!m->active || m->period != period)
                continue;
            const bool ready = m->waiting && m->frame - m->offset >= next;
            if (!ready && !force)
                return;
            any = any || ready;
        }
        // Forced, the tick passes even when nobody is due on it (one ahead).
        if (!any && !force)
            return;
        rate.tick = next;
        for (Member* m : members_)
            if (m->active && m->period == period && m->waiting && m->frame - m->offset == next)
                publish(*m);
        changed_.notify_all();
    }
}

bool PresentationGate::present(Member& member, std::int64_t frame, Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!member.active)
        return false;
    const std::int64_t tick = rateOf(member.period).tick;
    member.frame = frame;
    if (frame - member.offset <= tick) {
        // Behind the others: what it has goes up at once, to catch up.
        changed_.wait(lock, [&] { return frozen_ == 0 || !member.active; });
        if (!member.active)
            return false;
        publish(member);
        changed_.notify_all();
        return true;
    }
    member.waiting = true;
    const std::uint64_t published = member.published;
    advance(member.period, false);
    while (member.published == published) {
        if (!member.waiting)
            return false; // stopped playing meanwhile
        const Clock::time_point until = std::max(deadline, rateOf(member.period).starting);
        if (changed_.wait_until(lock, until) == std::cv_status::timeout &&
            member.published == published && member.waiting) {
            // The others are late: the tick goes up without them.
            advance(member.period, true);
            deadline += member.period; // one ahead: its tick comes next
        }
    }
    return true;
}

std::int64_t PresentationGate::due(const Member& member) {
    std::lock_guard lock(mutex_);
    return member.active ? member.offset + rateOf(member.period).tick : -1;
}

PresentationGate::Freeze::Freeze(PresentationGate& gate) : gate_(gate) {
    std::lock_guard lock(gate_.mutex_);
    ++gate_.frozen_;
}

PresentationGate::Freeze::~Freeze() {
    std::unique_lock lock(gate_.mutex_);
    if (--gate_.frozen_ == 0)
        for (const Rate& rate : gate_.rates_)
            gate_.advance(rate.period, false);
    gate_.changed_.notify_all();
}

} // namespace velarion
