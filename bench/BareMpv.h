// The benchmarks' reference: one libmpv handle with the engine's options,
// rendering every new frame in software at a fixed size on its own thread and
// reading the frame number from the pixels.
#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <QSize>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace velarion::bench {

class BareMpv {
public:
    // onFrame runs on the render thread with the number of each frame
    // rendered (negative when unreadable).
    BareMpv(QSize size, std::function<void(int)> onFrame);
    ~BareMpv();
    BareMpv(const BareMpv&) = delete;
    BareMpv& operator=(const BareMpv&) = delete;

    mpv_handle* handle() const { return mpv_; }
    void drainEvents();

private:
    void renderLoop();

    QSize size_;
    std::function<void(int)> onFrame_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::size_t stride_ = 0;
    unsigned char* pixels_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool update_ = false;
    bool stop_ = false;
};

} // namespace velarion::bench
