#include "MpvEngine.h"

#include "ExactSeek.h"
#include "MpvLog.h"
#include "MpvNames.h"
#include "MpvOptions.h"
#include "MpvRenderer.h"
#include "MpvRequests.h"
#include "PictureCache.h"
#include "PlayerLog.h"
#include "StartGate.h"
#include "StepDecoder.h"
#include "UprightVideo.h"

#include <mpv/client.h>

#include <QMetaObject>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace velarion {

namespace {

// Audio-only media have no frames; their positions count at this nominal rate.
constexpr double kAudioOnlyFrameRate = 25.0;
// A step shown from the picture cache seeks libmpv once no step has followed
// for this long (key repeat steps every 33 ms).
constexpr int kDeferredSeekMs = 100;

// Replies carry what they answer in the top byte and a generation below.
enum Reply : std::uint64_t {
    kReplyNone = 0,
    kReplyLoad,
    kReplySeek,
    kReplyFirstTime,
    kReplyWidth,
    kReplyHeight,
    kReplyFps,
    kReplyDuration,
    kReplySeekCheck,
    kReplyEndCheck,
    kReplyTracks,
    kReplyUpright,
    kReplyIndexTime,
};
constexpr int kReplyShift = 56;
constexpr std::uint64_t kGenerationMask = (std::uint64_t{1} << kReplyShift) - 1;

// Requests that replace one another while they wait for room.
constexpr const char* kFileRequest = "file"; // a load or a stop
constexpr const char* kSeekRequest = "seek";

std::uint64_t replyData(Reply kind, std::uint64_t generation) {
    return (std::uint64_t{kind} << kReplyShift) | (generation & kGenerationMask);
}

bool isReadableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

// mpv's volume is a cubic percentage: amplitude = (volume / 100)^3.
double mpvVolume(int hundredthsOfDecibel) {
    const double amplitude = std::pow(10.0, hundredthsOfDecibel / 2000.0);
    return std::clamp(100.0 * std::cbrt(amplitude), 0.0, 100.0);
}

} // namespace

void MpvEngine::HandleDestroyer::operator()(mpv_handle* mpv) const {
    mpv_set_wakeup_callback(mpv, nullptr, nullptr);
    mpv_terminate_destroy(mpv);
}

MpvEngine::MpvEngine(PlayerSettings settings)
    : settings_(std::move(settings)), startGate_(std::make_shared<StartGate>()) {}

void MpvEngine::prepare() {
    if (std::exchange(prepared_, true))
        return;
    // QApplication sets the locale from the environment; libmpv refuses anything but "C".
    std::setlocale(LC_NUMERIC, "C");
    mpv_.reset(mpv_create());
    if (!mpv_)
        return;
    mpv_handle* mpv = mpv_.get();
    for (const auto& [name, value] : kEmbeddedPlayerOptions)
        mpv_set_option_string(mpv, name, value);
    mpv_set_option_string(mpv, mpvname::kHwdec, settings_.hardwareDecoding.c_str());
    mpv_set_option_string(mpv, mpvname::kAo,
                          settings_.audioOutput.empty() ? kDesktopAudioOutputs
                                                        : settings_.audioOutput.c_str());
    double offset = kDemuxerOffset;
    mpv_set_option(mpv, mpvname::kHrSeekDemuxerOffset, MPV_FORMAT_DOUBLE, &offset);
    demuxerOffset_ = offset;
    if (mpv_initialize(mpv) < 0) {
        mpv_.reset();
        return;
    }
    // A request libmpv turns down is answered as a failed reply would be,
    // from the event loop.
    requests_ = std::make_unique<MpvRequests>(mpv, [this](std::uint64_t userdata, int error) {
        QMetaObject::invokeMethod(
            &pump_,
            [this, userdata, error] {
                mpv_event refusal{};
                refusal.event_id = MPV_EVENT_COMMAND_REPLY;
                refusal.error = error;
                refusal.reply_userdata = userdata;
                handleReply(userdata, refusal);
            },
            Qt::QueuedConnection);
    });
    mpv_observe_property(mpv, 0, mpvname::kTimePos, MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, 0, mpvname::kEofReached, MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, 0, mpvname::kCurrentAo, MPV_FORMAT_STRING);
    mpv_observe_property(mpv, 0, mpvname::kFrameDropCount, MPV_FORMAT_INT64);
    mpv_observe_property(mpv, 0, mpvname::kDecoderFrameDropCount, MPV_FORMAT_INT64);
    mpv_request_log_messages(mpv, mpvLogLevel());
    mpv_hook_add(mpv, 0, mpvname::kHookPreloaded, 0);
    mpv_set_wakeup_callback(
        mpv,
        [](void* self) {
            auto* engine = static_cast<MpvEngine*>(self);
            if (engine->drainQueued_.exchange(true))
                return;
            QMetaObject::invokeMethod(
                &engine->pump_, [engine] { engine->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
    renderer_ = std::make_unique<MpvRenderer>(
        mpv,
        [this](std::uint64_t ticket, bool newFrame) {
            if (ticket != 0 || newFrame)
                QMetaObject::invokeMethod(
                    &pump_, [this, ticket, newFrame] { onRendered(ticket, newFrame); },
                    Qt::QueuedConnection);
        },
        [this] {
            if (MediaEngineListener* listener = listener_)
                listener->engineFrameReady();
        });
    if (!renderer_->valid()) {
        renderer_.reset();
        return;
    }
    if (settings_.pictureCacheBytes > 0) {
        cache_ = std::make_unique<PictureCache>(settings_.pictureCacheBytes);
        stepDecoder_ = std::make_unique<StepDecoder>(*cache_, settings_.hardwareDecoding);
    }
    // What was asked before there was a player to ask.
    renderer_->setGate(presentationGate_);
    setRenderSize(renderSize_);
    setMute(mute_);
    setVolume(volume_);
}

MpvEngine::~MpvEngine() {
    cancelHeldStart();
    probe_.reset(); // before pump_, which its result is posted to
    indexing_.reset();
    // The render thread first, then the render context, then the handle.
    stepDecoder_.reset();
    renderer_.reset();
    mpv_.reset();
}

void MpvEngine::setListener(MediaEngineListener* listener) {
    listener_ = listener;
}

void MpvEngine::open(const std::string& path) {
    prepare();
    const std::uint64_t generation = ++generation_;
    resetPhases();
    probe_.reset();
    indexing_.reset();
    pendingIndex_.reset();
    opening_ = {};
    expectedEntry_ = -1;
    fileIsOurs_ = false;
    facts_ = {};
    position_ = 0;
    pendingSeek_.reset();
    wanted_ = autoStart_ ? EnginePlayState::Playing : EnginePlayState::Stopped;
    if (stepDecoder_)
        stepDecoder_->close();
    if (renderer_) {
        renderer_->clear();
        renderer_->expectFrame(0);
    }

    setPlayState(EnginePlayState::Waiting);
    if (generation != generation_)
        return; // a handler opened or closed something else meanwhile
    openState_ = EngineOpenState::Opening;
    reportOpenState();
    if (generation != generation_)
        return;

    // A local file, never a protocol, an option or a folder that mpv would list.
    if (!valid() || path.empty() || !isReadableFile(path)) {
        opening_.path = path;
        // From the event loop, as every other end of an open.
        const char* reason = valid() ? "not a readable file" : "the player could not be set up";
        QMetaObject::invokeMethod(
            &pump_,
            [this, generation, reason] {
                if (generation == generation_ && openState_ == EngineOpenState::Opening)
                    failOpening(reason);
            },
            Qt::QueuedConnection);
        return;
    }
    const std::string local = path.front() == '/' ? path : "./" + path;
    setPause(true);
    setDemuxerOffset(kDemuxerOffset);
    opening_.path = local;
    command({mpvname::kLoadFile, local.c_str(), "replace"}, replyData(kReplyLoad, generation),
            kFileRequest);
}

void MpvEngine::close() {
    ++generation_;
    resetPhases();
    probe_.reset();
    indexing_.reset();
    pendingIndex_.reset();
    if (openState_ == EngineOpenState::Closed)
        return;
    command({mpvname::kStop}, kReplyNone, kFileRequest);
    if (stepDecoder_)
        stepDecoder_->close();
    if (renderer_)
        renderer_->clear();
    facts_ = {};
    setPlayState(EnginePlayState::Stopped);
    reportPosition(0);
    openState_ = EngineOpenState::Closed;
    updateLock();
    reportOpenState();
}

void MpvEngine::play() {
    if (openState_ == EngineOpenState::Opening) {
        // Players whose next files open together start together.
        wanted_ = EnginePlayState::Playing;
        if (!startHeld())
            holdStart();
        return;
    }
    if (openState_ != EngineOpenState::Open)
        return;
    switch (end_) {
    case EndPhase::Deciding: // going round: the first frame rejoins the window's clock
    case EndPhase::AtEnd:
        if (!autoRewind_)
            return;
        {
            const bool deciding = end_ == EndPhase::Deciding;
            seekTo(0);
            if (deciding) {
                on(RejoinEvent::GoRound);
                renderer_->rejoin(0);
            }
        }
        break;
    case EndPhase::Before:
    case EndPhase::LastFrameDue:
    case EndPhase::LeftDeciding:
        break;
    }
    if (stepDecoder_)
        stepDecoder_->idle();
    if (seek_ == SeekPhase::Deferred)
        issueSeek();
    // From a pause, a start waits for the frame that a seek is still fetching.
    switch (start_) {
    case StartPhase::Free:
        if (playState_ != EnginePlayState::Playing && seekPending())
            holdStart();
        else
            setPause(false);
        break;
    case StartPhase::Held:
    case StartPhase::HeldOnClock:
        break;
    }
    setPlayState(EnginePlayState::Playing);
}

void MpvEngine::pause() {
    halt(EnginePlayState::Paused);
}

void MpvEngine::stop() {
    halt(EnginePlayState::Stopped);
}

void MpvEngine::halt(EnginePlayState state) {
    if (openState_ == EngineOpenState::Opening) {
        cancelHeldStart();
        wanted_ = state;
        return;
    }
    if (openState_ != EngineOpenState::Open)
        return;
    // Read while the player still has its place on the clock.
    const std::int64_t onScreen = renderer_->dueFrame();
    const bool onClock = start_ == StartPhase::HeldOnClock;
    cancelHeldStart();
    if (playState_ == EnginePlayState::Playing && (unpaused_ || onClock)) {
        // mpv has decoded past the frame on the screen: the picture stays
        // while it seeks back to it, so that the halt lands on that frame.
        // A seek under way lands where it was going, unless made while
        // playing (its target came from a position that may have been a
        // frame old); a player late on the window's clock lands where the
        // clock is.
        const double shown =
            onScreen >= 0 && (!seekPending() || onClock) ? clampedFrame(onScreen) : position_;
        renderer_->setHeld(true);
        if (unpaused_)
            renderer_->awaitOwed();
        setPause(true);
        seekTo(shown);
    } else {
        setPause(true);
    }
    setPlayState(state);
    followSteps(StepDirection::None, true);
    cachePlayed();
    adoptIndex();
}

// The frames next to a halt need no decoding: the renderer has just shown them.
void MpvEngine::cachePlayed() {
    for (const auto& [frame, picture] : renderer_->takePlayed())
        if (cache_)
            cache_->insert(cache_->epoch(), frame, picture);
}

void MpvEngine::seek(double frame) {
    if (!std::isfinite(frame))
        return;
    if (openState_ == EngineOpenState::Opening) {
        pendingSeek_ = std::max(0.0, std::trunc(frame));
        reportPosition(*pendingSeek_);
        return;
    }
    if (openState_ != EngineOpenState::Open)
        return;
    if (playState_ == EnginePlayState::Playing) {
        seekOnClock(frame);
        return;
    }
    seekShowing(std::clamp(std::trunc(frame), 0.0, std::max(0.0, facts_.frames - 1)));
    followSteps(StepDirection::None, true);
}

void MpvEngine::step(int count) {
    if (openState_ == EngineOpenState::Opening) {
        pendingSeek_ = std::max(0.0, pendingSeek_.value_or(position_) + count);
        reportPosition(*pendingSeek_);
        return;
    }
    if (openState_ != EngineOpenState::Open || count == 0)
        return;
    // The position is the frame shown, or the one a seek is on its way to,
    // counted by the frame index once there is one; playing, the player's
    // place on the window's clock.
    const bool playing = playState_ == EnginePlayState::Playing;
    const auto from = static_cast<std::int64_t>(
        clampedFrame(playing ? frameOnClock() : static_cast<std::int64_t>(position_)));
    const auto to = static_cast<std::int64_t>(clampedFrame(from + count));
    if (to == from)
        return;
    if (playing) {
        seekOnClock(static_cast<double>(to));
        return;
    }
    seekShowing(static_cast<double>(to));
    followSteps(count < 0 ? StepDirection::Back : StepDirection::Forward, false);
}

// A frame in the picture cache shows at once; libmpv seeks to it behind it.
void MpvEngine::seekShowing(double frame) {
    cachePlayed();
    const QImage cached = cache_ ? cache_->find(static_cast<std::int64_t>(frame)) : QImage();
    if (!cached.isNull())
        renderer_->showCached(cached, static_cast<std::int64_t>(frame));
    else
        renderer_->endCached();
    seekTo(frame, !cached.isNull());
}

std::int64_t MpvEngine::pictureDelay() const {
    return renderer_ ? renderer_->delay() : 0;
}

void MpvEngine::setMute(bool mute) {
    mute_ = mute;
    if (requests_)
        requests_->setFlag(mpvname::kMute, mute);
}

void MpvEngine::setVolume(int hundredthsOfDecibel) {
    volume_ = hundredthsOfDecibel;
    if (requests_)
        requests_->setDouble(mpvname::kVolume, mpvVolume(hundredthsOfDecibel));
}

void MpvEngine::setAutoStart(bool on) {
    autoStart_ = on;
}

void MpvEngine::setAutoRewind(bool on) {
    autoRewind_ = on;
}

void MpvEngine::setRenderSize(QSize size) {
    renderSize_ = size;
    if (renderer_)
        renderer_->setSize(size);
    if (stepDecoder_)
        stepDecoder_->setSize(size);
}

QImage MpvEngine::picture() const {
    return renderer_ ? renderer_->picture() : QImage();
}

// Waits for libmpv on the main thread, unlike every other call: a snapshot
// is asked for by the user and answers with the picture itself.
QImage MpvEngine::sourcePicture() const {
    if (!mpv_ || openState_ != EngineOpenState::Open)
        return {};
    // libmpv's frame is the one on the picture unless a seek is still on its
    // way there: a pause holds the picture while libmpv seeks back to it.
    if (seekPending() && (renderer_->held() || renderer_->shownFrame() != seekShown_))
        return {};
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result{};
    if (mpv_command_ret(mpv_.get(), args, &result) < 0)
        return {};
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t stride = 0;
    const char* format = "";
    const mpv_byte_array* data = nullptr;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const std::string key = map->keys[i];
            const mpv_node& value = map->values[i];
            if (key == "w" && value.format == MPV_FORMAT_INT64)
                width = value.u.int64;
            else if (key == "h" && value.format == MPV_FORMAT_INT64)
                height = value.u.int64;
            else if (key == "stride" && value.format == MPV_FORMAT_INT64)
                stride = value.u.int64;
            else if (key == "format" && value.format == MPV_FORMAT_STRING)
                format = value.u.string;
            else if (key == "data" && value.format == MPV_FORMAT_BYTE_ARRAY)
                data = value.u.ba;
        }
    }
    QImage image;
    if (std::string(format) == "bgr0" && data && width > 0 && height > 0 && stride >= width * 4 &&
        data->size >= static_cast<std::size_t>(stride * height)) {
        // Copied: the bytes are libmpv's and go with the node.
        image =
            QImage(static_cast<const uchar*>(data->data), static_cast<int>(width),
                   static_cast<int>(height), static_cast<qsizetype>(stride), QImage::Format_RGB32)
                .copy();
    }
    mpv_free_node_contents(&result);
    return image;
}

// Until a seek has landed, a picture of an earlier seek that mpv hands out
// late may carry the new frame's number; a picture from the cache is held
// until then, and its number is known.
std::int64_t MpvEngine::shownFrame() const {
    if (!renderer_)
        return -1;
    return seekPending() ? renderer_->cachedFrame() : renderer_->shownFrame();
}

void MpvEngine::setPresentationGate(std::shared_ptr<PresentationGate> gate) {
    presentationGate_ = std::move(gate);
    if (renderer_)
        renderer_->setGate(presentationGate_);
}

void MpvEngine::setStartGate(std::shared_ptr<StartGate> gate) {
    cancelHeldStart();
    startGate_ = std::move(gate);
}

void MpvEngine::drainEvents() {
    drainQueued_ = false;
    while (mpv_) {
        const mpv_event* event = mpv_wait_event(mpv_.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    if (requests_)
        requests_->flush();
}

void MpvEngine::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY:
        requests_->replied();
        handleReply(event.reply_userdata, event);
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
        requests_->replied();
        break;
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        // loadfile's reply, which names the entry, comes before the entry starts.
        fileIsOurs_ = openState_ == EngineOpenState::Opening && expectedEntry_ >= 0 &&
                      start->playlist_entry_id == expectedEntry_;
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        if (fileIsOurs_ && openState_ == EngineOpenState::Opening)
            opening_.loaded = true;
        break;
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (openState_ != EngineOpenState::Closed && fileIsOurs_ &&
            end->playlist_entry_id == expectedEntry_) {
            if (openState_ == EngineOpenState::Opening)
                failOpening(end->reason == MPV_END_FILE_REASON_ERROR
                                ? mpv_error_string(end->error)
                                : "no stream that can be played");
            else
                close();
        }
        break;
    }
    case MPV_EVENT_HOOK:
        // The file waits for us until the hook continues, whatever the reply.
        preloadHook_ = static_cast<const mpv_event_hook*>(event.data)->id;
        getProperty(mpvname::kTrackList, MPV_FORMAT_NODE, replyData(kReplyTracks, generation_));
        break;
    case MPV_EVENT_SEEK:
        on(SeekEvent::Begin);
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        handlePlaybackRestart();
        break;
    case MPV_EVENT_LOG_MESSAGE:
        logMpvMessage(*static_cast<const mpv_event_log_message*>(event.data));
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (std::strcmp(property->name, mpvname::kTimePos) == 0 &&
            property->format == MPV_FORMAT_DOUBLE)
            handleTimePos(*static_cast<const double*>(property->data));
        else if (std::strcmp(property->name, mpvname::kCurrentAo) == 0)
            handleAudioOutput(property->format == MPV_FORMAT_STRING
                                  ? *static_cast<const char* const*>(property->data)
                                  : nullptr);
        else if (property->format == MPV_FORMAT_INT64 &&
                 std::strcmp(property->name, mpvname::kFrameDropCount) == 0)
            handleDropCount(0, *static_cast<const std::int64_t*>(property->data));
        else if (property->format == MPV_FORMAT_INT64 &&
                 std::strcmp(property->name, mpvname::kDecoderFrameDropCount) == 0)
            handleDropCount(1, *static_cast<const std::int64_t*>(property->data));
        else if (std::strcmp(property->name, mpvname::kEofReached) == 0 &&
                 property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data))
            handleEndOfFile();
        break;
    }
    default:
        break;
    }
}

void MpvEngine::handleReply(std::uint64_t userdata, const mpv_event& event) {
    const auto kind = static_cast<Reply>(userdata >> kReplyShift);
    const std::uint64_t generation = userdata & kGenerationMask;
    const bool ok = event.error >= 0;
    const bool opening =
        openState_ == EngineOpenState::Opening && generation == (generation_ & kGenerationMask);
    switch (kind) {
    case kReplyLoad:
        if (!opening)
            return;
        if (!ok) {
            failOpening(mpv_error_string(event.error));
            return;
        }
        if (const auto* result = static_cast<const mpv_event_command*>(event.data);
            result->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list* map = result->result.u.list;
            for (int i = 0; i < map->num; ++i)
                if (std::strcmp(map->keys[i], "playlist_entry_id") == 0 &&
                    map->values[i].format == MPV_FORMAT_INT64)
                    expectedEntry_ = map->values[i].u.int64;
        }
        return;
    case kReplySeek:
        if (generation != (seekGeneration_ & kGenerationMask))
            return;
        if (ok)
            on(SeekEvent::Accept);
        else
            seekLanded();
        return;
    case kReplySeekCheck: {
        if (generation != (seekGeneration_ & kGenerationMask) || !seekPending() ||
            openState_ != EngineOpenState::Open)
            return;
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (ok && property->format == MPV_FORMAT_DOUBLE &&
            frameLanded(clock_.frameAt(*static_cast<const double*>(property->data))))
            seekLanded();
        else
            retrySeek();
        return;
    }
    case kReplyEndCheck: {
        // The end may have come while the seek was still being checked.
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (generation == (seekGeneration_ & kGenerationMask) && ok && !seekPending() &&
            property->format == MPV_FORMAT_FLAG && *static_cast<const int*>(property->data))
            handleEndReached();
        return;
    }
    case kReplyFirstTime:
    case kReplyWidth:
    case kReplyHeight:
    case kReplyFps:
    case kReplyDuration: {
        if (!opening)
            return;
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (ok && property->format == MPV_FORMAT_DOUBLE) {
            const double value = *static_cast<const double*>(property->data);
            if (kind == kReplyFirstTime)
                opening_.t0 = value;
            else if (kind == kReplyFps)
                opening_.containerFps = value;
            else if (kind == kReplyDuration)
                opening_.duration = value;
        } else if (ok && property->format == MPV_FORMAT_INT64) {
            const auto value = static_cast<int>(*static_cast<const std::int64_t*>(property->data));
            if (kind == kReplyWidth)
                opening_.width = value;
            else if (kind == kReplyHeight)
                opening_.height = value;
        }
        --opening_.repliesPending;
        finishOpening();
        return;
    }
    case kReplyTracks: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        const std::string filter =
            ok && property->format == MPV_FORMAT_NODE
                ? uprightFilter(videoRotation(*static_cast<const mpv_node*>(property->data)))
                : std::string();
        if (opening)
            opening_.uprightFilter = filter;
        if (filter.empty()) {
            continueLoading();
            return;
        }
        // In this order: the filter's reply lets the file go on.
        command({mpvname::kSet, mpvname::kFileLocalVideoRotate, "no"}, kReplyNone, "");
        command({mpvname::kSet, mpvname::kFileLocalVideoFilters, filter.c_str()},
                replyData(kReplyUpright, generation), "");
        return;
    }
    case kReplyIndexTime: {
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (generation == (generation_ & kGenerationMask) && ok &&
            property->format == MPV_FORMAT_DOUBLE)
            adoptIndexAt(*static_cast<const double*>(property->data));
        return;
    }
    case kReplyUpright:
        if (!ok)
            qCWarning(lcPlayer, "%s: the picture stays as stored: %s", opening_.path.c_str(),
                      mpv_error_string(event.error));
        continueLoading();
        return;
    case kReplyNone:
        return;
    }
}

void MpvEngine::continueLoading() {
    if (mpv_ && preloadHook_)
        mpv_hook_continue(mpv_.get(), *std::exchange(preloadHook_, std::nullopt));
}

void MpvEngine::handlePlaybackRestart() {
    if (openState_ == EngineOpenState::Opening) {
        if (!fileIsOurs_ || !opening_.loaded || opening_.restarted)
            return;
        opening_.restarted = true;
        const std::uint64_t generation = generation_;
        opening_.repliesPending = 5;
        getProperty(mpvname::kTimePos, MPV_FORMAT_DOUBLE, replyData(kReplyFirstTime, generation));
        getProperty(mpvname::kDisplayWidth, MPV_FORMAT_INT64, replyData(kReplyWidth, generation));
        getProperty(mpvname::kDisplayHeight, MPV_FORMAT_INT64, replyData(kReplyHeight, generation));
        getProperty(mpvname::kContainerFps, MPV_FORMAT_DOUBLE, replyData(kReplyFps, generation));
        getProperty(mpvname::kDuration, MPV_FORMAT_DOUBLE, replyData(kReplyDuration, generation));
        // The first frame counts as ready once a picture rendered after this point exists.
        opening_.renderTicket = renderer_->requestRender();
        return;
    }
    if (openState_ != EngineOpenState::Open)
        return;
    switch (seek_) {
    case SeekPhase::Begun:
        // Without a picture there is no frame to check. Later restarts (mpv's
        // own retries) are checked too, until one lands.
        if (facts_.width == 0)
            seekLanded();
        else
            getProperty(mpvname::kTimePos, MPV_FORMAT_DOUBLE,
                        replyData(kReplySeekCheck, seekGeneration_));
        break;
    case SeekPhase::Idle:
    case SeekPhase::Deferred:
    case SeekPhase::Requested:
    case SeekPhase::Accepted: // the restart of an earlier seek
        break;
    }
}

// While playing, the position is the frame on the picture, which the
// renderer counts; without a picture it is mpv's time.
void MpvEngine::handleTimePos(double time) {
    if (openState_ != EngineOpenState::Open || playState_ != EnginePlayState::Playing ||
        seekPending() || atEnd() || facts_.width != 0)
        return;
    const double frame = clampedFrame(clock_.frameAt(time));
    if (frame != position_)
        reportPosition(frame);
}

void MpvEngine::followPicture() {
    if (!renderer_ || openState_ != EngineOpenState::Open ||
        playState_ != EnginePlayState::Playing || seekPending() || atEnd())
        return;
    const std::int64_t shown = renderer_->shownFrame();
    if (shown >= 0 && shown != position_)
        reportPosition(clampedFrame(shown));
    followPace();
    // With the last frame up the end is here, before mpv's end of file (which
    // waits out that frame and any sound after it): a loop rejoins the clock
    // on the very next tick.
    if (shown >= 0 && facts_.width != 0 && shown >= facts_.frames - 1)
        handleEndReached();
}

// A late player leaves frames out at its output (the renderer); one whose
// pictures stay late all the same has mpv drop frames too (DecoderDrops).
void MpvEngine::followPace() {
    if (facts_.frameRate <= 0)
        return;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
    setDropping(decoderDrops_.update(now, renderer_->delay(), std::llround(1e6 / facts_.frameRate),
                                     renderer_->leftOut() + mpvDropped_));
}

void MpvEngine::setDropping(bool dropping) {
    if (dropping == dropping_)
        return;
    dropping_ = dropping;
    if (renderer_)
        renderer_->setDroppingOnPurpose(dropping);
    command({"set", mpvname::kFramedrop, dropping ? "decoder+vo" : "no"}, kReplyNone,
            mpvname::kFramedrop);
}

// A player whose clock runs behind the earliest of the window's plays a
// little faster until it has caught up: then nobody waits for its pictures,
// and each player's sound stays with its picture.
void MpvEngine::followClock() {
    constexpr double kTolerance = 0.002;    // s
    constexpr double kNudgePerSecond = 1.0; // of speed per second behind
    constexpr double kMostNudge = 0.05;
    double speed = 1.0;
    if (playState_ == EnginePlayState::Playing && unpaused_) {
        const double lag = static_cast<double>(renderer_->lag()) / 1e6;
        if (lag > kTolerance)
            speed += std::min(kMostNudge, lag * kNudgePerSecond);
    }
    if (std::abs(speed - speed_) < 0.002 && (speed != 1.0 || speed_ == 1.0))
        return;
    speed_ = speed;
    if (requests_)
        requests_->setDouble(mpvname::kSpeed, speed);
}

// mpv may say it is at its end while its last frame still waits for its
// tick, or before it has handed that frame out: the end comes as that frame
// goes up, or a few frame periods later if it never does.
void MpvEngine::handleEndOfFile() {
    const std::int64_t shown = renderer_ ? renderer_->shownFrame() : -1;
    if (facts_.width == 0 || shown < 0 || shown >= facts_.frames - 1 ||
        end_ == EndPhase::LastFrameDue) {
        handleEndReached();
        return;
    }
    on(EndEvent::FileEnded);
    // The frames before the end may still be on their way up: a busy
    // machine's render thread can be a second behind its decoder.
    const auto patience = std::chrono::milliseconds(
        std::max<std::int64_t>(1000, std::llround(10000 / facts_.frameRate)));
    QTimer::singleShot(patience, &pump_, [this, open = generation_, seek = seekGeneration_] {
        if (end_ == EndPhase::LastFrameDue && open == generation_ && seek == seekGeneration_)
            handleEndReached();
    });
}

void MpvEngine::handleAudioOutput(const char* name) {
    // "null" chosen by mpv, not by us: no output could start.
    const bool silent = name && std::strcmp(name, "null") == 0;
    if (silent && !audioFailed_ && settings_.audioOutput != "null")
        qCWarning(lcPlayer, "%s: no sound output could start; playing without sound",
                  opening_.path.c_str());
    audioFailed_ = silent;
}

void MpvEngine::handleDropCount(int counter, std::int64_t count) {
    // mpv starts its counts again at a new file or an output reset.
    if (count > dropCounts_[counter] && renderer_) {
        renderer_->framesDropped(count - dropCounts_[counter]);
        mpvDropped_ += count - dropCounts_[counter];
    }
    dropCounts_[counter] = count;
}

void MpvEngine::handleEndReached() {
    if (openState_ != EngineOpenState::Open || playState_ != EnginePlayState::Playing ||
        seekPending())
        return;
    on(EndEvent::Reach);
    setPause(true); // as mpv is at the end: its clock stops
    // The last frame that went up, which the probe's count may not reach.
    const std::int64_t shown = facts_.width != 0 ? renderer_->shownFrame() : -1;
    reportPosition(shown >= 0 ? clampedFrame(shown) : std::max(0.0, facts_.frames - 1));
    setPlayState(EnginePlayState::Stopped);
    on(EndEvent::Decide);
    updateLock();
}

void MpvEngine::onRendered(std::uint64_t ticket, bool newFrame) {
    if (newFrame) {
        followPicture();
        followClock();
    }
    switch (rejoin_) {
    case RejoinPhase::FrameDue:
    case RejoinPhase::FrameDueStarted:
        if (!renderer_->rejoining()) {
            on(RejoinEvent::FrameUp);
            if (startHeld())
                startGate_->check();
        }
        break;
    case RejoinPhase::None:
    case RejoinPhase::StartDue:
        break;
    }
    if (openState_ != EngineOpenState::Opening || opening_.renderTicket == 0 ||
        ticket < opening_.renderTicket)
        return;
    renderer_->reveal(); // rendered after the file's first restart: a frame of its own
    opening_.rendered = true;
    finishOpening();
}

void MpvEngine::onProbed(std::uint64_t generation, const ProbeResult& result) {
    if (openState_ != EngineOpenState::Opening || generation != generation_)
        return;
    probe_.reset(); // done: its thread ends
    opening_.probed = true;
    opening_.probe = result;
    finishOpening();
}

void MpvEngine::finishOpening() {
    const Opening& o = opening_;
    const bool picture = o.width > 0 && o.height > 0;
    if (openState_ != EngineOpenState::Opening || !o.loaded || !o.restarted ||
        o.repliesPending > 0 || (picture && !o.rendered))
        return;
    // The probe waits until the first picture is out: it would slow it down.
    if (!o.probeStarted) {
        opening_.probeStarted = true;
        probe_ = std::make_unique<ProbeThread>(
            o.path, [this, generation = generation_](const ProbeResult& result) {
                QMetaObject::invokeMethod(
                    &pump_, [this, generation, result] { onProbed(generation, result); },
                    Qt::QueuedConnection);
            });
        return;
    }
    if (!o.probed)
        return;

    MediaFacts facts;
    if (picture) {
        facts.width = o.width;
        facts.height = o.height;
        if (o.probe.hasVideo && o.probe.frames > 0) {
            facts.frameRate = o.probe.frameRate;
            facts.frames = o.probe.frames;
        } else {
            // A stream the container cannot time: fall back on mpv's own figures.
            facts.frameRate = o.containerFps > 0 ? exactFrameRate(o.containerFps) : 25.0;
            facts.frames = std::max(1.0, std::round((o.duration - o.t0) * facts.frameRate));
        }
    } else {
        facts.frameRate = kAudioOnlyFrameRate;
        facts.frames = std::max(0.0, std::round((o.duration - o.t0) * kAudioOnlyFrameRate));
    }
    facts_ = facts;
    clock_ = {o.t0, facts.frameRate, nullptr};
    openState_ = EngineOpenState::Open;

    const std::uint64_t generation = generation_;
    if (stepDecoder_ && picture)
        stepDecoder_->open(o.path, clock_, static_cast<std::int64_t>(facts.frames),
                           o.uprightFilter);
    if (pendingSeek_) {
        seekTo(*pendingSeek_);
    } else {
        renderer_->anchor(0); // the first picture is out
        reportPosition(0);
    }
    if (wanted_ != EnginePlayState::Playing)
        followSteps(StepDirection::None, true);
    if (wanted_ == EnginePlayState::Playing && !startHeld())
        setPause(false);
    setPlayState(wanted_);
    if (startHeld())
        startGate_->check();
    if (generation == generation_)
        reportOpenState();
    if (generation == generation_ && picture)
        indexing_ =
            std::make_unique<FrameIndexThread>(o.path, [this, generation](FrameIndex index) {
                auto built = std::make_shared<const FrameIndex>(std::move(index));
                QMetaObject::invokeMethod(
                    &pump_, [this, generation, built] { onIndexed(generation, built); },
                    Qt::QueuedConnection);
            });
}

void MpvEngine::onIndexed(std::uint64_t generation, std::shared_ptr<const FrameIndex> index) {
    if (generation != generation_ || openState_ != EngineOpenState::Open)
        return;
    indexing_.reset(); // done: its thread ends
    if (!index->usable()) {
        qCInfo(lcPlayer, "%s: frames counted from the frame rate: %s", opening_.path.c_str(),
               index->problem().c_str());
        return;
    }
    // Frame 0 is the first frame libmpv shows; an index that begins
    // elsewhere counts other frames.
    const double interval = facts_.frameRate > 0 ? 1 / facts_.frameRate : 0;
    if (std::abs(index->timeOf(0) - clock_.t0) > interval / 4) {
        qCInfo(lcPlayer,
               "%s: frames counted from the frame rate: the first frame is at %.6f s, "
               "not at %.6f s",
               opening_.path.c_str(), index->timeOf(0), clock_.t0);
        return;
    }
    // A clip of a constant rate counts as it did.
    if (index->constantRate() && index->frameCount() == static_cast<std::int64_t>(facts_.frames))
        return;
    pendingIndex_ = std::move(index);
    adoptIndex();
}

void MpvEngine::adoptIndex() {
    if (pendingIndex_ && playState_ != EnginePlayState::Playing && !seekPending())
        getProperty(mpvname::kTimePos, MPV_FORMAT_DOUBLE, replyData(kReplyIndexTime, generation_));
}

void MpvEngine::adoptIndexAt(double time) {
    // Something moved since it asked: it asks again once it rests.
    if (!pendingIndex_ || playState_ == EnginePlayState::Playing || seekPending())
        return;
    const FrameIndex& index = *pendingIndex_;
    const double rate = index.averageRate();
    clock_ = {index.timeOf(0), index.constantRate() ? exactFrameRate(rate) : rate,
              std::move(pendingIndex_)};
    facts_.frames = static_cast<double>(clock_.index->frameCount());
    facts_.frameRate = clock_.rate;
    facts_.variableRate = !clock_.index->constantRate();
    qCInfo(lcPlayer, "%s: %lld frames by their times, %.3f per second on average%s",
           opening_.path.c_str(), static_cast<long long>(facts_.frames), facts_.frameRate,
           facts_.variableRate ? ", at varying intervals" : "");
    const std::int64_t shown = clock_.frameAt(time);
    renderer_->anchor(shown);
    reportPosition(clampedFrame(shown));
    if (stepDecoder_)
        stepDecoder_->open(opening_.path, clock_, static_cast<std::int64_t>(facts_.frames),
                           opening_.uprightFilter);
    followSteps(StepDirection::None, true);
    if (MediaEngineListener* listener = listener_)
        listener->engineFactsChanged(facts_);
}

void MpvEngine::failOpening(const char* reason) {
    qCWarning(lcPlayer, "%s: cannot play: %s", opening_.path.c_str(), reason);
    resetPhases();
    command({mpvname::kStop}, kReplyNone, kFileRequest);
    if (stepDecoder_)
        stepDecoder_->close();
    if (renderer_)
        renderer_->clear();
    facts_ = {};
    const std::uint64_t generation = generation_;
    setPlayState(EnginePlayState::Stopped);
    reportPosition(0);
    if (generation != generation_)
        return;
    openState_ = EngineOpenState::Closed;
    updateLock();
    reportOpenState();
}

void MpvEngine::seekTo(double frame, bool behind) {
    const double target = std::clamp(std::trunc(frame), 0.0, std::max(0.0, facts_.frames - 1));
    on(EndEvent::Leave);
    on(RejoinEvent::Leave);
    reportPosition(target);
    seekShown_ = static_cast<std::int64_t>(target);
    renderer_->expectFrame(seekShown_);
    if (behind)
        deferSeek();
    else
        issueSeek();
}

// While playing, mpv goes on past the frame asked for before the seek has
// landed, and numbers that the renderer gives its frames meanwhile would be
// guesses: the player halts, seeks as when paused, and starts again once
// landed (with any other player's seek of the moment), keeping its place on
// the window's clock moved on by the step, so that every other player keeps
// its offset to it.
void MpvEngine::seekOnClock(double frame) {
    const double from = clampedFrame(frameOnClock());
    const bool held = startHeld();
    on(StartEvent::SeekOnClock);
    // Every player that seeks at this moment puts its new frame up as they
    // start; held before the pause, which lets a frame of play that waits for
    // its time go up at once, a frame ahead of the others.
    renderer_->setHeld(true);
    setPause(true);
    seekTo(frame);
    renderer_->shift(seekShown_ - static_cast<std::int64_t>(from), seekShown_ + 1);
    if (!held)
        holdStart();
}

// The position follows the pictures as their renders reach the main thread:
// it may be a frame behind the clock for one player and not yet for another,
// and steps from there would land the players a frame apart.
std::int64_t MpvEngine::frameOnClock() const {
    const std::int64_t due = renderer_->clockFrame();
    return due >= 0 ? due : static_cast<std::int64_t>(position_);
}

// No longer halted on the clock, its picture goes up now if the seek has
// landed, else as it lands; so does the end, if the seek went there.
void MpvEngine::endSeekOnClock() {
    if (!renderer_ || seekPending())
        return;
    renderer_->anchor(seekShown_);
    renderer_->setHeld(false);
    checkEnd();
}

// Steps held down come faster than libmpv seeks; each seek would start its
// decoding again from the key frame, taking the processor from the cache's
// decoder. libmpv goes to the frame once the steps pause.
void MpvEngine::deferSeek() {
    on(SeekEvent::Defer);
    ++seekGeneration_; // what an earlier seek still reports is not this one's
    updateLock();
    QTimer::singleShot(kDeferredSeekMs, &pump_, [this, token = seekGeneration_] {
        if (seek_ != SeekPhase::Deferred || seekGeneration_ != token ||
            openState_ != EngineOpenState::Open)
            return;
        issueSeek();
        if (stepDecoder_)
            stepDecoder_->settle();
    });
}

void MpvEngine::issueSeek() {
    const ExactSeek seek(clock_.timeOf(seekShown_));
    on(SeekEvent::Request);
    updateLock();
    command({seek.args()[0], seek.args()[1], seek.args()[2]},
            replyData(kReplySeek, ++seekGeneration_), kSeekRequest);
}

bool MpvEngine::frameLanded(std::int64_t frame) const {
    if (playState_ != EnginePlayState::Playing)
        return frame == seekShown_;
    // Playing on from the target since the restart.
    return frame >= seekShown_ && frame <= seekShown_ + std::max<std::int64_t>(2, facts_.frameRate);
}

// A stream whose key frames lie further back than the demuxer offset (long
// GOPs in MPEG-TS) seeks past them and shows nothing: seek again from
// further back, up to the start. The offset found is kept for the file.
void MpvEngine::retrySeek() {
    const double needed = clock_.timeOf(seekShown_) - clock_.t0 + 1.0;
    if (demuxerOffset_ >= needed) {
        seekLanded(); // nothing further back to try
        return;
    }
    setDemuxerOffset(std::min(demuxerOffset_ * 4, needed));
    issueSeek();
}

void MpvEngine::seekLanded() {
    on(SeekEvent::Land);
    // Halted on the clock, the picture waits for the start (seekOnClock).
    const bool onClock = start_ == StartPhase::HeldOnClock;
    if (renderer_ && !onClock) {
        if (!unpaused_)
            renderer_->anchor(seekShown_);
        renderer_->setHeld(false);
    }
    updateLock();
    if (!onClock)
        checkEnd();
    if (startHeld())
        startGate_->check();
    adoptIndex();
}

// The end may have come while the seek was on its way.
void MpvEngine::checkEnd() {
    if (playState_ == EnginePlayState::Playing)
        getProperty(mpvname::kEofReached, MPV_FORMAT_FLAG,
                    replyData(kReplyEndCheck, seekGeneration_));
}

void MpvEngine::setDemuxerOffset(double seconds) {
    if (!requests_ || seconds == demuxerOffset_)
        return;
    demuxerOffset_ = seconds;
    requests_->setDouble(mpvname::kHrSeekDemuxerOffset, seconds);
}

void MpvEngine::holdStart() {
    on(StartEvent::Hold);
    startGate_->hold(
        this,
        [this] {
            return openState_ == EngineOpenState::Open && !seekPending() && !rejoinPending();
        },
        [this] {
            const bool onClock = start_ == StartPhase::HeldOnClock;
            on(StartEvent::Release);
            on(RejoinEvent::Start);
            if (onClock)
                endSeekOnClock();
            if (openState_ == EngineOpenState::Open)
                setPause(false);
        });
}

void MpvEngine::followSteps(StepDirection direction, bool cancel) {
    if (stepDecoder_ && openState_ == EngineOpenState::Open && facts_.width > 0)
        stepDecoder_->follow(seekPending()
                                 ? seekShown_
                                 : static_cast<std::int64_t>(clampedFrame(renderer_->shownFrame())),
                             direction, cancel);
}

void MpvEngine::cancelHeldStart() {
    on(RejoinEvent::Leave); // a rewind's start goes with it
    const StartPhase was = start_;
    on(StartEvent::Cancel);
    switch (was) {
    case StartPhase::Free:
        return;
    case StartPhase::HeldOnClock:
        endSeekOnClock();
        break;
    case StartPhase::Held:
        break;
    }
    startGate_->cancel(this);
}

void MpvEngine::resetPhases() {
    cancelHeldStart();
    on(SeekEvent::Reset);
    on(EndEvent::Reset);
}

void MpvEngine::updateLock() {
    if (!renderer_)
        return;
    // While the window decides at the end, the player keeps its place.
    if (end_ == EndPhase::Deciding || end_ == EndPhase::LeftDeciding)
        return;
    const bool locked = openState_ == EngineOpenState::Open && facts_.frameRate > 0 &&
                        (rejoin_ != RejoinPhase::None || start_ == StartPhase::HeldOnClock ||
                         (unpaused_ && !seekPending() && !atEnd()));
    renderer_->setLocked(locked, clock_, static_cast<std::int64_t>(facts_.frames) - 1);
}

void MpvEngine::setPause(bool pause) {
    if (!mpv_)
        return;
    unpaused_ = !pause;
    if (pause) {
        decoderDrops_.restart();
        setDropping(false);
    }
    updateLock();
    if (renderer_)
        renderer_->setTimed(!pause);
    requests_->setFlag(mpvname::kPause, pause);
}

void MpvEngine::command(std::initializer_list<const char*> args, std::uint64_t userdata,
                        const char* kind) {
    if (requests_)
        requests_->command({args.begin(), args.end()}, userdata, kind);
}

void MpvEngine::getProperty(const char* name, int format, std::uint64_t userdata) {
    if (requests_)
        requests_->getProperty(name, format, userdata);
}

void MpvEngine::setPlayState(EnginePlayState state) {
    if (state == playState_)
        return;
    playState_ = state;
    if (MediaEngineListener* listener = listener_)
        listener->enginePlayStateChanged(state);
}

void MpvEngine::reportPosition(double frame) {
    position_ = frame;
    if (MediaEngineListener* listener = listener_)
        listener->enginePositionChanged(frame);
}

void MpvEngine::reportOpenState() {
    if (MediaEngineListener* listener = listener_)
        listener->engineOpenStateChanged(openState_, facts_);
}

double MpvEngine::clampedFrame(std::int64_t frame) const {
    const double last = std::max(0.0, facts_.frames - 1);
    return std::clamp(static_cast<double>(frame), 0.0, last);
}

} // namespace velarion
