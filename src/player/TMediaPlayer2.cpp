#include "TMediaPlayer2.h"

#include "ComparePictures.h"
#include "MediaEngine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velarion {

namespace {

int openStateValue(EngineOpenState state) {
    switch (state) {
    case EngineOpenState::Closed:
        return kOpenStateClosed;
    case EngineOpenState::Opening:
        return kOpenStateOpening;
    case EngineOpenState::Open:
        break;
    }
    return kOpenStateOpen;
}

// Twice a second each picture.
constexpr int kFlickerMs = 500;

} // namespace

// Values that other threads read live here, in atomics, so that a read never
// waits for the engine and never reaches it.
struct TMediaPlayer2::Impl final : MediaEngineListener {
    TMediaPlayer2* q;
    std::unique_ptr<MediaEngine> engine;
    std::string fileName;
    std::atomic<int> openState{kOpenStateClosed};
    std::atomic<Playback> playState{Playback::Stopped};
    std::atomic<double> position{0}; // frames
    std::atomic<double> length{0};   // frames
    std::atomic<double> frameRate{0};
    std::atomic<bool> variableRate{false};
    std::atomic<int> pictureWidth{0};
    std::atomic<int> pictureHeight{0};
    std::atomic<bool> repaintQueued{false};
    std::atomic<bool> pictureReported{false}; // since the last take
    bool mute = false;
    // The last open ended closed without a close being asked for: the window
    // says so instead of staying black.
    bool openFailed = false;
    bool enginePrepared = false;
    std::int64_t paintedFrame = -1;
    // What paints show, taken from the engine on the main thread between
    // paints: a picture that goes up during a paint changes neither this
    // player's paint nor its viewer's.
    QImage picture;
    std::int64_t pictureFrame = -1;
    std::atomic<int> displayMode{mpFrames}; // read by the sampler thread
    int displaySize = mpFitToSize;

    // The compare view: this player shows it, reference is the pair's other
    // window; viewer is the player whose view shows this one's picture.
    QPointer<TMediaPlayer2> reference;
    QPointer<TMediaPlayer2> viewer;
    CompareView view = CompareView::Normal;
    int gain = 1;
    double split = 0.5;
    bool dragging = false;
    bool flickerShowsReference = false;
    QTimer* flicker = nullptr;
    QImage difference; // the last difference view, written over by the next

    Impl(TMediaPlayer2* owner, std::unique_ptr<MediaEngine> e) : q(owner), engine(std::move(e)) {
        engine->setListener(this);
    }

    // Seconds in time mode, frames otherwise.
    double toUnits(double frames) const {
        const double rate = frameRate.load();
        return displayMode == mpTime && rate > 0 ? frames / rate : frames;
    }
    double toFrames(double units) const {
        const double rate = frameRate.load();
        return displayMode == mpTime && rate > 0 ? units * rate : units;
    }

    // No larger than the screen, in the same shape: a zoomed window can be
    // many times the screen, and only a screen's worth of it can be seen.
    void updateRenderSize() {
        QSize size = q->size() * q->devicePixelRatio();
        if (displaySize == mpDefaultSize && pictureWidth > 0)
            size = QSize(pictureWidth, pictureHeight);
        if (const QScreen* screen = q->screen()) {
            const QSize most = screen->size() * q->devicePixelRatio();
            if (size.width() > most.width() || size.height() > most.height())
                size = size.scaled(most, Qt::KeepAspectRatio);
        }
        engine->setRenderSize(size);
    }

    void engineOpenStateChanged(EngineOpenState state, const MediaFacts& facts) override {
        length = facts.frames;
        frameRate = facts.frameRate;
        variableRate = facts.variableRate;
        pictureWidth = facts.width;
        pictureHeight = facts.height;
        if (state != EngineOpenState::Open)
            position = 0;
        updateRenderSize();
        const int newState = openStateValue(state);
        const int oldState = openState.exchange(newState);
        openFailed = newState == kOpenStateClosed && !fileName.empty();
        if (oldState != newState)
            fire(q->OnOpenStateChange, oldState, newState);
        requestRepaint();
    }

    void enginePlayStateChanged(EnginePlayState state) override {
        const Playback oldState = playState.exchange(state);
        if (oldState != state)
            fire(q->OnPlayStateChange, oldState, state);
    }

    void engineFactsChanged(const MediaFacts& facts) override {
        length = facts.frames;
        frameRate = facts.frameRate;
        variableRate = facts.variableRate;
        if (MediaEvent handler = q->OnMediaChange)
            handler(q);
    }

    void enginePositionChanged(double frame) override { position = frame; }

    void engineFrameReady() override { requestRepaint(); }

    // Main thread. The viewer paints with this player whenever its picture
    // changes, in the same pass, so that it never shows one this player does
    // not. A seek that lands where the picture already is changes only its
    // frame, unreported.
    void takeLatestPicture() {
        const bool reported = pictureReported.exchange(false);
        // Read first: the picture is then this frame or a newer one.
        const std::int64_t shown = engine->shownFrame();
        if (!reported && shown == pictureFrame)
            return;
        picture = engine->picture();
        pictureFrame = shown;
        if (viewer)
            viewer->update();
        q->update();
    }

    // Any thread: the engine has a new picture. The main thread takes it at
    // once, another queues one take at a time. Either way it is not painted
    // at once: the window paints every player that has a new picture, and
    // any view of it, in one pass.
    void requestRepaint() {
        pictureReported = true;
        if (QThread::currentThread() == q->thread()) {
            takeLatestPicture();
            return;
        }
        if (repaintQueued.exchange(true))
            return;
        QMetaObject::invokeMethod(
            q,
            [this] {
                repaintQueued = false;
                takeLatestPicture();
            },
            Qt::QueuedConnection);
    }

    // A handler may detach or replace the slot while it runs: call a copy.
    template <typename Event, typename State>
    void fire(const Event& slot, State oldState, State newState) {
        Event handler = slot;
        if (handler)
            handler(q, oldState, newState);
    }
};

TMediaPlayer2::TMediaPlayer2(std::unique_ptr<MediaEngine> engine, QWidget* parent)
    : QWidget(parent), d_(std::make_unique<Impl>(this, std::move(engine))) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    d_->updateRenderSize();
}

TMediaPlayer2::~TMediaPlayer2() {
    // The engine goes first: its threads may still report to d_.
    d_->engine.reset();
}

void TMediaPlayer2::setFileName(const std::string& path) {
    d_->fileName = path;
    d_->openFailed = false;
    if (path.empty())
        d_->engine->close();
    else
        d_->engine->open(path);
}

const std::string& TMediaPlayer2::FileName() const {
    return d_->fileName;
}

double TMediaPlayer2::CurrentPosition() const {
    return d_->toUnits(d_->position.load());
}

void TMediaPlayer2::setCurrentPosition(double position) {
    d_->engine->seek(d_->toFrames(position));
}

void TMediaPlayer2::Step(int count) {
    d_->engine->step(count);
}

double TMediaPlayer2::MediaLength() const {
    return d_->toUnits(d_->length.load());
}

bool TMediaPlayer2::AtEnd() const {
    return d_->engine->atEnd();
}

double TMediaPlayer2::FrameRate() const {
    return d_->frameRate;
}

bool TMediaPlayer2::VariableRate() const {
    return d_->variableRate;
}

int TMediaPlayer2::PictureWidth() const {
    return d_->pictureWidth;
}

int TMediaPlayer2::PictureHeight() const {
    return d_->pictureHeight;
}

Playback TMediaPlayer2::PlayState() const {
    return d_->playState;
}

int TMediaPlayer2::OpenState() const {
    return d_->openState;
}

void TMediaPlayer2::Play() {
    d_->engine->play();
}

void TMediaPlayer2::Pause() {
    d_->engine->pause();
}

void TMediaPlayer2::Stop() {
    d_->engine->stop();
}

void TMediaPlayer2::setMute(bool mute) {
    d_->mute = mute;
    d_->engine->setMute(mute);
}

bool TMediaPlayer2::Mute() const {
    return d_->mute;
}

void TMediaPlayer2::setAutoStart(bool on) {
    d_->engine->setAutoStart(on);
}

void TMediaPlayer2::setAutoRewind(bool on) {
    d_->engine->setAutoRewind(on);
}

// The control never shows a menu or a control bar of its own, which is what
// callers ask for with false.
void TMediaPlayer2::setEnableContextMenu(bool) {}

void TMediaPlayer2::setShowControls(bool) {}

void TMediaPlayer2::setVolume(int hundredthsOfDecibel) {
    d_->engine->setVolume(hundredthsOfDecibel);
}

void TMediaPlayer2::setDisplayMode(int mode) {
    d_->displayMode = mode;
}

void TMediaPlayer2::setDisplaySize(int size) {
    d_->displaySize = size;
    d_->updateRenderSize();
    update();
}

MediaEngine& TMediaPlayer2::engine() {
    return *d_->engine;
}

QImage TMediaPlayer2::lastFrame() const {
    return d_->engine->picture();
}

std::int64_t TMediaPlayer2::ShownFrame() const {
    return d_->engine->shownFrame();
}

std::int64_t TMediaPlayer2::PositionFrame() const {
    const double last = std::max(0.0, d_->length.load() - 1);
    return static_cast<std::int64_t>(std::floor(std::clamp(d_->position.load(), 0.0, last)));
}

std::int64_t TMediaPlayer2::PaintedFrame() const {
    return d_->paintedFrame;
}

void TMediaPlayer2::takeLatestPicture() {
    d_->takeLatestPicture();
}

QImage TMediaPlayer2::sourcePicture() const {
    return showsPicture(d_->engine->picture()) ? d_->engine->sourcePicture() : QImage();
}

void TMediaPlayer2::setComparison(TMediaPlayer2* reference, CompareView view, int gain,
                                  double split) {
    if (view == CompareView::Normal)
        reference = nullptr;
    if (d_->reference && d_->reference != reference)
        d_->reference->d_->viewer = nullptr;
    d_->reference = reference;
    if (reference)
        reference->d_->viewer = this;
    d_->view = view;
    if (view != CompareView::Difference)
        d_->difference = QImage();
    d_->gain = gain;
    if (split >= 0)
        d_->split = std::min(split, 1.0);
    const bool flickers = reference && view == CompareView::Flicker;
    if (flickers && !d_->flicker) {
        d_->flicker = new QTimer(this);
        d_->flicker->setInterval(kFlickerMs);
        connect(d_->flicker, &QTimer::timeout, this, [this] {
            d_->flickerShowsReference = !d_->flickerShowsReference;
            update();
        });
    }
    if (d_->flicker && flickers != d_->flicker->isActive()) {
        d_->flickerShowsReference = false;
        if (flickers)
            d_->flicker->start();
        else
            d_->flicker->stop();
    }
    update();
}

bool TMediaPlayer2::showsPicture(const QImage& picture) const {
    // Closed on request: nothing the engine still delivers belongs on screen.
    return !picture.isNull() && !d_->openFailed && !d_->fileName.empty();
}

QImage TMediaPlayer2::comparedPicture(const QImage& own) const {
    const TMediaPlayer2* reference = d_->reference;
    if (!reference || d_->view == CompareView::Normal)
        return {};
    const QImage& other = reference->d_->picture;
    if (!reference->showsPicture(other) || other.size() != own.size())
        return {};
    if (d_->view == CompareView::Flicker && !d_->flickerShowsReference)
        return {};
    return other;
}

void TMediaPlayer2::paintEvent(QPaintEvent*) {
    // Once on the screen, the engine makes what its first open needs.
    if (!std::exchange(d_->enginePrepared, true))
        QMetaObject::invokeMethod(
            this, [this] { d_->engine->prepare(); }, Qt::QueuedConnection);
    QPainter painter(this);
    QImage picture = d_->picture;
    if (!showsPicture(picture)) {
        d_->paintedFrame = -1;
        painter.fillRect(rect(), Qt::black);
        if (d_->openFailed)
            paintOpenFailure(painter);
        return;
    }
    const QImage other = comparedPicture(picture);
    const CompareView view = other.isNull() ? CompareView::Normal : d_->view;
    const QRect target = pictureArea(picture.size());
    if (target != rect())
        painter.fillRect(rect(), Qt::black);
    switch (view) {
    case CompareView::Normal:
        painter.drawImage(target, picture);
        break;
    case CompareView::Split: {
        DrawSplit(painter, target, other, picture, d_->split);
        const int x = target.left() + SplitColumn(target.width(), d_->split);
        painter.setPen(QColor(255, 255, 0));
        painter.drawLine(x, target.top(), x, target.bottom());
        break;
    }
    case CompareView::Difference:
        d_->difference = DifferencePicture(other, picture, d_->gain, std::move(d_->difference));
        painter.drawImage(target, d_->difference);
        break;
    case CompareView::Flicker:
        painter.drawImage(target, other);
        break;
    }
    painter.end();
    d_->paintedFrame = d_->pictureFrame;
    emit framePainted();
}

QRect TMediaPlayer2::pictureArea(QSize rendered) const {
    if (d_->displaySize != mpDefaultSize)
        return rect();
    const QSize natural(d_->pictureWidth, d_->pictureHeight);
    QRect area(QPoint(0, 0), (natural.isEmpty() ? rendered : natural) / devicePixelRatio());
    area.moveCenter(rect().center());
    return area;
}

void TMediaPlayer2::paintOpenFailure(QPainter& painter) {
    const std::string& path = d_->fileName;
    const std::size_t slash = path.find_last_of('/');
    const QString name =
        QString::fromLocal8Bit(slash == std::string::npos ? path : path.substr(slash + 1));
    painter.setPen(QColor(224, 224, 224));
    const QRect area = rect().adjusted(8, 8, -8, -8);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWrapAnywhere,
                     QStringLiteral("このファイルは再生できません\n") + name);
}

void TMediaPlayer2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d_->updateRenderSize();
}

void TMediaPlayer2::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button(), event->position().toPoint());
    if (event->button() == Qt::LeftButton && d_->reference && d_->view == CompareView::Split) {
        // Accepted, so that the moves while the button is held come here.
        d_->dragging = true;
        dragSplit(event->position().toPoint().x());
        return;
    }
    // The main window sees the press too.
    event->ignore();
}

void TMediaPlayer2::mouseMoveEvent(QMouseEvent* event) {
    if (d_->dragging)
        dragSplit(event->position().toPoint().x());
    else
        event->ignore();
}

void TMediaPlayer2::mouseReleaseEvent(QMouseEvent* event) {
    if (d_->dragging && event->button() == Qt::LeftButton) {
        dragSplit(event->position().toPoint().x());
        d_->dragging = false;
    } else {
        event->ignore();
    }
}

void TMediaPlayer2::dragSplit(int x) {
    const QRect area = pictureArea(d_->engine->picture().size());
    if (area.width() <= 0)
        return;
    // The line stays on the picture, however far the mouse goes.
    d_->split = std::clamp(static_cast<double>(x - area.left()) / area.width(), 0.0, 1.0);
    update();
    emit splitMoved(d_->split);
}

} // namespace velarion
