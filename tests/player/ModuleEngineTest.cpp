// Without its engine module the program still runs: every open fails as an
// open of a file that cannot play does, and the log says what is missing.

#include "ModuleEngine.h"
#include "Fixtures.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velarion::test {
namespace {

// Opens a clip twice on each of two engines whose module path does not exist, and compares the
// whole sequence of listener calls. Reports turns each call except the position into a word in one
// list, so a missing, extra or misplaced call makes the lists differ. The first open is left to
// fail by itself, the second is closed at once. Meanwhile a Qt message handler keeps the warnings,
// which are counted after both engines are gone.
constexpr int kTimeoutMs = 10000;

class Reports final : public MediaEngineListener {
public:
    void engineOpenStateChanged(EngineOpenState state, const MediaFacts&) override {
        // Indexed by the enum's value, so the words must stand in the order of the enumerators.
        const char* names[] = {"closed", "opening", "open"};
        seen.push_back(names[static_cast<int>(state)]);
        open = state;
    }
    void enginePlayStateChanged(EnginePlayState state) override {
        const char* names[] = {"stopped", "paused", "playing", "waiting"};
        seen.push_back(names[static_cast<int>(state)]);
    }
    void engineFactsChanged(const MediaFacts&) override { seen.push_back("facts"); }
    void enginePositionChanged(double) override {}
    void engineFrameReady() override { seen.push_back("frame"); }

    std::vector<std::string> seen;
    EngineOpenState open = EngineOpenState::Closed;
};

// Global because a Qt message handler is a plain function and carries no state of its own.
std::vector<std::string> warnings;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg)
        warnings.push_back(message.toStdString());
}

TEST(ModuleEngineTest, WithoutTheModuleEveryOpenFailsAndTheLogNamesItOnce) {
    const std::string missing = "/nonexistent/velarion-engine.so";
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    for (int player = 0; player < 2; ++player) {
        SCOPED_TRACE(player);
        ModuleEngine engine(PlayerSettings{}, missing);
        Reports reports;
        engine.setListener(&reports);
        engine.setAutoStart(true);
        engine.setRenderSize(QSize(320, 240));
        engine.prepare();
        engine.open(fixturePath("h264_25.mp4"));
        EXPECT_EQ(reports.seen, (std::vector<std::string>{"waiting", "opening"}));
        // The failure arrives while this wait runs the event loop. The closed state is expected
        // last, so once it is seen the sequence is complete.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return reports.open == EngineOpenState::Closed; }, kTimeoutMs));
        EXPECT_EQ(reports.seen,
                  (std::vector<std::string>{"waiting", "opening", "stopped", "closed"}));
        EXPECT_TRUE(engine.picture().isNull());
        EXPECT_EQ(engine.shownFrame(), -1);

        // A close while it fails ends the open at once; nothing comes later.
        reports.seen.clear();
        engine.open(fixturePath("h264_25.mp4"));
        engine.close();
        QTest::qWait(100);
        EXPECT_EQ(reports.seen,
                  (std::vector<std::string>{"waiting", "opening", "stopped", "closed"}));
    }
    qInstallMessageHandler(previous);

    int loads = 0;
    for (const std::string& warning : warnings)
        if (warning.find("cannot load the playback engine") != std::string::npos) {
            ++loads;
            EXPECT_NE(warning.find(missing), std::string::npos) << warning;
            EXPECT_NE(warning.find("No such file"), std::string::npos) << warning;
        }
    // Four opens on two engines, but a single warning about the load.
    EXPECT_EQ(loads, 1);
    // One warning is the load's own, so a second one shows that a failed open was logged too.
    EXPECT_GE(warnings.size(), 2u) << "no open failure was logged";
}

} // namespace
} // namespace velarion::test
