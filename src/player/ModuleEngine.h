#pragma once
// The player's engine until the engine module is loaded. The module holds
// libmpv and FFmpeg, some two hundred libraries that the dynamic loader would
// otherwise bind before the first window could show; prepare() (the first
// paint) has it loaded off the main thread, and the first open waits for it.
// What was asked before that is then asked of the module's engine, in the
// same order, and everything after goes straight through. Without the
// module every open fails, as an open of a file that cannot play does.

#include "MediaEngine.h"
#include "PlayerSettings.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velarion {

// Where the program's engine module is: installed beside the program, or in
// the build tree.
std::string ProgramEngineModule();

class ModuleEngine final : public MediaEngine, private MediaEngineListener {
public:
    explicit ModuleEngine(PlayerSettings settings, std::string modulePath = ProgramEngineModule());
    ~ModuleEngine() override;

    void setListener(MediaEngineListener* listener) override;
    void prepare() override;
    void open(const std::string& path) override;
    void close() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double frame) override;
    void step(int count) override;
    bool atEnd() const override;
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

private:
    using Call = std::function<void(MediaEngine&)>;

    // What the module's engine reports, passed on; while it takes an open
    // that waited, the reports made for that open already went.
    void engineOpenStateChanged(EngineOpenState state, const MediaFacts& facts) override;
    void enginePlayStateChanged(EnginePlayState state) override;
    void engineFactsChanged(const MediaFacts& facts) override;
    void enginePositionChanged(double frame) override;
    void engineFrameReady() override;

    // Whether the module's engine is there; the first call loads it.
    bool load();
    // Has the module loaded off the main thread, once.
    void startLoading();
    // Now, or once the module's engine is there.
    void pass(Call call);
    // reported: the open has reported Waiting and Opening already.
    void failOpen(const std::string& path, bool reported = false);

    const PlayerSettings settings_;
    const std::string modulePath_;
    std::unique_ptr<MediaEngine> engine_;
    bool unavailable_ = false;
    bool loading_ = false; // prepare() has the module loaded off the main thread
    std::vector<Call> waiting_;
    MediaEngineListener* listener_ = nullptr;
    // Without the module: whether an open is on its way to failing, and
    // which one (a later open or close overtakes it).
    bool opening_ = false;
    // An open that waits for the module, until the module's engine has it.
    std::optional<std::string> queuedOpen_;
    bool takingQueuedOpen_ = false;
    std::uint64_t generation_ = 0;
    QObject context_;
    QPointer<QThread> loader_; // while it loads
};

} // namespace velarion
