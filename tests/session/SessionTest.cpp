// The session's intents on fake players: exact positions and play states,
// and what it announces.

#include "FakeEngine.h"
#include "SessionWindowsFixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace velarion::test {
namespace {

class SessionTest : public ::testing::Test {
protected:
    // The two clips differ in length so that limits show per window: the last frame is 99 in a.mp4
    // and 49 in b.mp4. The sound is given no width or height, which makes it a medium without a
    // picture.
    SessionTest() {
        library->add("/m/a.mp4", {.frames = 100, .width = 320, .height = 240});
        library->add("/m/b.mp4", {.frames = 50, .width = 320, .height = 240});
        library->add("/m/sound.mp3", {.frames = 50});
        state.Extensions = {".mp4"};
    }

    // An empty file that the fake engine plays.
    std::string Medium(const std::string& name, int frames) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        library->add(path, {.frames = frames, .width = 320, .height = 240});
        return path;
    }
    // Waits for the end of opening only, not for success, so it also serves after a close that
    // leaves a window empty. A failed ASSERT in here leaves this helper, not the test that called
    // it.
    void FinishOpens() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !session.player(0)->opening() && !session.player(1)->opening(); }, 5000));
    }

    void Open(int w, const std::string& path) {
        windows.players[w]->setFileName(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.player(w)->opening(); }, 5000));
        ASSERT_TRUE(session.isOpen(w));
    }
    double Position(int w) const { return session.player(w)->position(); }
    Playback State(int w) const { return session.player(w)->playState(); }
    // The cast holds because the factory below makes no other engine.
    FakeEngine& Fake(int w) { return static_cast<FakeEngine&>(windows.players[w]->engine()); }

    QTemporaryDir dir;
    // Declared before the windows, whose factory reads it. The fixture's constructor adds its
    // media only after the windows are built; the engines still find them because they were given
    // this same shared library.
    std::shared_ptr<FakeMediaLibrary> library = std::make_shared<FakeMediaLibrary>();
    MainWindowState state;
    Session session{state};
    PlayerWindows windows{session, 2, [this](QWidget* parent) {
                              return new TMediaPlayer2(std::make_unique<FakeEngine>(library),
                                                       parent);
                          }};
};

TEST_F(SessionTest, TransportActsOnTheWindowsItsTargetNames) {
    struct Case {
        const char* what;
        void (*act)(Session&, int target);
        int target;
        // Indexed by window, as is the state below. Both windows start each row paused at frame
        // 10, so a step back of 4 in the second gives {10, 6}.
        double position[2];
        Playback state[2];
    };
    // A position beyond a clip's end becomes its last frame, window by window: a seek to 70 puts
    // the first at 70 and the 50-frame clip at 49.
    const Case cases[] = {
        {"step on, all",
         [](Session& s, int t) { s.step(t, 3); },
         kAllWindows,
         {13, 13},
         {Playback::Paused, Playback::Paused}},
        {"step back, window 2",
         [](Session& s, int t) { s.step(t, -4); },
         1,
         {10, 6},
         {Playback::Paused, Playback::Paused}},
        {"seek within both, all",
         [](Session& s, int t) { s.seek(t, 40); },
         kAllWindows,
         {40, 40},
         {Playback::Paused, Playback::Paused}},
        {"seek past the shorter, all",
         [](Session& s, int t) { s.seek(t, 70); },
         kAllWindows,
         {70, 49},
         {Playback::Paused, Playback::Paused}},
        {"rewind, window 1",
         [](Session& s, int t) { s.rewind(t); },
         0,
         {0, 10},
         {Playback::Paused, Playback::Paused}},
        {"to the end, all",
         [](Session& s, int t) { s.fastForward(t); },
         kAllWindows,
         {99, 49},
         {Playback::Paused, Playback::Paused}},
        {"stop, window 2",
         [](Session& s, int t) { s.stop(t); },
         1,
         {10, 0},
         {Playback::Paused, Playback::Stopped}},
        {"play, window 1",
         [](Session& s, int t) { s.play(t); },
         0,
         {10, 10},
         {Playback::Playing, Playback::Paused}},
        {"play or pause, all",
         [](Session& s, int t) { s.playOrPause(t); },
         kAllWindows,
         {10, 10},
         {Playback::Playing, Playback::Playing}},
    };
    Open(0, "/m/a.mp4");
    Open(1, "/m/b.mp4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int w = 0; w < 2; ++w) {
            // Resets both windows so that no row depends on the one before. Pause also brings a
            // stopped or playing window back to the paused state that the rows expect of windows
            // they do not name.
            windows.players[w]->Pause();
            windows.players[w]->setCurrentPosition(10);
        }
        c.act(session, c.target);
        for (int w = 0; w < 2; ++w) {
            EXPECT_EQ(Position(w), c.position[w]) << "window " << w + 1;
            EXPECT_EQ(State(w), c.state[w]) << "window " << w + 1;
        }
    }
}

TEST_F(SessionTest, PlayForAllMovesEachWindowOnByItsDelayFirst) {
    Open(0, "/m/a.mp4");
    Open(1, "/m/b.mp4");
    QSignalSpy delays(&session, &Session::delayChanged);
    // An empty string means success, and a refusal returns its message. The window is counted from
    // zero, so this delays the second one.
    EXPECT_EQ(session.setDelay(1, 7), "");
    EXPECT_EQ(session.setDelay(1, 7), "");
    EXPECT_EQ(delays.count(), 1) << "an unchanged delay is no change";
    EXPECT_NE(session.setDelay(4, 1), "");
    // Drops the calls made so far, so the lists below hold only what play causes.
    Fake(0).clearCalls();
    Fake(1).clearCalls();

    session.play(kAllWindows);
    // The order is checked, not only the set: each window is moved to 0 plus its delay, here 0 and
    // 7, before its first play, and the last call leaves it playing.
    EXPECT_EQ(Fake(0).calls(), (std::vector<std::string>{"seek 0", "play", "pause", "play"}));
    EXPECT_EQ(Fake(1).calls(), (std::vector<std::string>{"seek 7", "play", "pause", "play"}));
    // Playing windows pause together, under one freeze of their pictures.
    session.playOrPause(kAllWindows);
    EXPECT_EQ(State(0), Playback::Paused);
    EXPECT_EQ(State(1), Playback::Paused);
    EXPECT_EQ(windows.freezes, 1);
}

TEST_F(SessionTest, SeekKeepsEachWindowsPlayStateAndSaysWhereItMoved) {
    Open(0, "/m/a.mp4");
    Open(1, "/m/b.mp4");
    windows.players[0]->Play();
    QSignalSpy moved(&session, &Session::positionChanged);
    session.seek(kAllWindows, 20);
    EXPECT_EQ(State(0), Playback::Playing);
    // The second window was opened but never played; a seek must not turn Stopped into Paused.
    EXPECT_EQ(State(1), Playback::Stopped);
    ASSERT_EQ(moved.count(), 2);
    EXPECT_EQ(moved[0][0].toInt(), 0);
    EXPECT_EQ(moved[1][0].toInt(), 1);
}

TEST_F(SessionTest, SelectAnnouncesTheTargetAndRefusesANonTarget) {
    QSignalSpy targets(&session, &Session::targetChanged);
    EXPECT_EQ(session.select(1), "");
    EXPECT_EQ(session.target(), 1);
    // Messages count windows from one, targets from zero: target 2 is called window 3.
    EXPECT_EQ(session.missing(2), "window 3 is there only in four-window mode");
    EXPECT_EQ(session.select(5), "no such target: 5");
    EXPECT_EQ(session.target(), 1);
    // One announcement for two calls to select: the refused one sends none.
    ASSERT_EQ(targets.count(), 1);
    EXPECT_EQ(targets[0][0].toInt(), 1);
}

TEST_F(SessionTest, AViewNeedsTwoPicturesAndIsAnnounced) {
    Open(0, "/m/a.mp4");
    Open(1, "/m/sound.mp3");
    QSignalSpy views(&session, &Session::viewChanged);
    // Refused because the sound has no picture. The first argument is a pair, counted from one: 1
    // is windows 1-2, and 2 is windows 3-4.
    EXPECT_EQ(session.setView(1, CompareView::Difference, 0, -1),
              "ウインドウ1-2 は同じ大きさの映像を表示していないため比較できません");
    EXPECT_EQ(session.setView(2, CompareView::Normal, 0, -1),
              "ウインドウ3-4 は4ウインドウモードでのみ比較できます");
    EXPECT_EQ(views.count(), 0);

    Open(1, "/m/b.mp4");
    // Waited for rather than read once, so the pair may become comparable after the open has
    // ended. Both clips are 320 by 240, which meets the same-size rule.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.pairCanCompare(1); }, 5000));
    EXPECT_EQ(session.setView(1, CompareView::Difference, 4, 0.3), "");
    // Each cycle changes one setting and keeps the others: the gain goes from 4 to 8, then the
    // view from Difference to Flicker, with the split still 0.3. With setView that makes three
    // announcements.
    EXPECT_EQ(session.cycleGain(1), "");
    EXPECT_EQ(session.cycleView(1), "");
    EXPECT_EQ(session.pairView(1).View, CompareView::Flicker);
    EXPECT_EQ(session.pairView(1).Gain, 8);
    EXPECT_DOUBLE_EQ(session.pairView(1).Split, 0.3);
    EXPECT_EQ(session.chosen(1), "ウインドウ1-2: 交互表示 (差分の倍率 8倍)");
    EXPECT_EQ(views.count(), 3);
}

TEST_F(SessionTest, FilesFillTheWindowsInTurnAndADropKeepsThePlayState) {
    const std::string a = Medium("a.mp4", 100), b = Medium("b.mp4", 60), c = Medium("c.mp4", 30);
    const std::string missing = dir.filePath("gone.mp4").toStdString();
    // A file that adds nothing leaves its window to the next one; with no
    // window left the rest go nowhere.
    session.fill({missing, a, b, c});
    FinishOpens();
    EXPECT_EQ(windows.errors.size(), 1u);
    EXPECT_EQ(session.player(0)->fileName(), a);
    EXPECT_EQ(session.player(1)->fileName(), b);
    EXPECT_EQ(state.Playlists[1], (std::vector<std::string>{b}));

    windows.players[0]->Play();
    // The new file joins the list behind a.mp4, so ListPos becomes 2, counted from one. A drop
    // that can add no file returns -1.
    EXPECT_EQ(session.drop(0, {c, missing}), 1);
    FinishOpens();
    EXPECT_EQ(session.player(0)->fileName(), c);
    EXPECT_EQ(State(0), Playback::Playing);
    EXPECT_EQ(state.ListPos[0], 2);
    EXPECT_EQ(session.drop(0, {missing}), -1);

    // File > Open opens the first new entry without keeping the state.
    session.open(0, {b});
    FinishOpens();
    EXPECT_EQ(session.player(0)->fileName(), b);
    EXPECT_EQ(State(0), Playback::Stopped);

    // Closing takes the current entry out; the last one leaves the window empty.
    session.close(1);
    FinishOpens();
    EXPECT_TRUE(state.Playlists[1].empty());
    EXPECT_FALSE(session.isOpen(1));
}

TEST_F(SessionTest, TheModeSwitchTakesTheTargetAndSoundOfGoneWindowsBackToAll) {
    QSignalSpy switched(&session, &Session::windowsChanged);
    EXPECT_EQ(session.setMode(4), "");
    ASSERT_EQ(session.windowCount(), 4);
    EXPECT_EQ(session.select(3), "");
    EXPECT_EQ(session.setSoundSource(2), "");
    EXPECT_EQ(state.Muted[0], 1);
    EXPECT_EQ(state.Muted[2], 0);

    state.ScreenMode = kScreenTile;
    EXPECT_EQ(session.setMode(2), "the window mode cannot change in this screen mode");
    EXPECT_EQ(session.windowCount(), 4);
    state.ScreenMode = kScreenWindowed;
    EXPECT_EQ(session.setMode(2), "");
    EXPECT_EQ(session.setMode(2), "") << "already";
    EXPECT_EQ(session.setMode(3), "2 or 4 windows, not 3");
    EXPECT_EQ(session.windowCount(), 2);
    // Target 3 and sound source 2 named windows that are gone; both fall back to all windows, so
    // the first window is no longer muted.
    EXPECT_EQ(session.target(), kAllWindows);
    EXPECT_EQ(session.soundSource(), kAllWindows);
    EXPECT_EQ(state.Muted[0], 0);
    // Only the changes from 2 to 4 and from 4 to 2 count; the refusals and the repeated 2 are not
    // announced.
    EXPECT_EQ(switched.count(), 2);
}

} // namespace
} // namespace velarion::test
