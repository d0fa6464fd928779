// The control target and the transport commands on fake players: which
// windows each command reaches, its guards, and the two-pass start.

#include "PlaybackFixture.h"

#include <QAction>

#include <functional>

namespace velarion::test {
namespace {

// Drives the form's play, pause, stop, step, jump and target handlers and compares the calls that
// reached each window's fake engine. A test opens windows with a length in frames, brings the
// players into a state, empties the log with ClearCalls and then fires a handler; without the
// clearing, the setup's own calls would be compared too. Reading the log through CallsOf leaves it
// in place, so it grows until the next ClearCalls. Positions can be compared exactly because the
// fake engines do not advance by themselves.
TEST_F(PlaybackTest, PlayForAllMovesEachWindowByItsDelayThenStartsThemTogether) {
    Open(0, 300);
    Open(1, 300);
    f.Players[1]->setCurrentPosition(100);
    f.Players[1]->Play();
    // Window 1 waits paused at 100 while window 0 is stopped at 0, so one command has to ready
    // windows from both resting states.
    f.Players[1]->Pause();
    f.DelayFrames[0] = 5;
    f.DelayFrames[1] = 0;
    ClearCalls();
    // When window 1 changes state, where is window 0? Readied (paused) while
    // window 1 is readied, and started only in the second pass.
    using States = std::vector<std::pair<Playback, Playback>>;
    States window1Starts; // (new state of 1, state of 0)
    f.Players[1]->OnPlayStateChange = [&](TMediaPlayer2*, Playback, Playback newState) {
        window1Starts.emplace_back(newState, f.Players[0]->PlayState());
    };

    f.mnuControlPlayClick(f.btnPlay);

    // Window 0 goes to 0 + 5. Window 1 has a delay of 0 and still gets its seek, to 100 + 0.
    EXPECT_EQ(CallsOf(0), (Calls{"seek 5", "play", "pause", "play"}));
    EXPECT_EQ(CallsOf(1), (Calls{"seek 100", "play", "pause", "play"}));
    constexpr Playback paused = Playback::Paused;
    constexpr Playback playing = Playback::Playing;
    // The first two entries are window 1's own readying, with window 0 already paused. In the last
    // one window 0 is playing before window 1 starts, so the second pass runs in window order. A
    // single pass would show window 0 playing from the first entry on.
    EXPECT_EQ(window1Starts, (States{{playing, paused}, {paused, paused}, {playing, playing}}));
    EXPECT_EQ(f.Players[0]->PlayState(), Playback::Playing);
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Playing);
    EXPECT_EQ(f.Players[0]->CurrentPosition(), 5);
}

TEST_F(PlaybackTest, PlayForAllAppliesTheDelayAtEveryStartAndLeavesPlayingWindowsAlone) {
    Open(0, 300);
    Open(1, 300);
    f.DelayFrames[0] = 7;
    f.DelayFrames[1] = 3;
    f.mnuControlPlayClick(f.btnPlay);
    f.mnuControlPauseClick(f.btnPause);
    f.mnuControlPlayClick(f.btnPlay);
    // Each of the two starts adds the delay to the position the window has then: 0 + 7 + 7 = 14
    // and 0 + 3 + 3 = 6. The pause between them does not take it back.
    EXPECT_EQ(f.Players[0]->CurrentPosition(), 14);
    EXPECT_EQ(f.Players[1]->CurrentPosition(), 6);

    // Window 0 plays on; only window 1 is moved and started.
    f.Players[1]->Pause();
    ClearCalls();
    f.mnuControlPlayClick(f.btnPlay);
    EXPECT_EQ(CallsOf(0), Calls{});
    // Window 1 was paused at 6, so its third start seeks to 6 + 3.
    EXPECT_EQ(CallsOf(1), (Calls{"seek 9", "play", "pause", "play"}));

    // The offset is not clamped: the player keeps a position past its end.
    f.Players[1]->Pause();
    f.DelayFrames[1] = 1000;
    f.mnuControlPlayClick(f.btnPlay);
    // The log still holds the start before this one, so the newest start is read from the end. It
    // makes four calls, seek, play, pause, play, which puts its seek at size - 4. The target 9 +
    // 1000 lies far past the 300 frames.
    EXPECT_EQ(CallsOf(1).back(), "play");
    EXPECT_EQ(CallsOf(1)[CallsOf(1).size() - 4], "seek 1009");
}

TEST_F(PlaybackTest, CommandsForOneTargetReachThatWindowAlone) {
    Open(0, 300);
    Open(1, 300);
    f.Players[0]->Play();
    f.Players[1]->Play();
    // Up to here both windows play, so a command that ignored the target would show up in window
    // 0's log.
    f.Target = 1;
    ClearCalls();

    f.mnuControlPlayClick(f.btnPlay);
    EXPECT_EQ(CallsOf(1), Calls{}) << "already playing";
    f.mnuControlPauseClick(f.btnPause);
    // The log was not cleared after the play command, so the single entry also confirms that the
    // play added nothing.
    EXPECT_EQ(CallsOf(1), Calls{"pause"});
    EXPECT_EQ(CallsOf(0), Calls{});
    EXPECT_EQ(f.Players[0]->PlayState(), Playback::Playing);

    // Play for one window: no offset, no readying pass.
    f.DelayFrames[1] = 50;
    ClearCalls();
    f.mnuControlPlayClick(f.btnPlay);
    // With a delay of 50 set, an applied offset would appear as a seek before the play, and a
    // readying pass as an extra play and pause.
    EXPECT_EQ(CallsOf(1), Calls{"play"});
}

TEST_F(PlaybackTest, WithNoOpenWindowNoCommandReachesAPlayer) {
    using Handler = void (TfrmMain::*)(QObject*);
    // These handlers share one signature, so a table of member pointers can run them in turn for
    // each target.
    const Handler handlers[] = {&TfrmMain::mnuControlPlayClick, &TfrmMain::mnuControlPauseClick,
                                &TfrmMain::mnuControlStopClick, &TfrmMain::mnuControlBeforeClick,
                                &TfrmMain::mnuControlNextClick, &TfrmMain::mnuControlRewClick,
                                &TfrmMain::mnuControlFFClick};
    // Window 1 holds a medium, but only the open-state handler's flag counts.
    Open(1, 300);
    f.Opened[1] = 0;
    // The three targets are all windows, a window that never had a medium, and the one whose flag
    // was cleared although its player still has a medium.
    for (int target : {4, 0, 1}) {
        f.Target = target;
        ClearCalls();
        for (Handler handler : handlers) {
            (f.*handler)(&f);
        }
        // The context menu handlers take the window index instead of using the target, so their
        // guard is checked separately, on the window that still holds a medium.
        f.pmnuPlayPauseClick(1);
        f.pmnuStopClick(1);
        EXPECT_EQ(CallsOf(0), Calls{}) << "target " << target;
        EXPECT_EQ(CallsOf(1), Calls{}) << "target " << target;
    }
}

TEST_F(PlaybackTest, StopBringsEveryTargetWindowBackToFrameZero) {
    Open(0, 300);
    Open(1, 300);
    f.Players[0]->setCurrentPosition(40); // stopped at 40, as after a step or a seek
    f.Players[1]->setCurrentPosition(60);
    f.Players[1]->Play();
    f.Players[1]->Pause();
    ClearCalls();
    f.mnuControlStopClick(f.btnStop);
    // A window that is already stopped gets no second stop, just the seek back from 40. The paused
    // window 1 needs both calls, the stop first.
    EXPECT_EQ(CallsOf(0), Calls{"seek 0"});
    EXPECT_EQ(f.Players[0]->PlayState(), Playback::Stopped);
    EXPECT_EQ(CallsOf(1), (Calls{"stop", "seek 0"}));
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Stopped);

    // At frame 0 already: nothing to do.
    ClearCalls();
    f.mnuControlStopClick(f.btnStop);
    EXPECT_EQ(CallsOf(0), Calls{});
    EXPECT_EQ(CallsOf(1), Calls{});

    // The next start applies the delays from frame 0.
    f.Players[0]->setCurrentPosition(7);
    // The stop takes window 0 from 7 back to 0, so the delay of 10 lands on 10. Were the position
    // kept, the start would end at 17.
    f.mnuControlStopClick(f.btnStop);
    f.DelayFrames[0] = 10;
    f.mnuControlPlayClick(f.btnPlay);
    EXPECT_EQ(f.Players[0]->CurrentPosition(), 10);
    EXPECT_EQ(f.Players[1]->CurrentPosition(), 0);

    // The context menu's stop acts on the window under the mouse only.
    f.Players[0]->Play();
    f.Players[1]->Play();
    f.Target = 1;
    ClearCalls();
    // The target is window 1 while the index passed is 0, so a handler that followed the target
    // would stop the wrong window.
    f.pmnuStopClick(0);
    EXPECT_EQ(CallsOf(0), (Calls{"stop", "seek 0"}));
    EXPECT_EQ(CallsOf(1), Calls{});
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Playing);
}

TEST_F(PlaybackTest, FrameStepsAndJumpsKeepThePlayStateAndStopAtTheEnds) {
    // A step goes to the engine as one, which stays put at the ends.
    struct Case {
        // The name goes into the trace, from and to are frame positions before and after the
        // command, and calls is the exact engine log expected. Positions are whole numbers, so
        // comparing them as doubles is exact.
        const char* name;
        std::function<void(TfrmMain&)> command;
        double from;
        double to;
        Calls calls;
    };
    // With 300 frames the last one is 299. At either end the step is still sent, and the unchanged
    // position shows that the engine holds it there. The jumps are plain seeks to 0 and 299.
    const Case cases[] = {
        {"back",
         [](TfrmMain& m) { m.mnuControlBeforeClick(m.btnBeforeFrame); },
         10,
         9,
         {"step -1"}},
        {"back at 0",
         [](TfrmMain& m) { m.mnuControlBeforeClick(m.btnBeforeFrame); },
         0,
         0,
         {"step -1"}},
        {"forward", [](TfrmMain& m) { m.mnuControlNextClick(m.btnNextFrame); }, 10, 11, {"step 1"}},
        {"forward at the last frame",
         [](TfrmMain& m) { m.mnuControlNextClick(m.btnNextFrame); },
         299,
         299,
         {"step 1"}},
        {"forward to the last frame",
         [](TfrmMain& m) { m.mnuControlNextClick(m.btnNextFrame); },
         298,
         299,
         {"step 1"}},
        {"rewind", [](TfrmMain& m) { m.mnuControlRewClick(m.btnRewToTop); }, 123, 0, {"seek 0"}},
        {"to the end",
         [](TfrmMain& m) { m.mnuControlFFClick(m.btnFFToFin); },
         123,
         299,
         {"seek 299"}},
    };
    Open(0, 300);
    for (const Case& c : cases) {
        for (Playback state : {Playback::Stopped, Playback::Paused, Playback::Playing}) {
            SCOPED_TRACE(std::string(c.name) + ", state " +
                         std::to_string(static_cast<int>(state)));
            // One window serves each combination of case and state, so every round starts from
            // Stopped, and Paused is reached by way of Playing. The position is set after the
            // state, and the log is cleared last so that none of this setup is counted.
            f.Players[0]->Stop();
            if (state != Playback::Stopped) {
                f.Players[0]->Play();
            }
            if (state == Playback::Paused) {
                f.Players[0]->Pause();
            }
            f.Players[0]->setCurrentPosition(c.from);
            ClearCalls();
            c.command(f);
            EXPECT_EQ(f.Players[0]->CurrentPosition(), c.to);
            EXPECT_EQ(f.Players[0]->PlayState(), state);
            EXPECT_EQ(CallsOf(0), c.calls);
        }
    }
}

TEST_F(PlaybackTest, PlayPauseToggleActsOnItsWindowWhateverTheTarget) {
    Open(0, 300);
    Open(1, 300);
    f.Target = 0;
    f.DelayFrames[1] = 20;
    f.pmnuPlayPauseClick(1);
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Playing);
    EXPECT_EQ(f.Players[1]->CurrentPosition(), 0) << "no offset";
    // The toggle goes from stopped to playing, to paused and to playing again, while window 0, the
    // target, stays stopped throughout.
    f.pmnuPlayPauseClick(1);
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Paused);
    f.pmnuPlayPauseClick(1);
    EXPECT_EQ(f.Players[1]->PlayState(), Playback::Playing);
    EXPECT_EQ(f.Players[0]->PlayState(), Playback::Stopped);
}

TEST_F(PlaybackTest, SelectingATargetSetsTheZoomFieldAndTheCommandsForIt) {
    Open(0, 300);
    f.Players[0]->Play();
    f.ZoomPercent[1] = 250;
    f.ZoomPercent[2] = 150;
    // The field starts at 100, which differs from both stored zooms, so 250 and 150 can only come
    // from the selection.
    f.cseZoom->setValue(100);

    f.btnSelClick(1);
    EXPECT_EQ(f.Target, 1);
    EXPECT_EQ(f.cseZoom->Value(), 250);
    // Window 1 is closed: nothing can act on it.
    for (QAction* item :
         {f.mnuControlPlay, f.mnuControlPause, f.mnuControlStop, f.mnuControlNext}) {
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }

    f.btnSelClick(2);
    EXPECT_EQ(f.Target, 2);
    EXPECT_EQ(f.cseZoom->Value(), 150);

    f.btnSelClick(kAllWindows);
    EXPECT_EQ(f.Target, kAllWindows);
    EXPECT_EQ(f.cseZoom->Value(), 150) << "All leaves the zoom field";
    EXPECT_TRUE(f.mnuControlPause->isEnabled());
    EXPECT_TRUE(f.mnuControlStop->isEnabled());
    // Window 0 is the one open window and it already plays, so there is something to pause and
    // stop but nothing left to start.
    EXPECT_FALSE(f.mnuControlPlay->isEnabled());
}

TEST_F(PlaybackTest, ClickingATargetButtonSelectsItsWindow) {
    f.show();
    f.btnSel2->click();
    // The buttons are numbered from 1 and the windows from 0, so btnSel2 selects window 1.
    EXPECT_EQ(f.Target, 1);
    EXPECT_TRUE(f.btnSel2->Down());
    EXPECT_FALSE(f.btnSelAll->Down());
}

} // namespace
} // namespace velarion::test
