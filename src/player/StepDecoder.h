#pragma once
// Fills a player's picture cache: a second libmpv player that never shows,
// with the engine's options and the same software renderer at the same size,
// so that a cached picture is the engine's own picture of that frame. It
// decodes on a thread of its own; a new seek, open or close ends its work at
// once (the cache refuses what the old work still renders), and the main
// thread never waits for it.

#include "FrameTiming.h"
#include "PictureCache.h"
#include "StepWindow.h"

#include <QImage>
#include <QSize>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace velarion {

class StepDecoder {
public:
    // hardwareDecoding: libmpv's hwdec option, the engine's.
    StepDecoder(PictureCache& cache, std::string hardwareDecoding);
    // Ends the work under way and joins the thread.
    ~StepDecoder();
    StepDecoder(const StepDecoder&) = delete;
    StepDecoder& operator=(const StepDecoder&) = delete;

    // Main thread. The medium whose frames to decode ("" for none), shown
    // through the player's upright filter (UprightVideo); the cache starts
    // empty.
    void open(const std::string& path, FrameClock clock, std::int64_t frames,
              const std::string& uprightFilter = {});
    void close();
    // Main thread. Pictures come at this size from now on; the cache starts empty.
    void setSize(QSize size);
    // Main thread. The cache's window moves to position, leaning towards
    // direction; cancel ends the work for the old position (a seek, not a step).
    void follow(std::int64_t position, StepDirection direction, bool cancel);
    // Main thread. The steps have paused: the whole window is filled.
    void settle();
    // Main thread. Nothing is decoded until the next follow (while playing).
    void idle();

private:
    struct Wanted {
        std::uint64_t generation = 0; // one per open or close
        std::string path;
        std::string uprightFilter;
        FrameClock clock;
        std::int64_t frames = 0;
        bool active = false;
        std::int64_t position = 0;
        StepDirection direction = StepDirection::None;
        bool travelling = false;
        std::chrono::steady_clock::time_point settled; // no work before
    };

    void wanted(const std::function<void(Wanted&)>& change);
    // libmpv's callbacks: an event or a frame is waiting.
    static void onSignal(void* self);
    void run();
    bool setUp();
    void load(const Wanted& want);
    // False when it could not start (a seek that failed).
    bool decodeRun(FrameRange run, std::uint64_t epoch);
    bool seekTo(std::int64_t frame, std::uint64_t epoch);
    bool landedOn(std::int64_t frame);
    bool stillSeeking();
    bool changed(std::uint64_t epoch);
    // Waits for a libmpv event, a new frame or a change, at most timeoutMs.
    void waitForWork(int timeoutMs);
    // Handles libmpv's events and renders what it has; frames in the run
    // go into the cache.
    void pump(FrameRange run, std::uint64_t epoch);
    void handleEvent(const mpv_event& event);
    enum class Rendered { Nothing, Redraw, NewFrame };
    Rendered render(QImage& into);
    void setPause(bool pause);

    PictureCache& cache_;
    const std::string hardwareDecoding_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool signalled_ = false; // libmpv has an event or a frame
    bool dirty_ = false;     // the main thread changed what is wanted
    Wanted wanted_;

    // Decoder thread only.
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::uint64_t loadedGeneration_ = 0;
    FrameClock clock_;
    FrameRange failedRun_;
    std::uint64_t failedEpoch_ = 0;
    bool ready_ = false;
    bool failed_ = false;
    bool loaded_ = false;
    bool restarted_ = false;
    bool eof_ = false;
    bool aborted_ = false;
    std::int64_t entry_ = -1;
    std::int64_t nextFrame_ = -1; // the next new frame libmpv hands out; -1 unknown
    bool awaitingRestart_ = false;
    QImage landing_; // rendered after a seek, before its restart
    double demuxerOffset_ = 0;
    std::thread thread_;
};

} // namespace velarion
