/*
 * Runs a callback on its own thread at fixed points in time. The constructor starts the loop,
 * which sleeps on a condition variable until the next point or a stop request; the destructor sets
 * the flag under the mutex, wakes the loop and waits for it.
 */
#include "SamplerThread.h"

#include <atomic>
#include <utility>

namespace velarion {

namespace {

uint32_t NextId() {
    static std::atomic<uint32_t> last{0};
    uint32_t id = ++last;
    while (id == 0) { // after wrapping around, 0 still means "not running"
        id = ++last;
    }
    return id;
}

} // namespace

// The thread is the last member, so everything Run uses is initialised before it starts.
SamplerThread::SamplerThread(std::chrono::steady_clock::duration period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), id_(NextId()), thread_([this] { Run(); }) {}

SamplerThread::~SamplerThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SamplerThread::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now() + period_;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Waits until the scheduled time; a stop request ends the wait early.
        if (wake_.wait_until(lock, next, [this] { return stopping_; })) {
            return;
        }
        // The tick runs unlocked, so the destructor can set the flag meanwhile; its join then
        // waits for that tick to finish.
        lock.unlock();
        tick_();
        lock.lock();
        next += period_;
        const Clock::time_point now = Clock::now();
        if (next <= now) {
            // Moves to the first scheduled point after now. With a period of 10, next at 20 and
            // now at 47, 27 / 10 + 1 gives 3 periods, so next becomes 50.
            next += ((now - next) / period_ + 1) * period_;
        }
    }
}

} // namespace velarion
