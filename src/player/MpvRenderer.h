#pragma once
// Renders one libmpv player's video in software on a thread of its own, as
// soon as libmpv has a new frame, so that the player never waits for a paint.

#include "DroppedFrames.h"
#include "EnginePhases.h"
#include "FrameTiming.h"
#include "LateFrames.h"
#include "PresentationGate.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct mpv_handle;
struct mpv_render_context;

namespace velarion {

class MpvRenderer {
public:
    // onRendered runs on the render thread after each picture has gone up
    // (or been dropped), with the ticket of the last requestRender() that it
    // answers (or 0) and whether it is a new video frame rather than the same
    // one again. onPublished runs on any thread as a new picture goes up.
    MpvRenderer(mpv_handle* mpv,
                std::function<void(std::uint64_t ticket, bool newFrame)> onRendered,
                std::function<void()> onPublished);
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
    // at once.
    void setTimed(bool timed);
    // Main thread. The gate of the window's players; while locked (playing,
    // no seek under way), each new frame goes up with theirs.
    void setGate(std::shared_ptr<PresentationGate> gate);
    void setLocked(bool locked, const FrameClock& clock, std::int64_t lastFrame);
    // Any thread. While held, pictures are rendered but none goes up; on
    // release the latest goes up (a pause keeps the frame on the screen
    // while the player seeks back to it).
    void setHeld(bool held);
    bool held() const;
    // Any thread. Puts a picture of frame from the picture cache up at once
    // and holds it until libmpv has landed on that frame (setHeld(false)),
    // whose own picture then replaces it.
    void showCached(const QImage& picture, std::int64_t frame);
    // Any thread. A seek elsewhere: what was held for the cached frame is
    // dropped, and the next new frame goes up.
    void endCached();
    // Any thread. The latest picture, null after clear().
    QImage picture() const;
    // Any thread. Drops the picture, and none goes up until reveal(): mpv
    // still hands out frames of the previous file for a while after a new
    // open or a close.
    void clear();
    // Any thread. Pictures go up again, the latest rendered first.
    void reveal();
    // Any thread. The next new video frame mpv hands out is this frame of
    // the medium (after an open or a seek); one rendered before is stale and
    // never goes up. Frames count on from it, past those mpv drops.
    void expectFrame(std::int64_t frame);
    // Any thread. mpv says it dropped count more frames: the frames after a
    // gap in the display times count on past them.
    void framesDropped(std::int64_t count);
    // Any thread. Whether mpv drops frames on purpose (a player that cannot
    // keep up).
    void setDroppingOnPurpose(bool on);
    // Main thread, after expectFrame(frame): that frame goes up through the
    // gate on the tick after the current one, however it is rendered (the
    // player rewinds to go round again).
    void rejoin(std::int64_t frame);
    // Main thread: the player seeks by frames while it plays, and its next
    // picture on the window's clock is of frame next (PresentationGate::shift).
    void shift(std::int64_t frames, std::int64_t next);
    // Any thread. The frame given to rejoin() has not gone up yet.
    bool rejoining() const;
    // Any thread. How far this player's clock runs behind the earliest of the
    // window's playing players (µs).
    std::int64_t lag() const;
    // Any thread. How long after its display time the latest timed picture
    // went up (µs).
    std::int64_t delay() const { return delay_; }
    // Any thread. How many late frames were left out unrendered so far.
    std::int64_t leftOut() const { return leftOut_; }
    // Any thread. The frame of the medium on the picture; -1 when unknown.
    std::int64_t shownFrame() const;
    // Any thread. The frame on the picture while it is one from the cache
    // (held until libmpv lands there); -1 when it is libmpv's own.
    std::int64_t cachedFrame() const;
    // Main thread. While locked, the frame the window's clock has reached
    // for this player (a late player shows an earlier one); else -1.
    std::int64_t clockFrame() const;
    // Main thread. clockFrame(), or shownFrame() while not locked.
    std::int64_t dueFrame() const;
    // Any thread. The picture shows this frame (a seek has landed while
    // paused); new frames count on from it.
    void anchor(std::int64_t shown);

    struct Played {
        std::int64_t frame;
        QImage picture;
    };
    // Any thread. The pictures of the last few frames rendered while playing
    // (the one waiting for its tick among them), oldest first, which the
    // renderer then lets go of: a halt hands them to the picture cache, so
    // that the frames next to it need no decoding.
    std::vector<Played> takePlayed();
    // Main thread, halting, before mpv pauses: waits (a render's time at
    // most) for the frame of play that mpv is handing out, so that the frame
    // after the one on the picture is among the frames played. Paused, mpv
    // hands a frame out at once and its display time tells nothing.
    void awaitOwed();

private:
    static void onUpdate(void* self);
    void run();
    struct NextFrame {
        bool redraw = false;     // the frame rendered last, again
        std::int64_t target = 0; // its display time in mpv's clock; 0 when there is none
    };
    // The frame about to be rendered.
    NextFrame nextFrameInfo();
    // Renders into back_.
    bool render(QSize size);
    // Render thread: whether the new frame due at target is left out (a late
    // player's output drop); only while playing on the clock, never the
    // last frame.
    bool leavesOut(std::int64_t target, std::uint64_t expected);
    // Render thread: the frame left out is counted and passed on the clock.
    void leaveOut(std::int64_t target, std::uint64_t expected);
    // Render thread: a picture of that size that nobody else holds.
    QImage sparePicture(QSize size);
    void waitUntil(std::int64_t targetUs);
    std::uint64_t expectedNow();
    // Any thread: a rendered picture that waits for its time becomes the picture.
    void publishPending();
    // How mpv handed out the frame being rendered.
    struct Handed {
        std::uint64_t expected; // expected_ then
        bool playing;           // timed_ then
        std::int64_t at;        // µs, mpv's clock
        std::int64_t target;    // its display time
    };
    // Under mutex_ and pictureMutex_: keeps the picture of a frame of play,
    // numbered frame.
    void notePlayed(const Handed& handed, std::int64_t frame, const QImage& picture);
    // Render thread: the waiting picture of frame never goes up (its tick
    // was left out).
    void dropPending(std::int64_t frame);
    // Under mutex_: no frame of play comes after this one.
    bool atLastFrame(std::int64_t frame) const;

    mpv_handle* mpv_;
    mpv_render_context* context_ = nullptr;
    std::function<void(std::uint64_t, bool)> onRendered_;
    std::function<void()> onPublished_;
    std::shared_ptr<PresentationGate> gate_; // main thread sets it before playing
    std::shared_ptr<PresentationGate::Member> member_;
    FrameClock clock_; // of the frames, while locked
    std::int64_t lastFrame_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool updatePending_ = false;
    bool sizeChanged_ = false;
    bool timed_ = false;
    bool locked_ = false;
    std::int64_t nextFrame_ = 0;
    DroppedFrames dropped_;
    std::int64_t expectedFrame_ = 0;   // as given to expectFrame
    bool asked_ = false;               // an expectFrame that no play has followed
    bool seekNumbered_ = false;        // a frame has taken that expectFrame's number
    std::uint64_t expected_ = 0;       // one per expectFrame
    std::uint64_t rejoinExpected_ = 0; // the expectFrame that rejoin() goes with
    std::int64_t rejoinFrame_ = -1;
    struct {
        std::uint64_t expected = 0;
        std::int64_t target = 0;   // its display time
        std::int64_t interval = 0; // after the one before it, when that was the frame before
        std::int64_t frame = -1;
    } lastPlayed_; // the latest frame of play kept
    std::uint64_t requested_ = 0;
    std::uint64_t answered_ = 0;
    QSize size_;

    mutable std::mutex pictureMutex_;
    QImage picture_;
    QImage pending_; // rendered, waiting for its display time
    bool hasPending_ = false;
    PicturePhase phase_ = PicturePhase::Live; // changes only through next()
    std::int64_t pendingFrame_ = -1;          // -1: not a new frame
    bool pendingOwes_ = false;                // a frame of play comes after it
    // From a frame of play going up (or being left out) until the next one
    // is rendered: mpv hands that one out any moment, and a halt that took
    // the frames played without it would leave the frame after the one on
    // the screen to a decode from the key frame.
    bool owed_ = false;
    std::condition_variable owedChanged_;
    std::int64_t shownFrame_ = -1;
    std::vector<Played> played_;
    QImage back_;                // render thread only
    std::vector<QImage> spares_; // render thread only; others may still hold them
    std::atomic<std::int64_t> delay_{0};
    OutputDrops outputDrops_;         // render thread only
    std::uint64_t dropsExpected_ = 0; // render thread only: the expectFrame they follow
    std::atomic<std::int64_t> leftOut_{0};
    std::thread thread_;
};

} // namespace velarion
