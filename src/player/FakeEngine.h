#pragma once
// A scripted engine for deterministic tests of the code that drives players.
// It plays media that exist only in a FakeMediaLibrary, ends an open on the
// next turn of the event loop as the production engine does, counts
// positions exactly and moves time only when a test calls advance(). Every
// call it gets is recorded.
//
// Typical use:
//   auto library = std::make_shared<FakeMediaLibrary>();
//   library->add("/media/a.mp4", {.frames = 100, .width = 320, .height = 240});
//   TMediaPlayer2 player(std::make_unique<FakeEngine>(library));
//   auto& fake = static_cast<FakeEngine&>(player.engine());
//   player.setFileName("/media/a.mp4");   // open-state event 0 -> 5 before this returns
//   QCoreApplication::processEvents();    // 5 -> 6
//   player.Play();
//   fake.advance(99);                    // play-state event 2 -> 0 at the last frame, 99
//   EXPECT_EQ(fake.calls(), (std::vector<std::string>{"open /media/a.mp4", "play"}));

#include "MediaEngine.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velarion {

struct FakeMedium {
    int frames = 0; // MediaLength
    int width = 0;  // 0 x 0: audio only
    int height = 0;
    double frameRate = 25.0;
};

// Paths that open; any other path fails to open (Opening, then Closed).
class FakeMediaLibrary {
public:
    void add(const std::string& path, FakeMedium medium);
    std::optional<FakeMedium> find(const std::string& path) const;

private:
    std::map<std::string, FakeMedium> media_;
};

// Behaviour, as the production engine's:
// - open(path): reports play state Waiting and open state Opening before it
//   returns; then, from the event loop, either the play state (Stopped, or
//   Playing with AutoStart) and Open with the medium's facts, or Stopped and
//   Closed for a path not in the library.
// - play/pause/stop set the play state at once and report it when it changes;
//   stop keeps the position. While opening they choose the play state the
//   open ends in; with no medium they do nothing.
// - seek(frame) clamps to 0..frames - 1, truncates to a whole frame and
//   reports the position at once; the play state is kept. While opening, the
//   open ends on that frame.
// - step(count) moves count frames from the position, clamped as seek is;
//   at a limit it does nothing. While opening it moves the frame the open
//   ends on.
// - play() at the end (played to the last frame) rewinds to 0 first when
//   AutoRewind is on, and does nothing when it is off.
// - close() reports Stopped (if it was not) and Closed; position and facts
//   become 0.
// - picture(): the frame number in the test media's pattern (12 blocks across
//   the top quarter, block 0 = bit 0 at the left, white set, black clear, the
//   rest mid grey) at the render size, or the medium's size while the render
//   size is empty; null without a picture. shownFrame() is that number.
class FakeEngine final : public MediaEngine {
public:
    explicit FakeEngine(std::shared_ptr<const FakeMediaLibrary> library);

    void setListener(MediaEngineListener* listener) override;
    void open(const std::string& path) override;
    void close() override;
    void play() override;
    void pause() override;
    void stop() override;
    void seek(double frame) override;
    void step(int count) override;
    bool atEnd() const override { return atEnd_; }
    void setMute(bool mute) override;
    void setVolume(int hundredthsOfDecibel) override;
    void setAutoStart(bool on) override;
    void setAutoRewind(bool on) override;
    void setRenderSize(QSize size) override;
    QImage picture() const override;
    std::int64_t shownFrame() const override;

    // Moves time on by frames while playing (nothing otherwise). Reaching the
    // last frame is the end: it reports that frame, then play state Stopped.
    void advance(int frames);

    // The calls received, in order, one string each: "open <path>", "close",
    // "play", "pause", "stop", "seek <frame>", "step <count>", "mute 0|1", "volume <n>",
    // "autostart 0|1", "autorewind 0|1". Render sizes are not recorded.
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    EngineOpenState openState() const { return openState_; }
    EnginePlayState playState() const { return playState_; }
    double position() const { return position_; }
    bool muted() const { return muted_; }
    int volume() const { return volume_; }

private:
    void finishOpening(std::uint64_t generation, const std::string& path);
    void setPlayState(EnginePlayState state);
    void setPosition(double frame);
    double lastFrame() const;

    std::shared_ptr<const FakeMediaLibrary> library_;
    MediaEngineListener* listener_ = nullptr;
    std::vector<std::string> calls_;
    EngineOpenState openState_ = EngineOpenState::Closed;
    EnginePlayState playState_ = EnginePlayState::Stopped;
    MediaFacts facts_;
    double position_ = 0;
    bool atEnd_ = false;
    bool muted_ = false;
    int volume_ = 0;
    bool autoStart_ = true;
    bool autoRewind_ = false;
    QSize renderSize_;
    std::uint64_t generation_ = 0;                      // one per open or close
    EnginePlayState wanted_ = EnginePlayState::Stopped; // once open
    std::optional<double> pendingSeek_;
    QObject pump_; // an open's end is queued to it
};

} // namespace velarion
