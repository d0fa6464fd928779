// The session's intents on libmpv with real clips: the frame each window
// shows, read from its pixels, once the session says it is on the screen.

#include "Fixtures.h"
#include "FrameNumber.h"
#include "FrameSamples.h"
#include "ModuleEngine.h"
#include "SessionWindowsFixture.h"

#include <gtest/gtest.h>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;

// Both windows open the same clip, so a difference between their frames comes from the session's
// calls. The order of the members matters: the windows are built on the session and the session on
// the state, and they are destroyed in reverse.
class SessionMediaTest : public ::testing::Test {
protected:
    SessionMediaTest() {
        for (int w = 0; w < 2; ++w)
            windows.players[w]->setFileName(fixturePath("h264_25.mp4"));
    }
    // The end of opening does not by itself mean success, so both players are then asked whether
    // they are open.
    bool Opened() {
        return QTest::qWaitFor(
                   [&] { return !session.player(0)->opening() && !session.player(1)->opening(); },
                   kTimeoutMs) &&
               session.player(0)->open() && session.player(1)->open();
    }
    // Waits as the control socket does: on the session's paints, until the
    // window's position is its picture on the screen.
    bool OnScreen(int w) {
        WindowPlayer& p = *session.player(w);
        return QTest::qWaitFor(
            [&] {
                // Worked out anew on each poll, as the position may still move; a frame fixed
                // before the wait could be one that is never shown.
                const std::int64_t due = WholeFrame(p.position());
                return p.shownFrame() == due && p.frameOnScreen(due);
            },
            kTimeoutMs);
    }
    int Shown(int w) const { return frameNumber(windows.players[w]->lastFrame()); }

    MainWindowState state;
    Session session{state};
    PlayerWindows windows{session, 2, [](QWidget* parent) {
                              return new TMediaPlayer2(
                                  std::make_unique<ModuleEngine>(PlayerSettings{}), parent);
                          }};
};

TEST_F(SessionMediaTest, SeeksAndStepsShowTheirFramesInTheWindowsTheyName) {
    ASSERT_TRUE(Opened());
    struct Case {
        const char* what;
        void (*act)(Session&);
        int frame[2];
    };
    // Each row goes on from where the one before left the windows, so their order matters: 30,
    // then 5 back gives 25, then 2 on in the second window alone gives 27, which stays while the
    // first goes to 60.
    const Case cases[] = {
        {"seek all to 30", [](Session& s) { s.seek(kAllWindows, 30); }, {30, 30}},
        {"five back, all", [](Session& s) { s.step(kAllWindows, -5); }, {25, 25}},
        {"two on, window 2", [](Session& s) { s.step(1, 2); }, {25, 27}},
        {"seek window 1 to 60", [](Session& s) { s.seek(0, 60); }, {60, 27}},
        {"stop, all", [](Session& s) { s.stop(kAllWindows); }, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(session);
        for (int w = 0; w < 2; ++w) {
            ASSERT_TRUE(OnScreen(w)) << "window " << w + 1;
            EXPECT_EQ(Shown(w), c.frame[w]) << "window " << w + 1;
        }
    }
}

TEST_F(SessionMediaTest, PlayThenPauseForAllHaltsThePairOnOneFrameOffsetByTheDelay) {
    ASSERT_TRUE(Opened());
    ASSERT_EQ(session.setDelay(1, 4), "");
    session.play(kAllWindows);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The playing state alone does not show that pictures move, so the wait also needs the
            // first window past frame 10.
            return session.player(0)->playState() == Playback::Playing &&
                   session.player(1)->playState() == Playback::Playing && Shown(0) > 10;
        },
        kTimeoutMs));
    session.pause(kAllWindows);
    ASSERT_TRUE(OnScreen(0));
    ASSERT_TRUE(OnScreen(1));
    // The pause may fall on whatever frame, so only the distance is checked: with the first window
    // at 40, the second must show 44.
    EXPECT_EQ(Shown(1) - Shown(0), 4);
}

} // namespace
} // namespace velarion::test
