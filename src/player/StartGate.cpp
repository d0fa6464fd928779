#include "StartGate.h"

#include <algorithm>

namespace velarion {

namespace {

// Longer than any exact seek measured here (1080p: up to 260 ms).
constexpr int kFallbackMs = 1000;

} // namespace

StartGate::StartGate() {
    fallback_.setSingleShot(true);
    fallback_.setInterval(kFallbackMs);
    QObject::connect(&fallback_, &QTimer::timeout, [this] { releaseAll(); });
}

void StartGate::hold(const void* member, std::function<bool()> landed,
                     std::function<void()> start) {
    cancel(member);
    if (held_.empty())
        fallback_.start();
    held_.push_back({member, std::move(landed), std::move(start)});
}

void StartGate::cancel(const void* member) {
    std::erase_if(held_, [member](const Held& h) { return h.member == member; });
    if (held_.empty())
        fallback_.stop();
}

void StartGate::check() {
    if (!held_.empty() &&
        std::all_of(held_.begin(), held_.end(), [](const Held& h) { return h.landed(); }))
        releaseAll();
}

void StartGate::releaseAll() {
    fallback_.stop();
    // Taken first: a start may hold or cancel again.
    std::vector<Held> starting;
    starting.swap(held_);
    for (const Held& h : starting)
        h.start();
}

} // namespace velarion
