/*
 * Runs one libmpv handle without a window. libmpv's update callback sets a flag under the mutex
 * and wakes the render thread, which draws into one reused pixel buffer, reads the frame number
 * from it and passes that to onFrame_. The destructor stops that thread before freeing anything it
 * uses.
 */
#include "BareMpv.h"

#include "FrameNumber.h"
#include "MpvOptions.h"

#include <QImage>

#include <clocale>
#include <cstdlib>
#include <utility>

namespace velarion::bench {

BareMpv::BareMpv(QSize size, std::function<void(int)> onFrame)
    : size_(size), onFrame_(std::move(onFrame)) {
    // libmpv needs the C numeric locale, and mpv_create() returns null under one with another
    // decimal separator.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = mpv_create();
    for (auto [name, value] : kEmbeddedPlayerOptions) {
        mpv_set_option_string(mpv_, name, value);
    }
    // The choices the benchmarks make for the program too: software decoding
    // (the default PlayerSettings, as VELARION_HWDEC=no) and the desktop's
    // sound outputs, on bench/run's sound server.
    mpv_set_option_string(mpv_, mpvname::kHwdec, "no");
    mpv_set_option_string(mpv_, mpvname::kAo, kDesktopAudioOutputs);
    double offset = kDemuxerOffset;
    mpv_set_option(mpv_, mpvname::kHrSeekDemuxerOffset, MPV_FORMAT_DOUBLE, &offset);
    mpv_initialize(mpv_);
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, api},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_create(&render_, mpv_, params);
    // Rounds the row up to a multiple of 64 bytes: a width of 1270 needs 5080 bytes and gets 5120.
    // The total is then a multiple of 64 too, as aligned_alloc expects.
    stride_ = (static_cast<std::size_t>(size.width()) * 4 + 63) / 64 * 64;
    pixels_ = static_cast<unsigned char*>(std::aligned_alloc(64, stride_ * size.height()));
    thread_ = std::thread([this] { renderLoop(); });
    // libmpv forbids calling its API from this callback, so it only raises the flag and leaves the
    // rendering to the thread.
    mpv_render_context_set_update_callback(
        render_,
        [](void* self) {
            auto* bare = static_cast<BareMpv*>(self);
            std::lock_guard lock(bare->mutex_);
            bare->update_ = true;
            bare->wake_.notify_one();
        },
        this);
}

BareMpv::~BareMpv() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // The thread uses render_ and pixels_, so it must end first; the render context must in turn
    // go before its mpv handle.
    thread_.join();
    mpv_render_context_free(render_);
    mpv_terminate_destroy(mpv_);
    std::free(pixels_);
}

void BareMpv::drainEvents() {
    // A timeout of 0 makes this return as soon as the queue is empty.
    while (mpv_wait_event(mpv_, 0)->event_id != MPV_EVENT_NONE) {
    }
}

void BareMpv::renderLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || update_; });
        if (stop_) {
            return;
        }
        // Cleared before rendering, so an update arriving meanwhile causes another pass; several
        // arriving together share one.
        update_ = false;
        lock.unlock();
        if (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) {
            int size[2] = {size_.width(), size_.height()};
            char format[] = "bgra";
            int block = 0;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_SW_SIZE, size},
                {MPV_RENDER_PARAM_SW_FORMAT, format},
                {MPV_RENDER_PARAM_SW_STRIDE, &stride_},
                {MPV_RENDER_PARAM_SW_POINTER, pixels_},
                {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
                {MPV_RENDER_PARAM_INVALID, nullptr},
            };
            mpv_render_context_render(render_, params);
            mpv_render_context_report_swap(render_);
            // The image wraps pixels_ without copying, so it is valid only until the next render.
            const QImage view(pixels_, size_.width(), size_.height(),
                              static_cast<qsizetype>(stride_), QImage::Format_RGB32);
            onFrame_(velarion::test::frameNumber(view));
        }
        lock.lock();
    }
}

} // namespace velarion::bench
