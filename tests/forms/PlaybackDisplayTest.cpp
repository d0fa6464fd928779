// The display tick, the seek bar and the frame-rate switch on fake players.
// Sampler ticks are driven here by calling SampleFrames directly, so that
// the ring's contents are exact.

#include "PlaybackFixture.h"

#include <QLabel>
#include <QTimer>

namespace velarion::test {
namespace {

// Reads a label back as the user would see it, so the tests check displayed text and not the
// form's internal values.
QString Text(const QLabel* label) {
    return label->text();
}

TEST_F(PlaybackTest, TickShowsTheFrameOnEveryOpenWindowsScreen) {
    Open(0, 300);
    Open(1, 300);
    f.Players[0]->Play();
    Engine(0).advance(120);
    f.Players[1]->setCurrentPosition(50); // stopped
    // With a leftover text in the label, the 50 expected below can only have been written by this
    // tick.
    f.NowFrameLabels[1]->setText("17");
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(Text(f.NowFrameLabels[0]), "120");
    EXPECT_EQ(Text(f.FrameRateLabels[0]), "0") << "the sampler has never ticked";
    EXPECT_EQ(Text(f.NowFrameLabels[1]), "50") << "stopped: the frame it shows";
    EXPECT_EQ(Text(f.FrameRateLabels[1]), "0");
    EXPECT_EQ(Text(f.lblSync), "NG");

    f.Players[0]->Pause();
    f.Players[0]->setCurrentPosition(123);
    // This test does not call AddLowerPlayers, so window 2 has no player and the marker must
    // survive the tick.
    f.NowFrameLabels[2]->setText("9");
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(Text(f.NowFrameLabels[0]), "123") << "paused and stepped";
    EXPECT_EQ(Text(f.NowFrameLabels[2]), "9") << "no player: left as it was";
}

// A window given -1 is parked, stopped, on frame 120. A row of -1s therefore has equal positions,
// and only the play state can turn the indicator to NG.
struct SyncCase {
    const char* name;
    int frames[4]; // -1: not playing
    const char* shown;
};

TEST_F(PlaybackTest, SyncIndicatorComparesThePairsOfPlayingWindows) {
    // One pair playing on the same nonzero frame is enough for OK: with 120, 121, 33, 33 the upper
    // pair is apart and the lower pair decides.
    const SyncCase cases[] = {
        {"same frame", {120, 120, -1, -1}, "OK"},
        {"one apart", {120, 121, -1, -1}, "NG"},
        {"both stopped at the same frame", {-1, -1, -1, -1}, "NG"},
        {"both playing at frame 0", {0, 0, -1, -1}, "NG"},
        {"lower pair together", {120, 121, 33, 33}, "OK"},
        {"lower pair apart", {120, 121, 33, 34}, "NG"},
    };
    AddLowerPlayers();
    for (int w = 0; w < 4; ++w) {
        Open(w, 300);
    }
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int w = 0; w < 4; ++w) {
            // The previous row may have left this window playing. Stopping first and setting the
            // position afterwards makes the row's own frame the last one written.
            f.Players[w]->Stop();
            f.Players[w]->setCurrentPosition(c.frames[w] < 0 ? 120 : c.frames[w]);
            if (c.frames[w] >= 0) {
                f.Players[w]->Play();
            }
        }
        f.tmrTimerTimer(f.tmrTimer);
        EXPECT_EQ(Text(f.lblSync), c.shown);
    }
}

TEST_F(PlaybackTest, RateLabelShowsNewestMinusOldestSample) {
    Open(0, 3000);
    f.Players[0]->Play();
    // 30 frames a second, sampled every 10 ms.
    for (int tick = 1; tick <= 150; ++tick) {
        // advance takes a step, not a target, so the current position is subtracted. Tick 3 gives
        // 9 / 10 = 0, tick 4 gives 12 / 10 = 1, and tick 150 ends on frame 45.
        Engine(0).advance(tick * 3 / 10 - static_cast<int>(f.Players[0]->CurrentPosition()));
        f.SampleFrames();
    }
    f.tmrTimerTimer(f.tmrTimer);
    const int rate = Text(f.FrameRateLabels[0]).toInt();
    // The clip stands on frame 45 by now, so a result of 29 or 30 means the oldest sample is 16 or
    // 15: the earliest ticks have already left the ring.
    EXPECT_GE(rate, 29);
    EXPECT_LE(rate, 30);

    // Zeroed by an open-state change: the newest frame against 0.
    f.Players[0]->setFileName(AddMedium("next.mp4", {3000, 320, 240}));
    FinishOpens(f);
    f.Players[0]->Play();
    Engine(0).advance(40);
    f.SampleFrames();
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(Text(f.FrameRateLabels[0]), "40");

    // A jump backwards shows as an unsigned 32-bit difference.
    for (int tick = 0; tick < 100; ++tick) {
        f.SampleFrames();
    }
    // The hundred samples above were taken with the clip still on frame 40. After the jump the
    // newest sample is 0 and the oldest is 40, and 0 - 40 wraps to 4294967256.
    f.mnuControlRewClick(f.btnRewToTop);
    f.SampleFrames();
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(Text(f.FrameRateLabels[0]), QString::number(4294967296LL - 40));
}

TEST_F(PlaybackTest, SeekBarFollowsTheTargetWithoutSeeking) {
    AddLowerPlayers();
    Open(1, 300);
    Open(3, 300);
    f.Players[1]->setCurrentPosition(42);
    f.Players[3]->setCurrentPosition(77);
    // Setting the positions above is itself recorded as seeks, so the record is emptied before the
    // tick under test.
    ClearCalls();
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(f.tbSeekBar->Position(), 42) << "follows FirstOpened, window 1";
    EXPECT_EQ(CallsOf(1), Calls{});
    EXPECT_EQ(CallsOf(3), Calls{});

    f.Target = 3;
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(f.tbSeekBar->Position(), 77);
    f.Target = 0; // closed: the bar stays
    f.tmrTimerTimer(f.tmrTimer);
    EXPECT_EQ(f.tbSeekBar->Position(), 77);
    EXPECT_EQ(CallsOf(3), Calls{});
    // Moving the bar normally runs its handler, which seeks. The tick has to keep that handler out
    // while it sets the position, then put it back, or the user could no longer seek.
    EXPECT_TRUE(f.tbSeekBar->OnChange) << "attached again";
}

TEST_F(PlaybackTest, SeekBarMovesTheTargetsClippedToTheirLengthsInTheirPlayStates) {
    AddLowerPlayers();
    Open(0, 300);
    Open(1, 900);
    Open(2, 1200);
    f.Players[0]->Play();
    f.Players[0]->Pause();
    f.Players[1]->Play();
    ClearCalls();
    f.tbSeekBar->SetPosition(500);
    EXPECT_EQ(f.Players[0]->CurrentPosition(), 299);
    EXPECT_EQ(f.Players[1]->CurrentPosition(), 500);
    EXPECT_EQ(f.Players[2]->CurrentPosition(), 500);
    // The seek is followed by the call for the state the window was in. Frame 500 is past the end
    // of a 300-frame medium, so window 0 gets its last frame, 299.
    EXPECT_EQ(CallsOf(0), (Calls{"seek 299", "pause"}));
    EXPECT_EQ(CallsOf(1), (Calls{"seek 500", "play"}));
    EXPECT_EQ(CallsOf(2), (Calls{"seek 500", "stop"}));
    EXPECT_EQ(f.Players[0]->PlayState(), Playback::Paused);
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Playing);
    // No tick is called after the bar moves, so the bar's own handler must have updated the
    // counters.
    EXPECT_EQ(Text(f.NowFrameLabels[0]), "299");
    EXPECT_EQ(Text(f.NowFrameLabels[1]), "500");

    // One target: the others stay where they are.
    f.Target = 0;
    ClearCalls();
    f.tbSeekBar->SetPosition(100);
    EXPECT_EQ(f.Players[0]->CurrentPosition(), 100);
    EXPECT_EQ(CallsOf(1), Calls{});
}

TEST_F(PlaybackTest, FrameRateSwitchKeepsButtonMenusAndSamplerInStep) {
    EXPECT_EQ(f.SampleTimer(), 0u);
    f.mnuControlfpsView->trigger();
    EXPECT_TRUE(f.btnfpsView->Down());
    EXPECT_TRUE(f.mnuControlfpsView->isChecked());
    EXPECT_TRUE(f.pmnufpsView->isChecked());
    const uint32_t timer = f.SampleTimer();
    EXPECT_NE(timer, 0u);
    // Starting twice must keep the running timer. A second one would replace the stored id, and
    // the first could then no longer be stopped through it.
    f.StartSampler();
    EXPECT_EQ(f.SampleTimer(), timer) << "no second sampler";

    f.btnfpsView->click(); // the button flips itself
    EXPECT_FALSE(f.btnfpsView->Down());
    EXPECT_FALSE(f.mnuControlfpsView->isChecked());
    EXPECT_FALSE(f.pmnufpsView->isChecked());
    EXPECT_EQ(f.SampleTimer(), 0u);
    f.StopSampler();
    EXPECT_EQ(f.SampleTimer(), 0u);

    f.pmnufpsView->trigger();
    EXPECT_TRUE(f.btnfpsView->Down());
    EXPECT_TRUE(f.mnuControlfpsView->isChecked());
    EXPECT_NE(f.SampleTimer(), 0u);
}

} // namespace
} // namespace velarion::test
