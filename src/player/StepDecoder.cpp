/*
 * Decodes frames around the user's position into the picture cache, with a libmpv player and a
 * thread of its own. Callers set the cache's window, change wanted_ under mutex_ and wake the
 * thread; run() copies wanted_, loads the medium when its generation is new, asks nextRun for
 * frames the cache lacks and decodes them. Pictures are numbered by counting: seekTo() sets
 * nextFrame_ at the landing and pump() counts on from there. The cache's epoch goes with each run,
 * so that one planned for an earlier state of the cache ends early.
 */
#include "StepDecoder.h"

#include "AlignedImage.h"
#include "ExactSeek.h"
#include "MpvNames.h"
#include "MpvOptions.h"
#include "PlayerLog.h"
#include "SoftwareRender.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace velarion {

namespace {

// Frames outside any run are still rendered (libmpv waits for each), small.
constexpr QSize kScratchSize(64, 48);
constexpr int kLoadTimeoutMs = 10000;
constexpr int kSeekTimeoutMs = 5000;
// The longest single wait: loops look at their deadlines and at stop_ at least this often, so a
// deadline can be overrun by about this much.
constexpr int kIdleWaitMs = 200;
constexpr int kNiceness = 5;
// A seek or a pause starts the filling only once it has stood this long: the
// handlers that start windows together pause and play within one call, and
// a decoder starting then would take the processor from the players.
constexpr std::chrono::milliseconds kSettle(60);

} // namespace

StepDecoder::StepDecoder(PictureCache& cache, std::string hardwareDecoding)
    : cache_(cache), hardwareDecoding_(std::move(hardwareDecoding)) {
    // Started in the body, once every member is initialised, because run() uses them at once.
    thread_ = std::thread([this] { run(); });
}

StepDecoder::~StepDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    cache_.cancel();
    thread_.join();
    if (render_) {
        // The callback points at this object, so it goes first; the render context must then be
        // freed before the player it was made from.
        mpv_render_context_set_update_callback(render_, nullptr, nullptr);
        mpv_render_context_free(render_);
    }
    if (mpv_) {
        mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
        mpv_terminate_destroy(mpv_);
    }
}

// change runs with mutex_ held, so it must not call anything here that locks it again. dirty_
// makes the thread plan anew even when change does nothing.
void StepDecoder::wanted(const std::function<void(Wanted&)>& change) {
    {
        std::lock_guard lock(mutex_);
        change(wanted_);
        dirty_ = true;
    }
    wake_.notify_one();
}

void StepDecoder::open(const std::string& path, FrameClock clock, std::int64_t frames,
                       const std::string& uprightFilter) {
    cache_.reset(cache_.size());
    wanted([&](Wanted& w) {
        // A new number even for the same path: it makes run() load again and ends a load or run
        // still busy with the medium before.
        ++w.generation;
        w.path = path;
        w.uprightFilter = uprightFilter;
        w.clock = clock;
        w.frames = frames;
        w.active = false;
    });
}

void StepDecoder::close() {
    // run() takes an empty path even while inactive, so the old medium is stopped without waiting
    // for a follow().
    open("", {}, 0);
}

void StepDecoder::setSize(QSize size) {
    if (size == cache_.size())
        return;
    cache_.reset(size);
    std::int64_t position = 0;
    StepDirection direction = StepDirection::None;
    std::int64_t frames = 0;
    {
        std::lock_guard lock(mutex_);
        position = wanted_.position;
        direction = wanted_.direction;
        frames = wanted_.frames;
    }
    cache_.setWindow(cacheWindow(position, direction, cache_.capacity(), frames));
    // Nothing in wanted_ changes; this only wakes the thread to plan for the emptied cache and its
    // new window.
    wanted([](Wanted&) {});
}

void StepDecoder::follow(std::int64_t position, StepDirection direction, bool cancel) {
    if (cancel)
        cache_.cancel();
    std::int64_t frames = 0;
    {
        std::lock_guard lock(mutex_);
        frames = wanted_.frames;
    }
    // Set before the thread is woken, so that it plans with the new window.
    cache_.setWindow(cacheWindow(position, direction, cache_.capacity(), frames));
    wanted([&](Wanted& w) {
        // Looks at active before it is set below: the wait starts on a cancel or on the first
        // follow after idle. A cancel at 0 ms and another at 40 ms let the filling start at 100
        // ms; plain follows in between do not put it off.
        if (cancel || !w.active)
            w.settled = std::chrono::steady_clock::now() + kSettle;
        w.active = true;
        w.position = position;
        w.direction = direction;
        w.travelling = direction != StepDirection::None;
    });
}

void StepDecoder::settle() {
    wanted([](Wanted& w) { w.travelling = false; });
}

void StepDecoder::idle() {
    cache_.cancel();
    // The generation stays, so a later follow() goes on with the loaded medium.
    wanted([](Wanted& w) { w.active = false; });
}

// Runs on the decoder's thread at the first load. A player that could not be initialised stays in
// mpv_, and later calls return false by the missing render_ instead of trying again.
bool StepDecoder::setUp() {
    if (mpv_)
        return render_ != nullptr;
    mpv_ = mpv_create();
    if (!mpv_)
        return false;
    for (const auto& [name, value] : kEmbeddedPlayerOptions)
        mpv_set_option_string(mpv_, name, value);
    mpv_set_option_string(mpv_, mpvname::kHwdec, hardwareDecoding_.c_str());
    // Pictures only, as fast as they decode.
    mpv_set_option_string(mpv_, mpvname::kAudioTrack, "no");
    mpv_set_option_string(mpv_, mpvname::kSubtitleTrack, "no");
    mpv_set_option_string(mpv_, mpvname::kUntimed, "yes");
    demuxerOffset_ = kDemuxerOffset;
    mpv_set_option(mpv_, mpvname::kHrSeekDemuxerOffset, MPV_FORMAT_DOUBLE, &demuxerOffset_);
    if (mpv_initialize(mpv_) < 0)
        return false;
    mpv_observe_property(mpv_, 0, mpvname::kEofReached, MPV_FORMAT_FLAG);
    mpv_set_wakeup_callback(mpv_, &StepDecoder::onSignal, this);
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&render_, mpv_, params) < 0) {
        render_ = nullptr;
        return false;
    }
    mpv_render_context_set_update_callback(render_, &StepDecoder::onSignal, this);
    return true;
}

// Called by libmpv on its own threads, where its API must not be used, so it only leaves a flag.
// It locks mutex_, which is why no libmpv call here is made with that mutex held.
void StepDecoder::onSignal(void* self) {
    auto* decoder = static_cast<StepDecoder*>(self);
    {
        std::lock_guard lock(decoder->mutex_);
        decoder->signalled_ = true;
    }
    decoder->wake_.notify_one();
}

void StepDecoder::run() {
    // Filling ahead of the user must not slow the players down: libmpv's
    // threads, made from this one, inherit its lower priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
    for (bool worked = false;;) {
        if (!worked)
            waitForWork(kIdleWaitMs);
        worked = false;
        Wanted want;
        {
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            // Cleared under the same lock as the copy: a change made later sets it again and is
            // not missed.
            dirty_ = false;
            want = wanted_;
        }
        cache_.letGo();
        if (mpv_)
            pump({}, 0);
        if (want.active && std::chrono::steady_clock::now() < want.settled) {
            std::unique_lock lock(mutex_);
            // libmpv's signals do not end this wait, only a change or the end of the settling time
            // does.
            wake_.wait_until(lock, want.settled, [this] { return stop_ || dirty_; });
            worked = true; // look again at once
            continue;
        }
        // A medium is loaded once the user stops on a frame, not while it plays.
        if (want.generation != loadedGeneration_ && (want.active || want.path.empty())) {
            load(want);
            worked = true;
            continue;
        }
        if (!ready_ || !want.active)
            continue;
        // Read before planning, so that a change of the cache from here on shows in changed() and
        // ends the run.
        const std::uint64_t epoch = cache_.epoch();
        const FrameRange run = nextRun(
            want.position, want.direction, want.travelling, cache_.window(),
            [this](std::int64_t frame) { return cache_.contains(frame); }, nextFrame_);
        // A run that failed waits for a change rather than seeking again and again.
        if (run.empty() || (run == failedRun_ && epoch == failedEpoch_))
            continue;
        worked = decodeRun(run, epoch);
        if (!worked) {
            failedRun_ = run;
            failedEpoch_ = epoch;
        }
    }
}

void StepDecoder::load(const Wanted& want) {
    // Noted before anything can fail: a medium that does not load is not tried again until open()
    // is called.
    loadedGeneration_ = want.generation;
    clock_ = want.clock;
    ready_ = false;
    nextFrame_ = -1;
    if (want.path.empty()) {
        if (mpv_) {
            const char* stop[] = {mpvname::kStop, nullptr};
            mpv_command(mpv_, stop);
        }
        return;
    }
    if (!setUp()) {
        qCWarning(lcPlayer, "%s: frame steps wait for the decoder: no second player",
                  want.path.c_str());
        return;
    }
    setPause(true);
    loaded_ = false;
    restarted_ = false;
    failed_ = false;
    eof_ = false;
    entry_ = -1;
    // This handle plays nothing but this medium: the filter can be its own.
    mpv_set_property_string(mpv_, mpvname::kVideoRotate, want.uprightFilter.empty() ? "0" : "no");
    mpv_set_property_string(mpv_, mpvname::kVideoFilters, want.uprightFilter.c_str());
    const char* load[] = {mpvname::kLoadFile, want.path.c_str(), "replace", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_, load, &result) < 0)
        return;
    if (result.format == MPV_FORMAT_NODE_MAP)
        for (int i = 0; i < result.u.list->num; ++i)
            if (std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entry_ = result.u.list->values[i].u.int64;
    mpv_free_node_contents(&result);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kLoadTimeoutMs);
    while (!(loaded_ && restarted_) && !failed_ && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex_);
            // ready_ is still false here, and run() finds the newer generation and loads that
            // instead.
            if (stop_ || wanted_.generation != loadedGeneration_)
                return;
        }
        waitForWork(kIdleWaitMs);
        pump({}, 0);
    }
    ready_ = loaded_ && restarted_ && !failed_;
}

// Whether the work in hand is out of date. A mere change of position does not count; pump()
// notices that when the cache refuses a picture.
bool StepDecoder::changed(std::uint64_t epoch) {
    {
        std::lock_guard lock(mutex_);
        if (stop_ || wanted_.generation != loadedGeneration_ || !wanted_.active)
            return true;
    }
    return cache_.epoch() != epoch;
}

// Decodes on without a seek when the run starts where the decoder stands: with nextFrame_ at 120,
// the run 120 to 127 plays until nextFrame_ is 128. True has run() plan again at once, false marks
// the run as failed.
bool StepDecoder::decodeRun(FrameRange run, std::uint64_t epoch) {
    aborted_ = false;
    if (nextFrame_ != run.first && !seekTo(run.first, epoch))
        return false; // tried again on the next change, not at once
    if (nextFrame_ > run.last || aborted_)
        return true;
    setPause(false);
    while (nextFrame_ >= 0 && nextFrame_ <= run.last && !eof_ && !aborted_ && !changed(epoch)) {
        waitForWork(kIdleWaitMs);
        pump(run, epoch);
    }
    setPause(true);
    return true;
}

bool StepDecoder::seekTo(std::int64_t frame, std::uint64_t epoch) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        setPause(true);
        pump({}, 0); // what is still in flight belongs to no run
        // Position unknown until the seek has landed; if it fails, the next run has to seek again.
        nextFrame_ = -1;
        awaitingRestart_ = true;
        landing_ = QImage();
        restarted_ = false;
        eof_ = false;
        const ExactSeek seek(clock_.timeOf(frame));
        if (mpv_command(mpv_, const_cast<const char**>(seek.args())) < 0) {
            awaitingRestart_ = false;
            return false;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kSeekTimeoutMs);
        while (!restarted_ && !changed(epoch) && std::chrono::steady_clock::now() < deadline) {
            waitForWork(kIdleWaitMs);
            pump({}, 0);
            // The restart of a seek given up earlier: its frame is not this one.
            if (restarted_ && stillSeeking()) {
                restarted_ = false;
                landing_ = QImage();
            }
        }
        if (!restarted_ || changed(epoch)) {
            awaitingRestart_ = false;
            return false;
        }
        if (landedOn(frame))
            break;
        awaitingRestart_ = false;
        // Key frames further back than the demuxer looks (long groups in
        // MPEG-TS): look back far enough once, as the engine does.
        const double needed = clock_.timeOf(frame) - clock_.t0 + 1.0;
        if (attempt > 0 || demuxerOffset_ >= needed) {
            qCDebug(lcPlayer, "step decoder: seek to frame %lld did not land",
                    static_cast<long long>(frame));
            return false;
        }
        demuxerOffset_ = needed;
        mpv_set_property(mpv_, mpvname::kHrSeekDemuxerOffset, MPV_FORMAT_DOUBLE, &demuxerOffset_);
    }
    // The landing frame is the last one rendered since the seek, or the next.
    pump({}, 0);
    awaitingRestart_ = false;
    if (landing_.isNull()) {
        // The landing picture has not come yet, so the next one rendered is counted as this frame.
        nextFrame_ = frame;
        return true;
    }
    nextFrame_ = frame + 1;
    if (!cache_.insert(epoch, frame, landing_))
        aborted_ = !cache_.window().contains(frame) || cache_.epoch() != epoch;
    landing_ = QImage();
    return true;
}

bool StepDecoder::stillSeeking() {
    int seeking = 0;
    return mpv_get_property(mpv_, mpvname::kSeeking, MPV_FORMAT_FLAG, &seeking) >= 0 && seeking;
}

// Compares frames rather than times, so a position slightly off the frame's exact time still
// counts. A position that cannot be read counts as not landed.
bool StepDecoder::landedOn(std::int64_t frame) {
    double time = 0;
    return mpv_get_property(mpv_, mpvname::kTimePos, MPV_FORMAT_DOUBLE, &time) >= 0 &&
           clock_.frameAt(time) == frame;
}

void StepDecoder::waitForWork(int timeoutMs) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                   [this] { return stop_ || signalled_ || dirty_; });
    // Cleared before the caller pumps, so a signal during the pumping ends the next wait. dirty_
    // is left for run() to clear.
    signalled_ = false;
}

void StepDecoder::pump(FrameRange run, std::uint64_t epoch) {
    cache_.letGo();
    while (const mpv_event* event = mpv_wait_event(mpv_, 0)) {
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    if (!render_)
        return;
    const QSize size = cache_.size().isEmpty() ? kScratchSize : cache_.size();
    for (;;) {
        QImage picture = alignedImage(size);
        if (picture.isNull())
            return;
        const Rendered rendered = render(picture);
        if (rendered == Rendered::Nothing)
            return;
        // The same frame again: counting it would put every later picture one frame too high.
        if (rendered == Rendered::Redraw)
            continue;
        if (awaitingRestart_) {
            // Each picture replaces the one before, so the last one up to the landing remains.
            landing_ = picture;
            continue;
        }
        if (nextFrame_ < 0)
            continue;
        // Counted outside the run as well: pausing takes effect late, and a picture that still
        // arrives moves the decoder on by one frame.
        const std::int64_t frame = nextFrame_++;
        if (run.contains(frame) && !cache_.insert(epoch, frame, picture))
            aborted_ = true; // the window has moved on: plan again
    }
}

StepDecoder::Rendered StepDecoder::render(QImage& into) {
    if (!(mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME))
        return Rendered::Nothing;
    mpv_render_frame_info info{};
    // Asked before rendering, which takes the frame off the queue. If libmpv cannot tell, the
    // picture passes for a redraw and is not counted.
    const bool newFrame =
        mpv_render_context_get_info(render_, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info}) >= 0 &&
        (info.flags & MPV_RENDER_FRAME_INFO_PRESENT) &&
        !(info.flags & MPV_RENDER_FRAME_INFO_REDRAW);
    const bool rendered = renderPicture(render_, into);
    mpv_render_context_report_swap(render_);
    if (!rendered)
        return Rendered::Nothing;
    return newFrame ? Rendered::NewFrame : Rendered::Redraw;
}

void StepDecoder::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_FILE_LOADED:
        loaded_ = true;
        break;
    case MPV_EVENT_END_FILE: {
        // Replacing a medium ends the old entry too; only the end of the one loaded last is a
        // failure.
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (end->playlist_entry_id == entry_)
            failed_ = true;
        break;
    }
    case MPV_EVENT_PLAYBACK_RESTART:
        // A restart that belongs to the medium before comes while loaded_ is still false, and is
        // ignored.
        restarted_ = loaded_;
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        // An unavailable property comes without a value, in another format; eof_ then stays as it
        // was.
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (std::strcmp(property->name, mpvname::kEofReached) == 0 &&
            property->format == MPV_FORMAT_FLAG)
            eof_ = *static_cast<const int*>(property->data) != 0;
        break;
    }
    default:
        break;
    }
}

void StepDecoder::setPause(bool pause) {
    int flag = pause ? 1 : 0;
    // Asynchronous, so this thread does not wait for libmpv's core while the core may be waiting
    // for a picture to be rendered here. libmpv copies the flag during the call.
    mpv_set_property_async(mpv_, 0, mpvname::kPause, MPV_FORMAT_FLAG, &flag);
}

} // namespace velarion
