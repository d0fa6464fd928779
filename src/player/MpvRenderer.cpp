#include "MpvRenderer.h"

#include "AlignedImage.h"
#include "SoftwareRender.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <chrono>

namespace velarion {

namespace {

// A player laid out at 0 x 0 still renders, small, so that it keeps pace.
constexpr QSize kHiddenSize(128, 96);
// A picture waits for its display time at most this long (mpv hands frames
// out 50 ms early by default).
constexpr std::int64_t kMaxWaitUs = 100000;
// The pictures of frames played kept for a halt: the one up, the one waiting
// and the one before, and more while they take little memory.
constexpr std::size_t kFewestPlayed = 3;
constexpr std::size_t kPlayedBytes = 16 * 1024 * 1024;
constexpr std::size_t kMostPlayed = 8;
// Pictures kept for reuse once the screen and the played frames have let go
// of them: the main thread holds one, a picture may wait for its tick and one
// is up.
constexpr std::size_t kSpares = 2 + kMostPlayed;
// A halt waits this long at most for the frame of play mpv is handing out:
// one render of a 4K frame on a busy machine.
constexpr auto kOwedWait = std::chrono::milliseconds(100);

} // namespace

MpvRenderer::MpvRenderer(mpv_handle* mpv, std::function<void(std::uint64_t, bool)> onRendered,
                         std::function<void()> onPublished)
    : mpv_(mpv), onRendered_(std::move(onRendered)), onPublished_(std::move(onPublished)) {
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&context_, mpv, params) < 0) {
        context_ = nullptr;
        return;
    }
    thread_ = std::thread([this] { run(); });
    mpv_render_context_set_update_callback(context_, &MpvRenderer::onUpdate, this);
}

MpvRenderer::~MpvRenderer() {
    if (!context_)
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // A thread waiting at the gate for the others is let go.
    setLocked(false, clock_, lastFrame_);
    thread_.join();
    member_.reset();
    mpv_render_context_set_update_callback(context_, nullptr, nullptr);
    mpv_render_context_free(context_);
}

void MpvRenderer::setSize(QSize size) {
    {
        std::lock_guard lock(mutex_);
        if (size == size_)
            return;
        size_ = size;
        sizeChanged_ = true;
    }
    wake_.notify_one();
}

std::uint64_t MpvRenderer::requestRender() {
    std::uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        ticket = ++requested_;
    }
    wake_.notify_one();
    return ticket;
}

QImage MpvRenderer::picture() const {
    std::lock_guard lock(pictureMutex_);
    return picture_;
}

void MpvRenderer::clear() {
    {
        std::lock_guard lock(mutex_);
        lastPlayed_ = {};
    }
    std::lock_guard lock(pictureMutex_);
    played_.clear();
    owed_ = false;
    picture_ = QImage();
    hasPending_ = false;
    phase_ = next(phase_, PictureEvent::Clear);
    shownFrame_ = -1;
}

void MpvRenderer::reveal() {
    {
        std::lock_guard lock(pictureMutex_);
        phase_ = next(phase_, PictureEvent::Reveal);
    }
    publishPending();
}

std::uint64_t MpvRenderer::expectedNow() {
    std::lock_guard lock(mutex_);
    return expected_;
}

void MpvRenderer::expectFrame(std::int64_t frame) {
    std::lock_guard lock(mutex_);
    nextFrame_ = frame;
    expectedFrame_ = frame;
    asked_ = true;
    seekNumbered_ = false;
    ++expected_;
    dropped_.restart();
    // A picture that waits to go up is of before: a pause that holds the
    // picture while it seeks back would otherwise put it up as it lands.
    std::lock_guard pictureLock(pictureMutex_);
    hasPending_ = false;
}

void MpvRenderer::framesDropped(std::int64_t count) {
    std::lock_guard lock(mutex_);
    dropped_.dropped(count);
}

void MpvRenderer::setDroppingOnPurpose(bool on) {
    std::lock_guard lock(mutex_);
    dropped_.setDroppingOnPurpose(on);
}

void MpvRenderer::anchor(std::int64_t shown) {
    {
        std::lock_guard lock(mutex_);
        nextFrame_ = shown + 1;
        dropped_.restart();
        lastPlayed_ = {};
    }
    std::lock_guard lock(pictureMutex_);
    // Numbered anew (a new frame clock): the frames played may be others.
    if (shown != shownFrame_)
        played_.clear();
    shownFrame_ = shown;
}

void MpvRenderer::rejoin(std::int64_t frame) {
    if (!member_)
        return;
    {
        std::lock_guard lock(mutex_);
        rejoinFrame_ = frame;
        rejoinExpected_ = expected_;
    }
    gate_->rejoin(*member_, frame, clock_);
}

void MpvRenderer::shift(std::int64_t frames, std::int64_t next) {
    if (member_)
        gate_->shift(*member_, frames, next);
}

bool MpvRenderer::rejoining() const {
    std::lock_guard lock(mutex_);
    return rejoinFrame_ >= 0 && rejoinExpected_ == expected_;
}

std::int64_t MpvRenderer::lag() const {
    return member_ ? gate_->lag(*member_) : 0;
}

std::int64_t MpvRenderer::clockFrame() const {
    return member_ ? gate_->due(*member_) : -1;
}

std::int64_t MpvRenderer::dueFrame() const {
    const std::int64_t due = clockFrame();
    return due >= 0 ? due : shownFrame();
}

std::int64_t MpvRenderer::shownFrame() const {
    std::lock_guard lock(pictureMutex_);
    return shownFrame_;
}

std::int64_t MpvRenderer::cachedFrame() const {
    std::lock_guard lock(pictureMutex_);
    return phase_ == PicturePhase::HeldCached ? shownFrame_ : -1;
}

void MpvRenderer::setGate(std::shared_ptr<PresentationGate> gate) {
    // A frame waiting at the old gate is let go first.
    setLocked(false, clock_, lastFrame_);
    std::shared_ptr<PresentationGate::Member> member;
    if (gate)
        member = gate->join([this] { publishPending(); });
    std::lock_guard lock(mutex_);
    gate_ = std::move(gate);
    member_ = std::move(member);
}

void MpvRenderer::setLocked(bool locked, const FrameClock& clock, std::int64_t lastFrame) {
    if (!member_)
        return;
    {
        std::lock_guard lock(mutex_);
        locked_ = locked;
        clock_ = clock;
        lastFrame_ = lastFrame;
    }
    gate_->setActive(*member_, locked, shownFrame(), clock, lastFrame);
}

void MpvRenderer::setHeld(bool held) {
    bool released;
    {
        std::lock_guard lock(pictureMutex_);
        const PicturePhase was = phase_;
        phase_ = next(phase_, held ? PictureEvent::Hold : PictureEvent::Release);
        released = was != phase_ && phase_ == PicturePhase::Live;
    }
    // Only what the hold kept back: a picture waiting for its tick still waits.
    if (released)
        publishPending();
}

bool MpvRenderer::held() const {
    std::lock_guard lock(pictureMutex_);
    return phase_ == PicturePhase::Held || phase_ == PicturePhase::HeldCached;
}

void MpvRenderer::showCached(const QImage& picture, std::int64_t frame) {
    {
        std::lock_guard lock(pictureMutex_);
        picture_ = picture;
        shownFrame_ = frame;
        hasPending_ = false;
        phase_ = next(phase_, PictureEvent::ShowCached);
    }
    onPublished_();
}

void MpvRenderer::endCached() {
    std::lock_guard lock(pictureMutex_);
    switch (phase_) {
    case PicturePhase::HeldCached:
        phase_ = next(phase_, PictureEvent::EndCached);
        hasPending_ = false;
        break;
    case PicturePhase::Hidden:
    case PicturePhase::Live:
    case PicturePhase::Held:
        break;
    }
}

void MpvRenderer::onUpdate(void* self) {
    auto* renderer = static_cast<MpvRenderer*>(self);
    {
        std::lock_guard lock(renderer->mutex_);
        renderer->updatePending_ = true;
    }
    renderer->wake_.notify_one();
}

void MpvRenderer::run() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] {
            return stop_ || updatePending_ || sizeChanged_ || requested_ != answered_;
        });
        if (stop_)
            return;
        const bool update = std::exchange(updatePending_, false);
        const bool forced = std::exchange(sizeChanged_, false) || requested_ != answered_;
        const std::uint64_t ticket = requested_ != answered_ ? requested_ : 0;
        answered_ = requested_;
        const QSize size = size_.isEmpty() ? kHiddenSize : size_;
        // A halt may come while a frame handed out in play renders.
        Handed handed{expected_, timed_, 0, 0};
        // Paused after a seek, what mpv hands out first is the seek's frame,
        // redraw or not: libmpv may bring the landed frame as a redraw.
        const bool seekUnanswered = asked_ && !seekNumbered_ && !timed_;
        lock.unlock();

        const bool handedOut =
            update && (mpv_render_context_update(context_) & MPV_RENDER_UPDATE_FRAME);
        if (!handedOut && !forced)
            continue;
        // A redraw (mpv asks for one at each pause) is the frame on the
        // picture again, rendered all the same for mpv to go on.
        const NextFrame handedFrame = handedOut ? nextFrameInfo() : NextFrame{};
        const bool newFrame = handedOut && (!handedFrame.redraw || seekUnanswered);
        const std::int64_t target = newFrame ? handedFrame.target : 0;
        handed.at = mpv_get_time_us(mpv_);
        handed.target = target;
        // A frame whose rendering began before an open or seek is not one of its.
        const std::uint64_t expected = expectedNow();
        bool rejoins = false;
        if (newFrame && !forced && leavesOut(target, expected)) {
            leaveOut(target, expected);
            onRendered_(ticket, true);
            continue;
        }
        const std::int64_t renderStart = mpv_get_time_us(mpv_);
        if (render(size)) {
            if (target != 0)
                outputDrops_.rendered(renderStart, mpv_get_time_us(mpv_));
            std::int64_t frame = -1;
            bool stale = false;
            {
                std::lock_guard stateLock(mutex_);
                stale = expected != expected_;
                rejoins = !stale && newFrame && rejoinFrame_ >= 0 && rejoinExpected_ == expected;
                if (rejoins) {
                    nextFrame_ = rejoinFrame_;
                    dropped_.restart();
                }
                // Paused, a new frame is the one asked for, however many mpv
                // hands out on its way there (one of before, late). Paused
                // where nothing was asked since play (the end seeks nowhere),
                // it is one that play had queued: it counts on.
                if (!stale && newFrame && !timed_ && asked_ && !rejoins) {
                    nextFrame_ = expectedFrame_;
                    seekNumbered_ = true;
                }
                if (!stale && target != 0 && timed_ && !rejoins)
                    nextFrame_ += dropped_.before(target, mpv_get_time_us(mpv_), clock_.periodUs());
                if ((target != 0 || rejoins || (newFrame && !timed_)) && !stale)
                    frame = nextFrame_++;
                std::lock_guard pictureLock(pictureMutex_);
                // Shown when mpv means it to be, and while locked together
                // with the next frame of every other player of the window.
                if (!stale) {
                    std::swap(pending_, back_);
                    hasPending_ = true;
                    pendingFrame_ = frame;
                    pendingOwes_ = target != 0 && timed_ && !atLastFrame(frame);
                }
                if (target != 0)
                    notePlayed(handed, frame, stale ? back_ : pending_);
                if (newFrame)
                    owed_ = false;
            }
            owedChanged_.notify_all();
            waitUntil(target);
            std::chrono::microseconds period{0};
            std::shared_ptr<PresentationGate> gate;
            std::shared_ptr<PresentationGate::Member> member;
            {
                std::lock_guard stateLock(mutex_);
                if (locked_ && ((timed_ && target != 0) || rejoins)) {
                    gate = gate_;
                    member = member_;
                }
                period = std::chrono::microseconds(clock_.periodUs());
            }
            const auto outcome =
                stale || !member || frame < 0
                    ? PresentationGate::Outcome::Stopped
                    : gate->present(*member, frame, std::chrono::steady_clock::now() + period,
                                    target != 0 ? target : mpv_get_time_us(mpv_));
            if (outcome == PresentationGate::Outcome::LeftOut)
                dropPending(frame);
            else if (!stale && outcome == PresentationGate::Outcome::Stopped)
                publishPending();
            if (!stale && target != 0 && outcome != PresentationGate::Outcome::LeftOut)
                delay_ = mpv_get_time_us(mpv_) - target;
            if (rejoins) {
                std::lock_guard stateLock(mutex_);
                if (rejoinExpected_ == expected)
                    rejoinFrame_ = -1;
            }
            mpv_render_context_report_swap(context_);
        }
        onRendered_(ticket, target != 0 || rejoins);
    }
}

bool MpvRenderer::atLastFrame(std::int64_t frame) const {
    return lastFrame_ >= 0 && frame >= lastFrame_;
}

bool MpvRenderer::leavesOut(std::int64_t target, std::uint64_t expected) {
    if (target == 0)
        return false;
    if (expected != dropsExpected_) {
        // The first frame after a seek or an open is where it lands.
        dropsExpected_ = expected;
        outputDrops_.restart();
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!timed_ || expected != expected_ || (rejoinFrame_ >= 0 && rejoinExpected_ == expected) ||
        (lastFrame_ >= 0 && nextFrame_ >= lastFrame_))
        return false;
    return outputDrops_.leaveOut(target, mpv_get_time_us(mpv_), clock_.periodUs());
}

void MpvRenderer::leaveOut(std::int64_t target, std::uint64_t expected) {
    skipPicture(context_);
    std::int64_t frame = -1;
    std::shared_ptr<PresentationGate> gate;
    std::shared_ptr<PresentationGate::Member> member;
    {
        std::lock_guard lock(mutex_);
        if (expected == expected_) {
            // Counted as if it went up: the frames after it number on.
            nextFrame_ += dropped_.before(target, mpv_get_time_us(mpv_), clock_.periodUs());
            frame = nextFrame_++;
            if (locked_) {
                gate = gate_;
                member = member_;
            }
        }
        std::lock_guard pictureLock(pictureMutex_);
        owed_ = timed_ && !atLastFrame(frame);
    }
    owedChanged_.notify_all();
    if (frame >= 0)
        ++leftOut_;
    if (gate)
        gate->pass(*member, frame);
    mpv_render_context_report_swap(context_);
}

MpvRenderer::NextFrame MpvRenderer::nextFrameInfo() {
    mpv_render_frame_info info{};
    if (mpv_render_context_get_info(context_, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info}) < 0 ||
        !(info.flags & MPV_RENDER_FRAME_INFO_PRESENT))
        return {};
    if (info.flags & MPV_RENDER_FRAME_INFO_REDRAW)
        return {.redraw = true};
    return {.target = info.target_time};
}

void MpvRenderer::waitUntil(std::int64_t targetUs) {
    if (targetUs <= 0)
        return;
    const std::int64_t wait = std::min(targetUs - mpv_get_time_us(mpv_), kMaxWaitUs);
    if (wait <= 0)
        return;
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::microseconds(wait), [this] { return stop_ || !timed_; });
}

void MpvRenderer::setTimed(bool timed) {
    {
        std::lock_guard lock(mutex_);
        if (timed != timed_)
            dropped_.restart(); // a pause is no gap
        if (timed)
            asked_ = false; // play counts on from what was asked
        timed_ = timed;
        std::lock_guard pictureLock(pictureMutex_);
        if (!timed)
            owed_ = false; // paused, mpv may keep it
    }
    owedChanged_.notify_all();
    wake_.notify_one();
}

bool MpvRenderer::render(QSize size) {
    if (back_.size() != size || !back_.isDetached()) {
        // Still on the screen: it waits among the spares until the paint lets go.
        if (back_.size() == size && spares_.size() < kSpares)
            spares_.push_back(std::move(back_));
        back_ = sparePicture(size);
    }
    if (back_.isNull())
        return false;
    return renderPicture(context_, back_);
}

// A picture of new pages costs a page fault per 4 KiB on its first render and
// a flush of every core's address cache when it goes, for every frame.
QImage MpvRenderer::sparePicture(QSize size) {
    std::erase_if(spares_, [size](const QImage& spare) { return spare.size() != size; });
    const auto free = std::find_if(spares_.begin(), spares_.end(),
                                   [](const QImage& s) { return s.isDetached(); });
    if (free == spares_.end())
        return alignedImage(size);
    // What the last holder wrote or read comes before our render.
    std::atomic_thread_fence(std::memory_order_acquire);
    QImage spare = std::move(*free);
    spares_.erase(free);
    return spare;
}

// A frame of play that a halt or a seek overtook as mpv handed it out or as
// it rendered has no number of its own: it is the one after the last frame
// played when it comes as long after it as that one came after the one
// before. mpv meant it to be shown later than it handed it out, which it
// never does with a seek's frame (shown at once).
void MpvRenderer::notePlayed(const Handed& handed, std::int64_t frame, const QImage& picture) {
    const std::int64_t interval = lastPlayed_.interval;
    std::int64_t number = -1;
    if (handed.playing && timed_ && expected_ == handed.expected)
        number = frame;
    else if (lastPlayed_.frame >= 0 && handed.target > handed.at && interval > 0 &&
             handed.expected - lastPlayed_.expected <= 1 &&
             std::llround(static_cast<double>(handed.target - lastPlayed_.target) / interval) == 1)
        number = lastPlayed_.frame + 1;
    if (number < 0)
        return;
    const bool next = lastPlayed_.frame >= 0 && number == lastPlayed_.frame + 1;
    lastPlayed_ = {handed.expected, handed.target, next ? handed.target - lastPlayed_.target : 0,
                   number};
    played_.push_back({number, picture});
    const std::size_t most = std::clamp<std::size_t>(
        kPlayedBytes / std::max<std::size_t>(1, static_cast<std::size_t>(picture.sizeInBytes())),
        kFewestPlayed, kMostPlayed);
    if (played_.size() > most)
        played_.erase(played_.begin(), played_.end() - static_cast<std::ptrdiff_t>(most));
}

std::vector<MpvRenderer::Played> MpvRenderer::takePlayed() {
    std::lock_guard lock(pictureMutex_);
    return std::exchange(played_, {});
}

void MpvRenderer::awaitOwed() {
    std::unique_lock lock(pictureMutex_);
    owedChanged_.wait_for(lock, kOwedWait, [this] { return !owed_; });
}

void MpvRenderer::dropPending(std::int64_t frame) {
    std::lock_guard lock(pictureMutex_);
    if (hasPending_ && pendingFrame_ == frame)
        hasPending_ = false;
}

void MpvRenderer::publishPending() {
    {
        std::lock_guard lock(pictureMutex_);
        if (!hasPending_ || phase_ != PicturePhase::Live)
            return;
        std::swap(picture_, pending_);
        hasPending_ = false;
        if (pendingFrame_ >= 0) // a new frame, not the same one again
            shownFrame_ = pendingFrame_;
        // mpv hands out the next frame of play once this one is swapped.
        owed_ = owed_ || std::exchange(pendingOwes_, false);
    }
    onPublished_();
}

} // namespace velarion
