// What every engine reports, and when: the scripted engine that the handler
// tests run on and the production engine on real media, driven alike. A
// report comes either inside the call that caused it or later, from the
// event loop; callers (TMediaPlayer2 and the handlers behind it) depend on
// which.

#include "FakeEngine.h"
#include "Fixtures.h"
#include "ModuleEngine.h"
#include "MpvEngine.h"
#include "PlayerSettings.h"

#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;

struct FakeSide {
    static std::unique_ptr<MediaEngine> Make() {
        auto library = std::make_shared<FakeMediaLibrary>();
        library->add(fixturePath("h264_25.mp4"),
                     {.frames = 100, .width = 320, .height = 240, .frameRate = 25});
        return std::make_unique<FakeEngine>(library);
    }
    static void PlayOn(MediaEngine& engine, int frames) {
        static_cast<FakeEngine&>(engine).advance(frames);
    }
};

struct MpvSide {
    static std::unique_ptr<MediaEngine> Make() {
        return std::make_unique<MpvEngine>(playerSettings(std::getenv));
    }
    static void PlayOn(MediaEngine&, int) {} // real time moves on its own
};

// The same engine through the engine module, as the program gets it.
struct ModuleSide {
    static std::unique_ptr<MediaEngine> Make() {
        return std::make_unique<ModuleEngine>(playerSettings(std::getenv));
    }
    static void PlayOn(MediaEngine&, int) {}
};

// The reports, each marked with whether it came inside an engine call.
class Recorder final : public MediaEngineListener {
public:
    void engineOpenStateChanged(EngineOpenState state, const MediaFacts& facts) override {
        const char* names[] = {"closed", "opening", "open"};
        std::string text = names[static_cast<int>(state)];
        if (state == EngineOpenState::Open)
            text += " " + std::to_string(static_cast<int>(facts.frames)) + "@" +
                    std::to_string(static_cast<int>(facts.frameRate)) + " " +
                    std::to_string(facts.width) + "x" + std::to_string(facts.height);
        Record(text);
        open = state;
    }
    void enginePlayStateChanged(EnginePlayState state) override {
        const char* names[] = {"stopped", "paused", "playing", "waiting"};
        Record(names[static_cast<int>(state)]);
        play = state;
    }
    void engineFactsChanged(const MediaFacts& facts) override {
        Record("facts " + std::to_string(static_cast<int>(facts.frames)));
    }
    void enginePositionChanged(double frame) override { position = frame; }
    void engineFrameReady() override {}

    // Runs an engine call; what it reports meanwhile counts as inside it.
    void Call(const std::function<void()>& call) {
        inside_ = true;
        call();
        inside_ = false;
    }

    std::vector<std::string> reports;
    EngineOpenState open = EngineOpenState::Closed;
    EnginePlayState play = EnginePlayState::Stopped;
    std::atomic<double> position{0};

private:
    // "in <report>" or "later <report>", with the position it came with.
    void Record(const std::string& text) {
        reports.push_back(std::string(inside_ ? "in " : "later ") + text + " at " +
                          std::to_string(static_cast<int>(position.load())));
    }
    bool inside_ = false;
};

using Reports = std::vector<std::string>;

template <typename Side> class EngineContractTest : public ::testing::Test {
protected:
    EngineContractTest() : engine(Side::Make()) {
        engine->setListener(&recorder);
        engine->setAutoStart(false);
    }
    ~EngineContractTest() override { engine->setListener(nullptr); }

    bool WaitOpenEnded() {
        return QTest::qWaitFor([this] { return recorder.open != EngineOpenState::Opening; },
                               kTimeoutMs);
    }
    void Open(const std::string& path) {
        recorder.Call([&] { engine->open(path); });
        ASSERT_TRUE(WaitOpenEnded());
        recorder.reports.clear();
    }
    // Reports that are still to come arrive meanwhile.
    static void LetTheEventLoopRun() { QTest::qWait(300); }

    Recorder recorder;
    std::unique_ptr<MediaEngine> engine;
};

using Engines = ::testing::Types<FakeSide, MpvSide, ModuleSide>;
class EngineNames {
public:
    template <typename T> static std::string GetName(int) {
        return std::is_same_v<T, FakeSide> ? "Fake" : std::is_same_v<T, MpvSide> ? "Mpv" : "Module";
    }
};
TYPED_TEST_SUITE(EngineContractTest, Engines, EngineNames);

TYPED_TEST(EngineContractTest, AnOpenEndsOnALaterTurnInThePlayStateAskedFor) {
    auto& r = this->recorder;
    const std::string clip = fixturePath("h264_25.mp4");
    r.Call([&] { this->engine->open(clip); });
    EXPECT_EQ(r.reports, (Reports{"in waiting at 0", "in opening at 0"}));
    ASSERT_TRUE(this->WaitOpenEnded());
    const std::string facts = "open 100@25 320x240 at 0";
    EXPECT_EQ(r.reports, (Reports{"in waiting at 0", "in opening at 0", "later stopped at 0",
                                  "later " + facts}));

    // AutoStart, and calls made while opening, choose how it ends.
    r.reports.clear();
    this->engine->setAutoStart(true);
    r.Call([&] { this->engine->open(clip); });
    ASSERT_TRUE(this->WaitOpenEnded());
    EXPECT_EQ(r.reports, (Reports{"in waiting at 0", "in opening at 0", "later playing at 0",
                                  "later " + facts}));
    r.reports.clear();
    r.Call([&] {
        this->engine->open(clip);
        this->engine->seek(50);
        this->engine->pause();
    });
    ASSERT_TRUE(this->WaitOpenEnded());
    EXPECT_EQ(r.reports, (Reports{"in waiting at 0", "in opening at 0", "later paused at 50",
                                  "later open 100@25 320x240 at 50"}));
}

TYPED_TEST(EngineContractTest, AFileThatCannotPlayEndsClosedOnALaterTurn) {
    auto& r = this->recorder;
    for (const std::string& path :
         {fixturePath("truncated.mp4"), fixturePath("no such file.mp4"), fixturePath("")}) {
        SCOPED_TRACE(path);
        r.reports.clear();
        r.Call([&] { this->engine->open(path); });
        EXPECT_EQ(r.reports, (Reports{"in waiting at 0", "in opening at 0"}));
        ASSERT_TRUE(this->WaitOpenEnded());
        EXPECT_EQ(r.reports, (Reports{"in waiting at 0", "in opening at 0", "later stopped at 0",
                                      "later closed at 0"}));
    }
}

TYPED_TEST(EngineContractTest, ACloseReportsInsideAndNothingAfter) {
    auto& r = this->recorder;
    this->Open(fixturePath("h264_25.mp4"));
    r.Call([&] { this->engine->play(); });
    r.Call([&] { this->engine->close(); });
    EXPECT_EQ(r.reports, (Reports{"in playing at 0", "in stopped at 0", "in closed at 0"}));
    this->LetTheEventLoopRun();
    EXPECT_EQ(r.reports.size(), 3u) << r.reports.back();

    // A close while opening ends that open: nothing of it comes later.
    r.reports.clear();
    r.Call([&] {
        this->engine->open(fixturePath("h264_25.mp4"));
        this->engine->close();
    });
    this->LetTheEventLoopRun();
    EXPECT_EQ(r.reports,
              (Reports{"in waiting at 0", "in opening at 0", "in stopped at 0", "in closed at 0"}));
}

TYPED_TEST(EngineContractTest, TransportReportsInsideTheCall) {
    auto& r = this->recorder;
    this->Open(fixturePath("h264_25.mp4"));
    struct Step {
        std::function<void(MediaEngine&)> call;
        Reports reports;
        double position;
    };
    const Step steps[] = {
        {[](MediaEngine& e) { e.seek(42.7); }, {}, 42},
        {[](MediaEngine& e) { e.play(); }, {"in playing at 42"}, -1},
        {[](MediaEngine& e) { e.pause(); }, {"in paused at 42"}, -1},
        {[](MediaEngine& e) { e.seek(1000); }, {}, 99},
        {[](MediaEngine& e) { e.seek(-5); }, {}, 0},
        {[](MediaEngine& e) { e.stop(); }, {"in stopped at 0"}, 0},
        {[](MediaEngine& e) { e.stop(); }, {}, 0},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        r.reports.clear();
        r.Call([&] { step.call(*this->engine); });
        EXPECT_EQ(r.reports, step.reports);
        if (step.position >= 0) {
            EXPECT_EQ(r.position, step.position);
        }
    }
}

// A step counts from the frame shown, or from the one a seek or step is on
// its way to, and stays put at either end.
TYPED_TEST(EngineContractTest, StepsCountOnFromWhereThePositionIsAndStopAtTheEnds) {
    auto& r = this->recorder;
    this->Open(fixturePath("h264_25.mp4"));
    struct Move {
        std::function<void(MediaEngine&)> call;
        double position;
    };
    const Move moves[] = {
        {[](MediaEngine& e) { e.step(-1); }, 0},
        {[](MediaEngine& e) { e.step(+1); }, 1},
        {[](MediaEngine& e) {
             e.seek(50);
             e.step(+1);
         },
         51},
        {[](MediaEngine& e) {
             e.step(+3);
             e.step(-10);
         },
         44},
        {[](MediaEngine& e) { e.step(+1000); }, 99},
        {[](MediaEngine& e) { e.step(+1); }, 99},
        {[](MediaEngine& e) { e.step(-1000); }, 0},
    };
    int index = 0;
    for (const Move& move : moves) {
        SCOPED_TRACE(index++);
        r.Call([&] { move.call(*this->engine); });
        EXPECT_EQ(r.position, move.position);
    }
    EXPECT_EQ(r.reports, Reports{}) << "steps keep the play state";

    // At the end a step on stays there; a step back leaves it.
    r.Call([&] {
        this->engine->seek(90);
        this->engine->play();
    });
    TypeParam::PlayOn(*this->engine, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.play == EnginePlayState::Stopped; }, kTimeoutMs));
    this->engine->step(+1);
    EXPECT_TRUE(this->engine->atEnd());
    EXPECT_EQ(r.position, 99);
    this->engine->step(-1);
    EXPECT_FALSE(this->engine->atEnd());
    EXPECT_EQ(r.position, 98);

    // While opening, steps move the frame that the open ends on.
    r.reports.clear();
    r.Call([&] {
        this->engine->open(fixturePath("h264_25.mp4"));
        this->engine->seek(10);
        this->engine->step(+2);
        this->engine->step(-1);
    });
    ASSERT_TRUE(this->WaitOpenEnded());
    EXPECT_EQ(r.reports, (Reports{"in waiting at 98", "in opening at 98", "later stopped at 11",
                                  "later open 100@25 320x240 at 11"}));
}

TYPED_TEST(EngineContractTest, TheEndReportsStoppedOnTheLastFrameOnALaterTurn) {
    auto& r = this->recorder;
    this->Open(fixturePath("h264_25.mp4"));
    r.Call([&] {
        this->engine->seek(90);
        this->engine->play();
    });
    TypeParam::PlayOn(*this->engine, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.play == EnginePlayState::Stopped; }, kTimeoutMs));
    EXPECT_EQ(r.reports, (Reports{"in playing at 90", "later stopped at 99"}));
    EXPECT_TRUE(this->engine->atEnd());
    // The end is where playing stopped, not a place: a seek there is not it.
    this->engine->seek(99);
    EXPECT_FALSE(this->engine->atEnd());
    EXPECT_EQ(r.position, 99);
}

} // namespace
} // namespace velarion::test
