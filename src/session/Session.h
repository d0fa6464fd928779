#pragma once
// What the windows do: each window's player and start delay, the target of
// the transport commands and each pair's compare view. Every input (menus,
// keys, buttons, the control socket) becomes one of its intents, and every
// change it makes is announced, so that whatever shows the state shows it at
// once. The rules stay in core; the session applies them.

#include "ButtonRules.h"
#include "CompareView.h"
#include "Geometry.h"
#include "MeasuredPairs.h"
#include "PairMeasurement.h"
#include "Playlist.h"
#include "WindowPlayer.h"
#include "WindowState.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velarion {

// The range of a start delay, in frames.
constexpr int kMinDelay = 0;
constexpr int kMaxDelay = 1000;

// The gains of the difference view.
constexpr int kCompareGains[4] = {1, 2, 4, 8};

class Session : public QObject {
    Q_OBJECT
public:
    // The state is the main window's; the players come once windows are
    // attached, and the playlists with the host that shows their errors and
    // follows their entries.
    explicit Session(MainWindowState& state, QObject* parent = nullptr);
    ~Session() override;

    void attach(SessionWindows& windows, PlaylistHost& host);

    // ---- What the windows are doing. A target is a window (0 to 3) or
    // kAllWindows.
    MainWindowState& state() { return state_; }
    const MainWindowState& state() const { return state_; }
    WindowPlayer* player(int w) const;
    int target() const { return state_.Target; }
    // A medium is open in the window and its player is there.
    bool isOpen(int w) const;
    bool isTarget(int w, int target) const;
    // The open windows the target names.
    std::vector<int> openWindows(int target) const;
    // Empty when the window the target names is there; else why not.
    std::string missing(int target) const;
    // Which transport commands can act on the target now.
    TransportEnable transport(int target) const;
    // The playing windows show frames that agree.
    bool inSync() const;

    // ---- Transport.
    void play(int target);
    void pause(int target);
    // Play where it can start, else pause where it plays (Space).
    void playOrPause(int target);
    // Stopped windows go back to their first frame.
    void stop(int target);
    // count frames forward (negative: back), one at a time, each window
    // within its medium.
    void step(int target, int count);
    // Each window to the frame, or its last; a window keeps its play state.
    void seek(int target, int frame);
    void rewind(int target);
    void fastForward(int target);

    // ---- Files and playlists; paths are bytes. Each lays the windows out
    // again once done.
    PlaylistOps& playlists() { return *playlists_; }
    // The files join the window's playlist and the first new entry opens.
    void open(int w, const std::vector<std::string>& paths);
    // As dropped on the window: the first new entry opens in the play state
    // the window had. Returns the index of the first new entry, -1 for none.
    int drop(int w, const std::vector<std::string>& paths);
    // Each file in turn to the first window without a medium, from window 1
    // on; a file that adds nothing leaves its window to the next one.
    void fill(const std::vector<std::string>& paths);
    // The current entry leaves the window's playlist; the next one opens.
    void close(int w);
    // Whether the window is on the screen (in single full screen only one is).
    bool onScreen(int w) const;

    // ---- Target and delays. "" when done, else why not. A delay is
    // stored as given: its field limits it to kMinDelay..kMaxDelay once
    // left, the control socket refuses any other.
    std::string select(int target);
    std::string setDelay(int w, int frames);

    // ---- Window mode, repeat and sound. "" when done, else why not.
    int windowCount() const { return player(2) != nullptr ? 4 : 2; }
    // 2 or 4 windows; not while tiled on the full screen.
    std::string setMode(int windows);
    // kRepeatNone, kRepeatSingle, kRepeatAll or kRepeatRandom.
    std::string setRepeat(int mode);
    // Who is heard: a window, or kAllWindows.
    int soundSource() const { return soundSource_; }
    std::string setSoundSource(int source);

    // ---- Zoom in percent: each window's (ZoomPercent), and the one the
    // tool bar shows. "" when done, else why not.
    int zoom() const { return zoom_; }
    // The target's windows; with kAllWindows every window, there or not. As
    // typed, not limited.
    std::string setZoom(int target, int percent);
    // The zoom shown, step on within kMinZoom..kMaxZoom, for the target;
    // nothing where that leaves it as it is.
    std::string stepZoom(int target, int step);
    // No window larger than ceiling; the tool bar shows it where that
    // lowered one (a medium too large for the screen).
    void lowerZoom(int ceiling, bool shown);

    // ---- The screen. "" when done, else why not. A screen mode
    // (kScreenWindowed .. kScreenTileNoToolBar); window is the one a single
    // mode shows.
    std::string setScreenMode(uint32_t mode, int window);
    // Back to the window, or the target alone on the full screen without a
    // tool bar (with all windows targeted the lowest open one).
    std::string toggleFullScreen(int target);
    // The frame-rate labels follow the players.
    bool frameRateShown() const { return frameRateShown_; }
    std::string setFrameRateShown(bool shown);

    // ---- Snapshots. "" when saved, or not yet: a window's frame is still
    // on its way (lastSnapshot says which, and the files); else why not.
    std::string snapshot(const QString& folder);
    const SnapshotResult& lastSnapshot() const { return lastSnapshot_; }

    // The program is asked to end, as File > Exit ends it.
    void quit();

    // ---- Compare views of the pairs 1 (windows 1-2) and 2 (windows 3-4).
    struct PairView {
        CompareView View = CompareView::Normal;
        int Gain = 1;
        double Split = 0.5;
    };
    const PairView& pairView(int pair) const { return views_[pair - 1]; }
    // gain 1, 2, 4 or 8 (0 keeps the pair's); split the line's place as a
    // fraction of the width (negative keeps it). "" when done, else why not.
    QString setView(int pair, CompareView view, int gain, double split);
    // The pair's next view, its next gain.
    QString cycleView(int pair);
    QString cycleGain(int pair);
    // Both windows of the pair show a picture, at one size.
    bool pairCanCompare(int pair) const;
    // The pair's view and gain, in words.
    QString chosen(int pair) const;
    // The pair's players show its view again (after they were made anew).
    void applyView(int pair);
    // The user dragged the split line: the player shows it already.
    void splitDragged(int pair, double split);

    // ---- Measurements of the pairs: FFmpeg's PSNR and SSIM of every frame
    // of the overlap, aligned as the windows stand, on decoders of their
    // own. The meter runs on a thread of its own and blocks there.
    using Meter = std::function<PairMeasurement(const PairRequest& request,
                                                const std::atomic<bool>& cancelled,
                                                const MeasureProgress& progress)>;
    void setMeter(Meter meter);
    // "" when started, else why not. A pair already measured whole at this
    // offset is announced at once; one under way is measured anew.
    QString measure(int pair);
    // The measurement under way ends as cancelled.
    void cancelMeasure(int pair);
    bool measuring(int pair) const;
    // The pair's latest measurement, however it ended; null before any.
    const PairMeasurement* measurement(int pair) const;
    // Both windows of the pair to the frames of its rank-th worst frame
    // (1 the worst, each at least a second from every worse one). "" when
    // done, else why not.
    QString worst(int pair, int rank);
    // The next worst frame after the one this last moved to, from the worst
    // after a new measurement and again after the last.
    QString nextWorst(int pair);
    // Both windows of the pair to the measured frame nearest to the left's
    // leftFrame, the right to its aligned frame.
    QString seekMeasured(int pair, std::int64_t leftFrame);
    // The pair's latest measurement into path (CSV, or JSON for a .json
    // path); with no path only whether there is one. "" when done, else why
    // not.
    QString saveMeasurement(int pair, const std::string& path);

    // ---- What the players report (the forms pass it on).
    void reportPlayState(int w);
    void reportOpenState(int w);
    void reportPainted(int w);

signals:
    void targetChanged(int target);
    void delayChanged(int w);
    void viewChanged(int pair);
    void repeatChanged(int mode);
    void soundChanged(int source);
    // previous: the screen mode it left.
    void screenChanged(uint32_t previous);
    void frameRateChanged(bool shown);
    void zoomChanged();
    void snapshotTaken();
    void quitAsked();
    // The session moved the window's position.
    void positionChanged(int w);
    void playStateChanged(int w);
    void openStateChanged(int w);
    // A paint of the window's player is over.
    void framePainted(int w);
    void windowsChanged();
    // The pair's measurement has measured frames of about expected (0
    // while unknown).
    void measureProgress(int pair, qint64 measured, qint64 expected);
    // measurement(pair) has ended: complete, cut short, cancelled or failed.
    void measured(int pair);

private:
    // Stops every picture from going up while it lives.
    class PicturesFrozen;

    // A measurement on its thread; it outlives a cancel until its thread ends.
    struct Measuring {
        std::uint64_t id;
        int pair;
        PairRequest request;
        std::atomic<bool> cancelled{false};
        std::thread thread;
    };
    void finishMeasuring(Measuring* job, PairMeasurement result);
    void announceMeasurement(int pair, PairMeasurement measurement);
    // The pair's measurement with frames, its windows open; else null and why.
    const PairMeasurement* shownMeasurement(int pair, QString& error) const;
    void seekPair(int pair, const FrameMetrics& frame);
    // A window of a measured pair shows another file, or none.
    void followMeasuredFiles(int w);

    MainWindowState& state_;
    SessionWindows* windows_ = nullptr;
    PlaylistHost* host_ = nullptr;
    std::unique_ptr<PlaylistOps> playlists_;
    PairView views_[2];
    int soundSource_ = kAllWindows;
    Meter meter_;
    std::unique_ptr<Measuring> measuring_[2];
    std::vector<std::unique_ptr<Measuring>> cancelled_;
    std::uint64_t measurings_ = 0;
    std::optional<PairMeasurement> measurements_[2];
    // The rank nextWorst moved each pair to last; 0 for none yet.
    int worstRank_[2] = {};
    MeasuredPairs measuredPairs_;
    bool frameRateShown_ = false;
    int zoom_ = 100;
    SnapshotResult lastSnapshot_;
};

} // namespace velarion
