#pragma once
// The production engine: one libmpv player, rendering in software.

#include "EnginePhases.h"
#include "FrameIndexThread.h"
#include "FrameTiming.h"
#include "LateFrames.h"
#include "MediaEngine.h"
#include "MediaProbe.h"
#include "PlayerSettings.h"
#include "ProbeThread.h"
#include "StepWindow.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct mpv_handle;
struct mpv_event;

namespace velarion {

class MpvRenderer;
class MpvRequests;
class PictureCache;
class StepDecoder;

class MpvEngine final : public MediaEngine {
public:
    // libmpv is set up by prepare() or the first open, not here: a window
    // shows sooner without its players' handles.
    explicit MpvEngine(PlayerSettings settings);
    ~MpvEngine() override;

    // False when libmpv could not be set up (or not yet); every medium then
    // fails to open.
    bool valid() const { return renderer_ != nullptr; }

    void prepare() override;
    void setListener(MediaEngineListener* listener) override;
    void open(const std::string& path) override;
    void close() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double frame) override;
    void step(int count) override;
    bool atEnd() const override { return end_ == EndPhase::Deciding || end_ == EndPhase::AtEnd; }
    void setMute(bool mute) override;
    void setVolume(int hundredthsOfDecibel) override;
    void setAutoStart(bool on) override;
    void setAutoRewind(bool on) override;
    void setRenderSize(QSize size) override;
    QImage picture() const override;
    QImage sourcePicture() const override;
    std::int64_t shownFrame() const override;
    void setPresentationGate(std::shared_ptr<PresentationGate> gate) override;
    std::int64_t pictureDelay() const override;
    void setStartGate(std::shared_ptr<StartGate> gate) override;
    // The pictures kept for frame steps; null when the budget is 0.
    const PictureCache* pictureCache() const { return cache_.get(); }

private:
    struct HandleDestroyer {
        void operator()(mpv_handle* mpv) const;
    };
    // What opening waits for before the medium counts as open.
    struct Opening {
        bool loaded = false;
        bool restarted = false;
        bool probeStarted = false;
        bool probed = false;
        bool rendered = false;
        int repliesPending = 0;
        std::uint64_t renderTicket = 0;
        std::string path;
        ProbeResult probe;
        double t0 = 0;
        double containerFps = 0;
        double duration = 0;
        int width = 0;
        int height = 0;
        std::string uprightFilter; // UprightVideo
    };

    void drainEvents();
    void handleEvent(const mpv_event& event);
    void handleReply(std::uint64_t userdata, const mpv_event& event);
    void handlePlaybackRestart();
    // The file held at its preload hook goes on to its decoders.
    void continueLoading();
    void handleTimePos(double time);
    void handleEndReached();
    void handleEndOfFile();
    void onRendered(std::uint64_t ticket, bool newFrame);
    void onProbed(std::uint64_t generation, const ProbeResult& result);
    void onIndexed(std::uint64_t generation, std::shared_ptr<const FrameIndex> index);
    // Asks for the time on the picture, to count by the pending index from it.
    void adoptIndex();
    void adoptIndexAt(double time);
    void finishOpening();
    void failOpening(const char* reason);
    void handleAudioOutput(const char* name);
    // counter: one of mpv's drop counts, index 0 the output's, 1 the decoder's.
    void handleDropCount(int counter, std::int64_t count);

    // behind: the picture is already up; libmpv may go there a little later.
    void seekTo(double frame, bool behind = false);
    // Paused or stopped: from the picture cache at once when it holds the frame.
    void seekShowing(double frame);
    void seekOnClock(double frame);
    // Playing: the frame whose time is current on the window's clock for
    // this player, or the position when it is not on the clock.
    std::int64_t frameOnClock() const;
    void endSeekOnClock();
    void issueSeek();
    void deferSeek();
    bool frameLanded(std::int64_t frame) const;
    void retrySeek();
    void seekLanded();
    void checkEnd();
    void setDemuxerOffset(double seconds);
    void setPause(bool pause);
    // Whether this player's new pictures wait for the gate's other players.
    void updateLock();
    // The position follows the frame that the renderer has put up.
    void followPicture();
    // A player that stays behind its sound drops frames until it pauses,
    // stops or has needed to drop none for a while.
    void followPace();
    void setDropping(bool dropping);
    void followClock();
    // Pause and stop differ only in the state they leave behind.
    void halt(EnginePlayState state);
    // A start held back until the pending seek (and any other player's that
    // was started together with it) has landed; see StartGate.
    void holdStart();
    void cancelHeldStart();
    // Open, close and a failed open: no seek, no end, no start held.
    void resetPhases();
    // kind: a waiting request of the same kind is dropped for this one (MpvRequests).
    void command(std::initializer_list<const char*> args, std::uint64_t userdata, const char* kind);
    // The picture cache moves with the position while not playing.
    void followSteps(StepDirection direction, bool cancel);
    void cachePlayed();
    void command(std::initializer_list<const char*> args, std::uint64_t userdata);
    void getProperty(const char* name, int format, std::uint64_t userdata);
    void setPlayState(EnginePlayState state);
    void reportPosition(double frame);
    void reportOpenState();
    double clampedFrame(std::int64_t frame) const;

    void on(SeekEvent event) { seek_ = next(seek_, event); }
    void on(EndEvent event) { end_ = next(end_, event); }
    void on(StartEvent event) { start_ = next(start_, event); }
    void on(RejoinEvent event) { rejoin_ = next(rejoin_, event); }
    bool seekPending() const { return seek_ != SeekPhase::Idle; }
    bool startHeld() const { return start_ != StartPhase::Free; }
    bool rejoinPending() const {
        return rejoin_ == RejoinPhase::FrameDue || rejoin_ == RejoinPhase::FrameDueStarted;
    }

    const PlayerSettings settings_;
    std::unique_ptr<mpv_handle, HandleDestroyer> mpv_;
    std::unique_ptr<MpvRequests> requests_;
    std::unique_ptr<MpvRenderer> renderer_;
    std::unique_ptr<PictureCache> cache_;
    std::unique_ptr<StepDecoder> stepDecoder_;
    QObject pump_; // receives work queued to the main thread
    std::atomic<bool> drainQueued_{false};
    std::unique_ptr<ProbeThread> probe_;         // while opening, once the first picture is out
    std::unique_ptr<FrameIndexThread> indexing_; // once open, until the index is built
    // Built, to count the frames by once nothing moves (the frame on the
    // picture is then known by its time).
    std::shared_ptr<const FrameIndex> pendingIndex_;
    std::atomic<MediaEngineListener*> listener_{nullptr};

    EngineOpenState openState_ = EngineOpenState::Closed;
    EnginePlayState playState_ = EnginePlayState::Stopped;
    EnginePlayState wanted_ = EnginePlayState::Stopped; // once open
    std::optional<double> pendingSeek_;
    bool autoStart_ = true;
    bool autoRewind_ = false;

    std::uint64_t generation_ = 0;             // one per open or close
    std::optional<std::uint64_t> preloadHook_; // the file waits at it
    bool prepared_ = false;
    // As last asked, for the player that prepare() makes.
    QSize renderSize_;
    std::shared_ptr<PresentationGate> presentationGate_;
    bool mute_ = false;
    int volume_ = 0;
    std::int64_t expectedEntry_ = -1;
    bool fileIsOurs_ = false;
    Opening opening_;

    MediaFacts facts_;
    FrameClock clock_;
    double position_ = 0;
    // Each changes only through on() (EnginePhases).
    SeekPhase seek_ = SeekPhase::Idle;
    EndPhase end_ = EndPhase::Before;
    StartPhase start_ = StartPhase::Free;
    RejoinPhase rejoin_ = RejoinPhase::None;
    std::uint64_t seekGeneration_ = 0;
    std::int64_t seekShown_ = 0;           // the frame the pending seek shows
    double demuxerOffset_ = 0;             // seconds; the default again at each open
    std::shared_ptr<StartGate> startGate_; // its own until a window shares one
    double speed_ = 1.0;                   // as last told to mpv
    bool unpaused_ = false;                // as last told to mpv
    bool audioFailed_ = false;
    std::int64_t dropCounts_[2] = {}; // as mpv last gave them
    std::int64_t mpvDropped_ = 0;     // frames, of every file
    bool dropping_ = false;           // on purpose, as last told to mpv
    DecoderDrops decoderDrops_;
};

} // namespace velarion
