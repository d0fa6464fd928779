#pragma once
// One probe of a medium (probeMedia) on a thread of its own, owned: it is
// cancelled and joined when its owner lets it go, so that none outlives the
// engine that started it nor reports to it after it has gone.

#include "MediaProbe.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace velarion {

class ProbeThread {
public:
    // done runs on the probe's thread with the result, unless cancelled first.
    ProbeThread(std::string path, std::function<void(const ProbeResult&)> done);
    // Cancels the probe and waits for its thread, which ends within a few
    // milliseconds whatever it was reading.
    ~ProbeThread();
    ProbeThread(const ProbeThread&) = delete;
    ProbeThread& operator=(const ProbeThread&) = delete;

private:
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

} // namespace velarion
