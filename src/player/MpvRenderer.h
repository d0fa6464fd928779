#pragma once
// Renders one libmpv player's video in software on a thread of its own, as
// soon as libmpv has a new frame, so that the player never waits for a paint.

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace velarion {

class MpvRenderer {
public:
    // onRendered runs on the render thread after each picture has gone up,
    // with the ticket of the last requestRender() that it answers (or 0) and
    // whether it is a new video frame rather than the same one again.
    MpvRenderer(mpv_handle* mpv,
                std::function<void(std::uint64_t ticket, bool newFrame)> onRendered);
    // Joins the render thread, then frees the render context: call it before
    // the mpv handle is destroyed.
    ~MpvRenderer();
    MpvRenderer(const MpvRenderer&) = delete;
    MpvRenderer& operator=(const MpvRenderer&) = delete;

    bool valid() const { return context_ != nullptr; }

    // Any thread. Renders the current frame again at the new size.
    void setSize(QSize size);
    // Any thread. Renders the current frame again; returns the ticket that
    // onRendered will report for it.
    std::uint64_t requestRender();
    // Any thread. While timed, a new picture replaces the last one at its
    // display time rather than as soon as it is rendered; untimed (paused),
    // at once, and one that is waiting goes up now.
    void setTimed(bool timed);
    // Any thread. The latest picture, null after clear().
    QImage picture() const;
    void clear();

private:
    static void onUpdate(void* self);
    void run();
    // The display time of the frame about to be rendered, in mpv's clock; 0
    // for a redraw or when there is none.
    std::int64_t nextTargetTime();
    // Renders into back_.
    bool render(QSize size);
    void waitUntil(std::int64_t targetUs);
    // Any thread: a rendered picture that waits for its time becomes the picture.
    void publishPending();

    mpv_handle* mpv_;
    mpv_render_context* context_ = nullptr;
    std::function<void(std::uint64_t, bool)> onRendered_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool updatePending_ = false;
    bool sizeChanged_ = false;
    bool timed_ = false;
    std::uint64_t requested_ = 0;
    std::uint64_t answered_ = 0;
    QSize size_;

    mutable std::mutex pictureMutex_;
    QImage picture_;
    QImage pending_; // rendered, waiting for its display time
    bool hasPending_ = false;
    QImage back_; // render thread only
    std::thread thread_;
};

} // namespace velarion
