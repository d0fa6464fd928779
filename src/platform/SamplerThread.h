#pragma once
// A thread that calls a function periodically on the steady clock, on a fixed
// schedule: a late tick does not shift the ones after it, and ticks missed
// while the machine stalled are skipped rather than made up in a burst.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace velarion {

class SamplerThread {
public:
    // Starts the thread; the first tick comes one period after the start.
    SamplerThread(std::chrono::steady_clock::duration period, std::function<void()> tick);
    // Stops the thread and joins it: no tick runs once this returns.
    ~SamplerThread();
    SamplerThread(const SamplerThread&) = delete;
    SamplerThread& operator=(const SamplerThread&) = delete;

    // Non-zero, and different for each sampler made in this process.
    uint32_t Id() const { return id_; }

private:
    void Run();

    const std::chrono::steady_clock::duration period_;
    const std::function<void()> tick_;
    const uint32_t id_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace velarion
