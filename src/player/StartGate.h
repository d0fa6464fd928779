#pragma once
// Starts that wait for one another. A player asked to start while its seek is
// still on its way is held; every held start begins in one go once all of
// their seeks have landed, so that players started together (seek, play,
// pause, then play on each) begin on the same tick instead of each when its
// own seek happens to finish. A seek that never lands holds nobody for long.
// One gate per window, shared by its players (std::make_shared); its
// fallback dies with it. Main thread only.

#include <QTimer>

#include <functional>
#include <vector>

namespace velarion {

class StartGate {
public:
    StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    // Holds member's start: start() runs once landed() is true for every
    // member held. Holding a member again replaces its entry.
    void hold(const void* member, std::function<bool()> landed, std::function<void()> start);
    // Forgets member's start without running it (pause, stop, close, destruction).
    void cancel(const void* member);
    // A member's seek has landed: starts everyone if all have.
    void check();

private:
    void releaseAll();

    struct Held {
        const void* member;
        std::function<bool()> landed;
        std::function<void()> start;
    };
    std::vector<Held> held_;
    QTimer fallback_; // runs while anyone is held
};

} // namespace velarion
