/*
 * Runs probeMedia on its own thread and passes the result to done there, unless cancelled first;
 * destruction cancels and waits.
 */
#include "ProbeThread.h"

#include <utility>

namespace velarion {

ProbeThread::ProbeThread(std::string path, std::function<void(const ProbeResult&)> done)
    : thread_([this, path = std::move(path), done = std::move(done)] {
          const ProbeResult result = probeMedia(path, cancelled_);
          if (!cancelled_)
              done(result);
      }) {}

ProbeThread::~ProbeThread() {
    cancelled_ = true;
    thread_.join();
}

} // namespace velarion
