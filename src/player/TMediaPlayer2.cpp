#include "TMediaPlayer2.h"

#include "MediaEngine.h"
#include "MpvEngine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QString>

#include <atomic>

namespace velarion {

namespace {

int playStateValue(EnginePlayState state) {
    switch (state) {
    case EnginePlayState::Stopped:
        return 0;
    case EnginePlayState::Paused:
        return 1;
    case EnginePlayState::Playing:
        return 2;
    case EnginePlayState::Waiting:
        break;
    }
    return kPlayStateWaiting;
}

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

} // namespace

// Values that other threads read live here, in atomics, so that a read never
// waits for the engine and never reaches it.
struct TMediaPlayer2::Impl final : MediaEngineListener {
    TMediaPlayer2* q;
    std::unique_ptr<MediaEngine> engine;
    std::string fileName;
    std::atomic<int> openState{kOpenStateClosed};
    std::atomic<int> playState{0};
    std::atomic<double> position{0}; // frames
    std::atomic<double> length{0};   // frames
    std::atomic<double> frameRate{0};
    std::atomic<int> pictureWidth{0};
    std::atomic<int> pictureHeight{0};
    std::atomic<bool> repaintQueued{false};
    bool mute = false;
    // The last open ended closed without a close being asked for: the window
    // says so instead of staying black.
    bool openFailed = false;
    std::int64_t paintedFrame = -1;
    std::atomic<int> displayMode{mpFrames}; // read by the sampler thread
    int displaySize = mpFitToSize;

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
        const int newState = playStateValue(state);
        const int oldState = playState.exchange(newState);
        if (oldState != newState)
            fire(q->OnPlayStateChange, oldState, newState);
    }

    void enginePositionChanged(double frame) override { position = frame; }

    void engineFrameReady() override { requestRepaint(); }

    // Any thread; at most one repaint is queued at a time.
    void requestRepaint() {
        if (repaintQueued.exchange(true))
            return;
        QMetaObject::invokeMethod(
            q,
            [this] {
                repaintQueued = false;
                // Not at once: the window paints every player that has a new
                // picture in one pass, so that one refresh shows one set.
                q->update();
            },
            Qt::QueuedConnection);
    }

    // A handler may detach or replace the slot while it runs: call a copy.
    void fire(const StateEvent& slot, int oldState, int newState) {
        StateEvent handler = slot;
        if (handler)
            handler(q, oldState, newState);
    }
};

TMediaPlayer2::TMediaPlayer2(QWidget* parent)
    : TMediaPlayer2(std::make_unique<MpvEngine>(), parent) {}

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

double TMediaPlayer2::MediaLength() const {
    return d_->toUnits(d_->length.load());
}

double TMediaPlayer2::FrameRate() const {
    return d_->frameRate;
}

int TMediaPlayer2::PictureWidth() const {
    return d_->pictureWidth;
}

int TMediaPlayer2::PictureHeight() const {
    return d_->pictureHeight;
}

int TMediaPlayer2::PlayState() const {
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

std::int64_t TMediaPlayer2::PaintedFrame() const {
    return d_->paintedFrame;
}

void TMediaPlayer2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Read first: the picture drawn is then this frame or a newer one.
    const std::int64_t shown = d_->engine->shownFrame();
    const QImage picture = d_->engine->picture();
    // Closed on request: nothing the engine still delivers belongs on screen.
    if (picture.isNull() || d_->openFailed || d_->fileName.empty()) {
        d_->paintedFrame = -1;
        painter.fillRect(rect(), Qt::black);
        if (d_->openFailed)
            paintOpenFailure(painter);
        return;
    }
    if (d_->displaySize == mpDefaultSize) {
        painter.fillRect(rect(), Qt::black);
        const QSize natural(d_->pictureWidth, d_->pictureHeight);
        QRect target(QPoint(0, 0),
                     (natural.isEmpty() ? picture.size() : natural) / devicePixelRatio());
        target.moveCenter(rect().center());
        painter.drawImage(target, picture);
    } else {
        painter.drawImage(rect(), picture);
    }
    painter.end();
    d_->paintedFrame = shown;
    emit framePainted();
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
    // The main window sees the press too.
    event->ignore();
}

} // namespace velarion
