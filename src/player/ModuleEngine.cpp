/*
 * Stands in for the real playback engine and forwards to it once a loader thread has bound its
 * module. Requests that can wait go through pass(), which runs them at once, queues them, or drops
 * them when the module proved unloadable. The loader's finished signal brings load() back to the
 * thread of context_, where the engine is made and the queue replayed. Reports travel the other
 * way: the real engine reports to this object, which relays them to listener_. generation_ and
 * opening_ serve opens that fail for want of a module.
 */
#include "ModuleEngine.h"

#include "EngineEntry.h"
#include "EngineModule.h"
#include "PlayerLog.h"

#include <QMetaObject>
#include <QThread>

#include <filesystem>
#include <system_error>
#include <utility>

namespace velarion {

namespace {

// Runs twice for a module that loads: on the loader thread, which drops the result, then in
// load(), which uses it. Null means that no engine can be made.
MakeEngine engineMaker(const std::string& path) {
    return reinterpret_cast<MakeEngine>(engineModuleSymbol(path, kMakeEngineSymbol));
}

} // namespace

std::string ProgramEngineModule() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed = program.parent_path() / VELARION_ENGINE_INSTALLED;
    // error is tested before exists() overwrites it: if the link could not be read, program is
    // empty and the build tree's path is returned.
    if (!error && std::filesystem::exists(installed, error))
        return installed.lexically_normal().string();
    return VELARION_ENGINE_BUILT;
}

ModuleEngine::ModuleEngine(PlayerSettings settings, std::string modulePath)
    : settings_(std::move(settings)), modulePath_(std::move(modulePath)) {}

// A process that ends while the loader binds the module's libraries can hang
// in the exit: the loader runs their constructors as the exit runs the
// destructors of those already bound.
ModuleEngine::~ModuleEngine() {
    // loader_ turns null by itself once deleteLater has destroyed the thread object.
    if (loader_)
        loader_->wait();
}

bool ModuleEngine::load() {
    // The outcome is settled once: after a failure this returns false without trying the module
    // again.
    if (engine_ || unavailable_)
        return engine_ != nullptr;
    const MakeEngine make = engineMaker(modulePath_);
    if (!make) {
        unavailable_ = true;
        waiting_.clear();
        return false;
    }
    engine_.reset(make(&settings_));
    // engine_ is set and the queue moved out before the first call runs, so a listener that calls
    // back from inside one reaches the engine directly and leaves the vector being walked alone.
    for (Call& call : std::exchange(waiting_, {}))
        call(*engine_);
    return true;
}

void ModuleEngine::pass(Call call) {
    if (engine_)
        call(*engine_);
    else if (!unavailable_)
        waiting_.push_back(std::move(call));
}

void ModuleEngine::failOpen(const std::string& path, bool reported) {
    // Each report may run a handler that opens or closes again. If this open takes number 1 and
    // the Waiting handler opens another file, generation_ becomes 2 and this one returns without
    // reporting Opening.
    const std::uint64_t generation = ++generation_;
    opening_ = true;
    if (listener_ && !reported)
        listener_->enginePlayStateChanged(EnginePlayState::Waiting);
    if (generation != generation_)
        return;
    if (listener_ && !reported)
        listener_->engineOpenStateChanged(EngineOpenState::Opening, {});
    // The failure comes from the event loop, after open() has returned. With context_ as the
    // receiver, a call still queued is dropped when this object is destroyed.
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, path] {
            if (generation != generation_ || !opening_)
                return;
            qCWarning(lcPlayer, "%s: cannot play: the playback engine is missing", path.c_str());
            opening_ = false;
            if (listener_)
                listener_->enginePlayStateChanged(EnginePlayState::Stopped);
            // Checked again because the Stopped handler may have opened another file, which must
            // not be reported closed.
            if (generation == generation_ && listener_)
                listener_->engineOpenStateChanged(EngineOpenState::Closed, {});
        },
        Qt::QueuedConnection);
}

void ModuleEngine::setListener(MediaEngineListener* listener) {
    listener_ = listener;
    // The engine's listener is this object even when listener is null; the relays below test
    // listener_ themselves.
    pass([this](MediaEngine& engine) { engine.setListener(this); });
}

void ModuleEngine::engineOpenStateChanged(EngineOpenState state, const MediaFacts& facts) {
    if (listener_ && !(takingQueuedOpen_ && state == EngineOpenState::Opening))
        listener_->engineOpenStateChanged(state, facts);
}

void ModuleEngine::enginePlayStateChanged(EnginePlayState state) {
    if (listener_ && !(takingQueuedOpen_ && state == EnginePlayState::Waiting))
        listener_->enginePlayStateChanged(state);
}

void ModuleEngine::engineFactsChanged(const MediaFacts& facts) {
    if (listener_)
        listener_->engineFactsChanged(facts);
}

void ModuleEngine::enginePositionChanged(double frame) {
    if (listener_)
        listener_->enginePositionChanged(frame);
}

void ModuleEngine::engineFrameReady() {
    if (listener_)
        listener_->engineFrameReady();
}

// The loader binds some two hundred libraries, for a second or more on a busy
// machine: on a thread of its own, so that the window answers meanwhile.
void ModuleEngine::prepare() {
    if (engine_) {
        engine_->prepare();
        return;
    }
    startLoading();
}

void ModuleEngine::startLoading() {
    // loading_ is never cleared, so at most one loader thread is started in the object's life.
    if (unavailable_ || std::exchange(loading_, true))
        return;
    QThread* loader = QThread::create([path = modulePath_] { engineMaker(path); });
    loader_ = loader;
    QObject::connect(loader, &QThread::finished, &context_, [this] {
        if (load()) {
            engine_->prepare();
        } else if (queuedOpen_) {
            // queuedOpen_ is emptied before the reports go out, so a handler that closes finds a
            // failing open, not a waiting one.
            failOpen(*std::exchange(queuedOpen_, std::nullopt), true);
        }
    });
    QObject::connect(loader, &QThread::finished, loader, &QObject::deleteLater);
    loader->start();
}

// An open before the module is there waits in line, never on the main thread:
// a window blocked for the loader (seconds on a slow machine) misses its
// activation. It reports at once what an engine's open reports before it
// returns; the module's engine reports the same again, which changes nothing.
void ModuleEngine::open(const std::string& path) {
    if (engine_) {
        engine_->open(path);
        return;
    }
    if (unavailable_) {
        failOpen(path);
        return;
    }
    if (listener_)
        listener_->enginePlayStateChanged(EnginePlayState::Waiting);
    if (listener_)
        listener_->engineOpenStateChanged(EngineOpenState::Opening, {});
    // Opens that wait are all queued and replayed in order, but only the last path is kept here:
    // if the module fails to load, one failure is reported, for that path.
    queuedOpen_ = path;
    pass([this, path](MediaEngine& engine) {
        queuedOpen_.reset();
        takingQueuedOpen_ = true;
        engine.open(path);
        takingQueuedOpen_ = false;
    });
    startLoading();
}

void ModuleEngine::close() {
    if (engine_) {
        engine_->close();
        return;
    }
    // The close waits behind the open, and nothing is reported yet. If the module then fails to
    // load, failOpen() reports Stopped and Closed in its place.
    if (queuedOpen_) {
        pass([](MediaEngine& engine) { engine.close(); });
        return;
    }
    // The new number makes a failure already queued by failOpen() do nothing; the reports below
    // replace it, and only if an open was under way.
    ++generation_;
    if (!std::exchange(opening_, false))
        return;
    if (listener_)
        listener_->enginePlayStateChanged(EnginePlayState::Stopped);
    if (listener_)
        listener_->engineOpenStateChanged(EngineOpenState::Closed, {});
}

// Before an open there is nothing to play or seek; after one that waits for
// the module, they wait with it; without the module no open succeeds.
void ModuleEngine::play() {
    if (engine_ || queuedOpen_)
        pass([](MediaEngine& engine) { engine.play(); });
}

void ModuleEngine::pause() {
    if (engine_ || queuedOpen_)
        pass([](MediaEngine& engine) { engine.pause(); });
}

void ModuleEngine::stop() {
    if (engine_ || queuedOpen_)
        pass([](MediaEngine& engine) { engine.stop(); });
}

void ModuleEngine::seek(double frame) {
    if (engine_ || queuedOpen_)
        pass([frame](MediaEngine& engine) { engine.seek(frame); });
}

void ModuleEngine::step(int count) {
    if (engine_ || queuedOpen_)
        pass([count](MediaEngine& engine) { engine.step(count); });
}

bool ModuleEngine::atEnd() const {
    return engine_ && engine_->atEnd();
}

// Settings, unlike play or seek, are queued even with no open waiting, so they reach the engine
// ahead of a later open. Of two volumes set early, both are replayed and the last one stands.
void ModuleEngine::setMute(bool mute) {
    pass([mute](MediaEngine& engine) { engine.setMute(mute); });
}

void ModuleEngine::setVolume(int hundredthsOfDecibel) {
    pass([hundredthsOfDecibel](MediaEngine& engine) { engine.setVolume(hundredthsOfDecibel); });
}

void ModuleEngine::setAutoStart(bool on) {
    pass([on](MediaEngine& engine) { engine.setAutoStart(on); });
}

void ModuleEngine::setAutoRewind(bool on) {
    pass([on](MediaEngine& engine) { engine.setAutoRewind(on); });
}

void ModuleEngine::setRenderSize(QSize size) {
    pass([size](MediaEngine& engine) { engine.setRenderSize(size); });
}

QImage ModuleEngine::picture() const {
    return engine_ ? engine_->picture() : QImage();
}

QImage ModuleEngine::sourcePicture() const {
    return engine_ ? engine_->sourcePicture() : QImage();
}

// Until the engine exists, -1 stands for no frame, since 0 is the first one.
std::int64_t ModuleEngine::shownFrame() const {
    return engine_ ? engine_->shownFrame() : -1;
}

void ModuleEngine::setPresentationGate(std::shared_ptr<PresentationGate> gate) {
    // The copy in the queued call keeps the gate alive until the engine has been given it.
    pass([gate](MediaEngine& engine) { engine.setPresentationGate(gate); });
}

std::int64_t ModuleEngine::pictureDelay() const {
    return engine_ ? engine_->pictureDelay() : 0;
}

void ModuleEngine::setStartGate(std::shared_ptr<StartGate> gate) {
    pass([gate](MediaEngine& engine) { engine.setStartGate(gate); });
}

} // namespace velarion
