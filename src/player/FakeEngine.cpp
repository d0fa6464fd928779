/*
 * Imitates a media engine without decoding anything: media come from a table of paths, and
 * playback moves only when advance is called. Opening finishes in a queued call, and until then
 * play, pause, stop, seek and step are noted in wanted_ and pendingSeek_ for finishOpening to
 * apply. The listener is called synchronously and may call back into the engine, so generation_
 * tells an open that another open or a close has overtaken it. Playback commands are also logged
 * as text in calls_.
 */
#include "FakeEngine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velarion {

void FakeMediaLibrary::add(const std::string& path, FakeMedium medium) {
    media_[path] = medium;
}

std::optional<FakeMedium> FakeMediaLibrary::find(const std::string& path) const {
    auto it = media_.find(path);
    if (it == media_.end())
        return std::nullopt;
    return it->second;
}

FakeEngine::FakeEngine(std::shared_ptr<const FakeMediaLibrary> library)
    : library_(std::move(library)) {}

// Null is allowed: each notification checks listener_ first.
void FakeEngine::setListener(MediaEngineListener* listener) {
    listener_ = listener;
}

void FakeEngine::open(const std::string& path) {
    calls_.push_back("open " + path);
    // The queued finishOpening carries this number and does nothing once a later open or close has
    // raised it.
    const std::uint64_t generation = ++generation_;
    facts_ = {};
    position_ = 0;
    pendingSeek_.reset();
    wanted_ = autoStart_ ? EnginePlayState::Playing : EnginePlayState::Stopped;
    setPlayState(EnginePlayState::Waiting);
    if (generation != generation_)
        return; // a handler opened or closed something else meanwhile
    openState_ = EngineOpenState::Opening;
    if (listener_)
        listener_->engineOpenStateChanged(openState_, facts_);
    if (generation != generation_)
        return;
    // Queued even for an unknown path, so the outcome comes after open has returned and commands
    // can still arrive in between. The call is dropped if pump_ is destroyed first.
    QMetaObject::invokeMethod(
        &pump_, [this, generation, path] { finishOpening(generation, path); },
        Qt::QueuedConnection);
}

void FakeEngine::finishOpening(std::uint64_t generation, const std::string& path) {
    if (generation != generation_ || openState_ != EngineOpenState::Opening)
        return;
    auto medium = library_ ? library_->find(path) : std::nullopt;
    if (!medium) {
        setPlayState(EnginePlayState::Stopped);
        if (generation != generation_)
            return;
        openState_ = EngineOpenState::Closed;
        if (listener_)
            listener_->engineOpenStateChanged(openState_, facts_);
        return;
    }
    facts_ = {static_cast<double>(medium->frames), medium->frameRate, medium->width,
              medium->height};
    openState_ = EngineOpenState::Open;
    // Needs facts_ filled in, since lastFrame reads them. A seek to 500 noted while opening lands
    // on 99 in a medium of 100 frames.
    setPosition(pendingSeek_ ? std::min(*pendingSeek_, lastFrame()) : 0);
    setPlayState(wanted_);
    if (generation != generation_)
        return;
    if (listener_) {
        listener_->engineFrameReady();
        listener_->engineOpenStateChanged(openState_, facts_);
    }
}

void FakeEngine::close() {
    calls_.push_back("close");
    // Raised before the early return, so that a close from a handler inside open is noticed there
    // even while openState_ is still Closed.
    ++generation_;
    if (openState_ == EngineOpenState::Closed)
        return;
    facts_ = {};
    setPlayState(EnginePlayState::Stopped);
    setPosition(0);
    openState_ = EngineOpenState::Closed;
    if (listener_)
        listener_->engineOpenStateChanged(openState_, facts_);
}

void FakeEngine::play() {
    calls_.push_back("play");
    if (openState_ == EngineOpenState::Opening)
        wanted_ = EnginePlayState::Playing;
    if (openState_ != EngineOpenState::Open)
        return;
    // Only advance sets atEnd_. After a seek to the last frame, play therefore starts without
    // rewinding.
    if (atEnd_) {
        if (!autoRewind_)
            return;
        setPosition(0);
    }
    setPlayState(EnginePlayState::Playing);
}

void FakeEngine::pause() {
    calls_.push_back("pause");
    if (openState_ == EngineOpenState::Opening)
        wanted_ = EnginePlayState::Paused;
    if (openState_ == EngineOpenState::Open)
        setPlayState(EnginePlayState::Paused);
}

void FakeEngine::stop() {
    calls_.push_back("stop");
    if (openState_ == EngineOpenState::Opening)
        wanted_ = EnginePlayState::Stopped;
    if (openState_ == EngineOpenState::Open)
        setPlayState(EnginePlayState::Stopped);
}

void FakeEngine::seek(double frame) {
    calls_.push_back("seek " + std::to_string(static_cast<long long>(frame)));
    // The length is not known yet, so only the lower bound applies here; finishOpening applies the
    // upper one.
    if (openState_ == EngineOpenState::Opening && std::isfinite(frame)) {
        pendingSeek_ = std::max(0.0, std::trunc(frame));
        setPosition(*pendingSeek_);
    }
    if (openState_ != EngineOpenState::Open)
        return;
    // Fractions are cut off: 12.9 goes to frame 12.
    setPosition(std::clamp(std::trunc(frame), 0.0, lastFrame()));
    if (listener_)
        listener_->engineFrameReady();
}

void FakeEngine::step(int count) {
    calls_.push_back("step " + std::to_string(count));
    if (openState_ == EngineOpenState::Opening) {
        // Steps add up on the noted seek: seek 10 and step -3 give 7, and a further step -20 gives
        // 0.
        pendingSeek_ = std::max(0.0, pendingSeek_.value_or(position_) + count);
        setPosition(*pendingSeek_);
    }
    if (openState_ != EngineOpenState::Open)
        return;
    const double to = std::clamp(position_ + count, 0.0, lastFrame());
    // Unlike a seek, a step that goes nowhere reports nothing, and it leaves atEnd_ set.
    if (to == position_)
        return;
    setPosition(to);
    if (listener_)
        listener_->engineFrameReady();
}

void FakeEngine::setMute(bool mute) {
    calls_.push_back(mute ? "mute 1" : "mute 0");
    muted_ = mute;
}

void FakeEngine::setVolume(int hundredthsOfDecibel) {
    calls_.push_back("volume " + std::to_string(hundredthsOfDecibel));
    volume_ = hundredthsOfDecibel;
}

void FakeEngine::setAutoStart(bool on) {
    calls_.push_back(on ? "autostart 1" : "autostart 0");
    autoStart_ = on;
}

void FakeEngine::setAutoRewind(bool on) {
    calls_.push_back(on ? "autorewind 1" : "autorewind 0");
    autoRewind_ = on;
}

void FakeEngine::setRenderSize(QSize size) {
    renderSize_ = size;
}

// -1 under the same conditions that make picture return a null image.
std::int64_t FakeEngine::shownFrame() const {
    if (openState_ != EngineOpenState::Open || facts_.width <= 0 || facts_.height <= 0)
        return -1;
    return static_cast<std::int64_t>(position_);
}

QImage FakeEngine::picture() const {
    if (openState_ != EngineOpenState::Open || facts_.width <= 0 || facts_.height <= 0)
        return {};
    QSize size = renderSize_.isEmpty() ? QSize(facts_.width, facts_.height) : renderSize_;
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    const int frame = static_cast<int>(position_);
    const int blocks = 12;
    QPainter painter(&image);
    // The top quarter shows the frame number in binary, lowest bit at the left: frame 5 lights
    // blocks 0 and 2. Twelve bits repeat after 4096 frames.
    for (int bit = 0; bit < blocks; ++bit) {
        // Each block ends where the next begins, so rounding leaves no gap: at width 100 the edges
        // are 0, 8, 16, 25.
        const int left = bit * size.width() / blocks;
        const int right = (bit + 1) * size.width() / blocks;
        const int level = (frame >> bit) & 1 ? 235 : 16;
        painter.fillRect(left, 0, right - left, size.height() / 4, QColor(level, level, level));
    }
    return image;
}

void FakeEngine::advance(int frames) {
    if (playState_ != EnginePlayState::Playing || frames <= 0)
        return;
    // From frame 97 of 100, advance(5) stops at 99.
    const double next = std::min(position_ + frames, lastFrame());
    setPosition(next);
    if (listener_)
        listener_->engineFrameReady();
    if (next == lastFrame()) {
        // Set after setPosition, which clears it, and before the stop is reported, so that a
        // handler calling play finds the end and can rewind.
        atEnd_ = true;
        setPlayState(EnginePlayState::Stopped);
    }
}

// Reports changes only, and stores the state first so that a handler already sees the new one.
void FakeEngine::setPlayState(EnginePlayState state) {
    if (state == playState_)
        return;
    playState_ = state;
    if (listener_)
        listener_->enginePlayStateChanged(state);
}

// Any move clears the end mark, and it is reported even when the frame stays the same.
void FakeEngine::setPosition(double frame) {
    atEnd_ = false;
    position_ = frame;
    if (listener_)
        listener_->enginePositionChanged(frame);
}

// Not below 0 for an empty medium, which keeps the bounds of the clamps in order.
double FakeEngine::lastFrame() const {
    return std::max(0.0, facts_.frames - 1);
}

} // namespace velarion
