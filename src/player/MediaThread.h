#pragma once
// One read of a medium (a probe, a frame index) on a thread of its own,
// owned: it is cancelled and joined when its owner lets it go, so that none
// outlives the engine that started it nor reports to it after it has gone.

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace velarion {

template <typename Result, Result (*read)(const std::string&, const std::atomic<bool>&)>
class MediaThread {
public:
    // done runs on the read's thread with the result, unless cancelled first.
    MediaThread(std::string path, std::function<void(Result)> done)
        : thread_([this, path = std::move(path), done = std::move(done)] {
              Result result = read(path, cancelled_);
              if (!cancelled_)
                  done(std::move(result));
          }) {}
    // Cancels the read and waits for its thread, which ends within a few
    // milliseconds whatever it was reading.
    ~MediaThread() {
        cancelled_ = true;
        thread_.join();
    }
    MediaThread(const MediaThread&) = delete;
    MediaThread& operator=(const MediaThread&) = delete;

private:
    std::atomic<bool> cancelled_{false};
    std::thread thread_;
};

} // namespace velarion
