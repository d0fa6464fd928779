/*
 * Carries out the commands on the window players and keeps the shared window state in step with
 * them. Calls reach the players through player(), which gives nullptr before attach and for
 * windows that are not there; openWindows and isOpen build on it, so transport calls pass over
 * such windows. Setters check their arguments, store the value, apply it to the players where
 * needed and then emit a signal, so that listeners read the new state. An empty string as the
 * answer means done. attach has to come before setMode's change of windows and before snapshot,
 * which use the windows directly.
 */
#include "Session.h"

#include "FrameSamples.h"
#include "KeyTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace velarion {

namespace {

// -1 for a gain that is not in the list. setView refuses on it, while cycleGain adds 1 and so
// starts again at the first gain.
int GainIndex(int gain) {
    for (int k = 0; k < 4; ++k)
        if (kCompareGains[k] == gain)
            return k;
    return -1;
}

// Stop, Pause or Play for a window that was stopped, paused or playing.
void Restore(WindowPlayer& player, Playback state) {
    switch (state) {
    case Playback::Stopped:
        player.stop();
        break;
    case Playback::Paused:
        player.pause();
        break;
    case Playback::Playing:
        player.play();
        break;
    // A waiting window is left as it is.
    case Playback::Waiting:
        break;
    }
}

} // namespace

// Holds back the pictures for as long as it lives and lets them through at the end of the scope,
// however that is left. Without attached windows it does nothing.
class Session::PicturesFrozen {
public:
    explicit PicturesFrozen(SessionWindows* windows) : windows_(windows) {
        if (windows_ != nullptr)
            windows_->freezePictures();
    }
    ~PicturesFrozen() {
        if (windows_ != nullptr)
            windows_->thawPictures();
    }
    // A copy would thaw the pictures a second time, and too early.
    PicturesFrozen(const PicturesFrozen&) = delete;
    PicturesFrozen& operator=(const PicturesFrozen&) = delete;

private:
    SessionWindows* windows_;
};

Session::Session(MainWindowState& state, QObject* parent) : QObject(parent), state_(state) {}

// The meter stops within a frame; its last report finds no session.
Session::~Session() {
    // Every running job is told to stop before the first join, so they wind down side by side and
    // not one after the other.
    for (auto& job : measuring_)
        if (job)
            job->cancelled = true;
    for (auto& job : cancelled_)
        job->thread.join();
    for (auto& job : measuring_)
        if (job)
            job->thread.join();
}

// The windows and the host are only borrowed and must outlive their use here; the playlist
// operations are owned, and made now because they need the host.
void Session::attach(SessionWindows& windows, PlaylistHost& host) {
    windows_ = &windows;
    host_ = &host;
    playlists_ = std::make_unique<PlaylistOps>(state_, host);
}

WindowPlayer* Session::player(int w) const {
    if (windows_ == nullptr || w < 0 || w >= kWindowCount)
        return nullptr;
    return windows_->player(w);
}

bool Session::isOpen(int w) const {
    // The range is checked first, as it guards the index into Opened. The player is asked for too,
    // since the flag alone does not show that the window exists.
    return w >= 0 && w < kWindowCount && state_.Opened[w] == 1 && player(w) != nullptr;
}

bool Session::isTarget(int w, int target) const {
    return target == kAllWindows || target == w;
}

std::vector<int> Session::openWindows(int target) const {
    std::vector<int> windows;
    for (int i = 0; i < kWindowCount; ++i)
        if (isTarget(i, target) && isOpen(i))
            windows.push_back(i);
    return windows;
}

std::string Session::missing(int target) const {
    if (target != kAllWindows && player(target) == nullptr)
        return "window " + std::to_string(target + 1) + " is there only in four-window mode";
    return {};
}

TransportEnable Session::transport(int target) const {
    bool present[kWindowCount];
    Playback playState[kWindowCount];
    for (int i = 0; i < kWindowCount; ++i) {
        const WindowPlayer* p = player(i);
        present[i] = p != nullptr;
        // A window that is not there counts as stopped, so that every element has a value for the
        // rule.
        playState[i] = present[i] ? p->playState() : Playback::Stopped;
    }
    return ButtonRedrawRule(target, present, state_.Opened, playState);
}

bool Session::inSync() const {
    int32_t shown[kWindowCount] = {};
    // Windows that are not playing keep 0 in the array given to SyncOk.
    for (int i = 0; i < kWindowCount; ++i)
        if (isOpen(i) && player(i)->playState() == Playback::Playing)
            shown[i] = WholeFrame(player(i)->position());
    return SyncOk(shown);
}

void Session::play(int target) {
    // A single window starts where it stands; its delay only counts when all start together.
    if (target != kAllWindows) {
        if (isOpen(target) && CanStart(player(target)->playState()))
            player(target)->play();
        return;
    }
    // Each window first moves on by its delay and is readied; then all start
    // in one go, so that they begin together.
    for (int i = 0; i < kWindowCount; ++i) {
        if (isOpen(i) && CanStart(player(i)->playState())) {
            WindowPlayer& p = *player(i);
            // At position 100 with a delay of 5 the window goes to 105. The second loop asks
            // CanStart again, so the window must still count as startable after this play and
            // pause.
            p.seek(p.position() + state_.DelayFrames[i]);
            p.play();
            p.pause();
        }
    }
    for (int i = 0; i < kWindowCount; ++i)
        if (isOpen(i) && CanStart(player(i)->playState()))
            player(i)->play();
}

void Session::pause(int target) {
    // Nothing goes up until every window has paused: all land on the frames
    // of one tick.
    PicturesFrozen frozen(windows_);
    for (int i : openWindows(target))
        if (player(i)->playState() == Playback::Playing)
            player(i)->pause();
}

void Session::playOrPause(int target) {
    // Decided once for the whole target, so its windows all get the same action; play goes first
    // if both are possible.
    const TransportEnable enable = transport(target);
    if (enable.play)
        play(target);
    else if (enable.pause)
        pause(target);
}

void Session::stop(int target) {
    PicturesFrozen frozen(windows_);
    for (int i : openWindows(target)) {
        WindowPlayer& p = *player(i);
        const Playback state = p.playState();
        if (state == Playback::Paused || state == Playback::Playing) {
            p.stop();
            p.seek(0);
        } else if (state == Playback::Stopped && p.position() != 0) {
            // Stopped after a step or a seek: the next start begins at 0 too.
            p.seek(0);
        } else {
            // Nothing moved, as with a window already stopped at 0, so no signal is sent.
            continue;
        }
        emit positionChanged(i);
    }
}

void Session::step(int target, int count) {
    for (int i : openWindows(target)) {
        player(i)->step(count);
        emit positionChanged(i);
    }
}

void Session::seek(int target, int frame) {
    for (int i : openWindows(target)) {
        WindowPlayer& p = *player(i);
        // Read before the seek, which may change it; Restore puts it back at the end.
        const Playback state = p.playState();
        // Frames count from 0: with a length of 300, a request for 1000 lands on 299.
        p.seek(std::min(frame, WholeFrame(p.length()) - 1));
        emit positionChanged(i);
        Restore(p, state);
    }
}

void Session::rewind(int target) {
    for (int i : openWindows(target)) {
        player(i)->seek(0);
        emit positionChanged(i);
    }
}

void Session::fastForward(int target) {
    for (int i : openWindows(target)) {
        player(i)->seek(player(i)->length() - 1);
        emit positionChanged(i);
    }
}

std::string Session::select(int target) {
    if (target < 0 || target > kAllWindows)
        return "no such target: " + std::to_string(target);
    state_.Target = target;
    emit targetChanged(target);
    return {};
}

std::string Session::setDelay(int w, int frames) {
    if (w < 0 || w >= kWindowCount)
        return "no such window: " + std::to_string(w + 1);
    // The picture does not move yet; play for all windows applies the delay. The same value again
    // sends no signal.
    if (state_.DelayFrames[w] != frames) {
        state_.DelayFrames[w] = frames;
        emit delayChanged(w);
    }
    return {};
}

std::string Session::setMode(int windows) {
    if (windows != 2 && windows != 4)
        return "2 or 4 windows, not " + std::to_string(windows);
    // Asking for the present mode succeeds even in a screen mode that forbids a change.
    if (windows == windowCount())
        return {};
    if (state_.ScreenMode == kScreenTile || state_.ScreenMode == kScreenTileNoToolBar)
        return "the window mode cannot change in this screen mode";
    const bool four = windows == 4;
    // This comes before applyView, which needs the players of windows 3 and 4 to exist.
    windows_->showFourWindows(four);
    if (four) {
        // Windows 3 and 4 show the view their pair had.
        applyView(2);
    } else {
        // A target that has gone gives way to all windows, through select so that listeners hear
        // of it.
        if (state_.Target == 2 || state_.Target == 3)
            select(kAllWindows);
        if (soundSource_ == 2 || soundSource_ == 3)
            setSoundSource(kAllWindows);
    }
    emit windowsChanged();
    return {};
}

std::string Session::setRepeat(int mode) {
    if (mode < kRepeatNone || mode > kRepeatRandom)
        return "no such repeat mode: " + std::to_string(mode);
    state_.RepeatMode = mode;
    emit repeatChanged(mode);
    return {};
}

std::string Session::setSoundSource(int source) {
    if (source < 0 || source > kAllWindows)
        return "no such sound source: " + std::to_string(source);
    soundSource_ = source;
    for (int i = 0; i < kWindowCount; ++i) {
        const bool heard = source == kAllWindows || source == i;
        // Stored for windows without a player too. With source 1 the four flags are 1, 0, 1, 1.
        state_.Muted[i] = heard ? 0 : 1;
        if (WindowPlayer* p = player(i))
            p->setMute(!heard);
    }
    emit soundChanged(source);
    return {};
}

std::string Session::setZoom(int target, int percent) {
    for (int i = 0; i < kWindowCount; ++i)
        if (target == kAllWindows || i == target)
            state_.ZoomPercent[i] = percent;
    // One value for all targets: it is where stepZoom starts from, whichever window was zoomed
    // last.
    zoom_ = percent;
    emit zoomChanged();
    return {};
}

std::string Session::stepZoom(int target, int step) {
    // setZoom takes any int, so the sum is made in 64 bits, where it cannot overflow, and then
    // brought into range. At a limit nothing changes and no signal is sent.
    const int next =
        static_cast<int>(std::clamp<int64_t>(int64_t{zoom_} + step, kMinZoom, kMaxZoom));
    return next == zoom_ ? std::string() : setZoom(target, next);
}

void Session::lowerZoom(int ceiling, bool shown) {
    // Only ever lowers: with a ceiling of 100, zooms of 50 and 200 become 50 and 100.
    for (int i = 0; i < kWindowCount; ++i)
        state_.ZoomPercent[i] = std::min(state_.ZoomPercent[i], ceiling);
    if (shown) {
        zoom_ = ceiling;
        emit zoomChanged();
    }
}

std::string Session::snapshot(const QString& folder) {
    // Kept before the signal, so that listeners can read the result. An unsettled one is not
    // reported as a failure below.
    lastSnapshot_ = windows_->saveSnapshots(folder);
    emit snapshotTaken();
    return lastSnapshot_.ok || lastSnapshot_.unsettled ? std::string()
                                                       : lastSnapshot_.error.toStdString();
}

void Session::quit() {
    emit quitAsked();
}

std::string Session::setScreenMode(uint32_t mode, int window) {
    if (mode < kScreenWindowed || mode > kScreenTileNoToolBar)
        return "no such screen mode: " + std::to_string(mode);
    const bool single = mode == kScreenSingle || mode == kScreenSingleNoToolBar;
    if (single && player(window) == nullptr)
        return "window " + std::to_string(window + 1) + " is not there";
    // Listeners run after the state has changed, so the old mode goes with the signal. The tile
    // modes leave FullWindow alone.
    const uint32_t previous = state_.ScreenMode;
    if (mode == kScreenWindowed)
        state_.FullWindow = kNoWindow;
    else if (single)
        state_.FullWindow = window;
    state_.ScreenMode = mode;
    emit screenChanged(previous);
    return {};
}

std::string Session::toggleFullScreen(int target) {
    // Any other mode goes back to windowed, which needs no window.
    if (state_.ScreenMode != kScreenWindowed)
        return setScreenMode(kScreenWindowed, kNoWindow);
    int w = FullScreenToggleWindow(target, state_.FirstOpened);
    // FirstOpened may still name window 3 or 4 after they have gone.
    if (player(w) == nullptr)
        w = 0;
    return setScreenMode(kScreenSingleNoToolBar, w);
}

std::string Session::setFrameRateShown(bool shown) {
    frameRateShown_ = shown;
    emit frameRateChanged(shown);
    return {};
}

bool Session::pairCanCompare(int pair) const {
    if (pair < 1 || pair > 2)
        return false;
    // Pair 1 is windows 0 and 1, pair 2 is windows 2 and 3.
    const int left = 2 * (pair - 1);
    for (int i : {left, left + 1})
        if (!isOpen(i) || state_.AudioOnly[i] != 0)
            return false;
    const QSize a = player(left)->latestPictureSize();
    // Two windows without a picture would have equal, empty sizes, so an empty size is ruled out
    // first.
    return !a.isEmpty() && a == player(left + 1)->latestPictureSize();
}

QString Session::setView(int pair, CompareView view, int gain, double split) {
    if (pair < 1 || pair > 2)
        return QStringLiteral("ペアは 1 (ウインドウ1-2) か 2 (ウインドウ3-4) です: %1").arg(pair);
    if (pair == 2 && player(2) == nullptr)
        return QStringLiteral("ウインドウ3-4 は4ウインドウモードでのみ比較できます");
    if (gain != 0 && GainIndex(gain) < 0)
        return QStringLiteral("差分の倍率は 1, 2, 4, 8 のいずれかです: %1").arg(gain);
    if (split > 1)
        return QStringLiteral("分割線の位置は 0 から 1 の間です: %1").arg(split);
    if (view != CompareView::Normal && !pairCanCompare(pair))
        return QStringLiteral(
                   "ウインドウ%1-%2 は同じ大きさの映像を表示していないため比較できません")
            .arg(2 * pair - 1)
            .arg(2 * pair);
    // Nothing is stored until every check has passed, so a refusal leaves the pair as it was. A
    // gain of 0 or a negative split keeps the old value.
    PairView& chosen = views_[pair - 1];
    chosen.View = view;
    if (gain != 0)
        chosen.Gain = gain;
    if (split >= 0)
        chosen.Split = split;
    applyView(pair);
    emit viewChanged(pair);
    return {};
}

QString Session::cycleView(int pair) {
    // From the last view, (3 + 1) % 4 is 0, which is Normal again. The pair is used as an index
    // before setView checks it, so it must be 1 or 2.
    const int next = (static_cast<int>(views_[pair - 1].View) + 1) % 4;
    return setView(pair, static_cast<CompareView>(next), 0, -1);
}

QString Session::cycleGain(int pair) {
    const int next = kCompareGains[(GainIndex(views_[pair - 1].Gain) + 1) % 4];
    return setView(pair, views_[pair - 1].View, next, -1);
}

QString Session::chosen(int pair) const {
    // In the order of CompareView's values.
    static const char* const kNames[4] = {"通常表示", "分割表示", "差分表示", "交互表示"};
    const PairView& view = views_[pair - 1];
    return QStringLiteral("ウインドウ%1-%2: %3 (差分の倍率 %4倍)")
        .arg(2 * pair - 1)
        .arg(2 * pair)
        .arg(QString::fromUtf8(kNames[static_cast<int>(view.View)]))
        .arg(view.Gain);
}

void Session::applyView(int pair) {
    WindowPlayer* left = player(2 * (pair - 1));
    WindowPlayer* right = player(2 * (pair - 1) + 1);
    // The choice stays in views_; setMode applies it once windows 3 and 4 are there.
    if (left == nullptr || right == nullptr)
        return;
    const PairView& view = views_[pair - 1];
    right->compare(left, view.View, view.Gain, view.Split);
}

void Session::splitDragged(int pair, double split) {
    // Only recorded, without a signal or a call to the player; the next applyView passes it on.
    views_[pair - 1].Split = split;
}

void Session::reportPlayState(int w) {
    emit playStateChanged(w);
}

void Session::reportOpenState(int w) {
    // Done before the signal, so listeners find the measurements already adjusted to the change.
    followMeasuredFiles(w);
    emit openStateChanged(w);
}

void Session::reportPainted(int w) {
    emit framePainted(w);
}

} // namespace velarion
