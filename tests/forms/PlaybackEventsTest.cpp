// The players' events on fake players: the open state marking windows open,
// the end of a medium in every repeat mode, the repeat button and menus, and
// the sound source.

#include "PlaybackFixture.h"

#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace velarion::test {
namespace {

// Advancing a fresh clip by this many frames plays it to its end in one call, while a smaller step
// such as 5 leaves it in the middle.
constexpr int kClipFrames = 10;

// SampleIndex has already moved on when a tick returns, so the slot before it holds the latest
// sample. The tests call SampleAll first, so that slot has been written.
int32_t Newest(const TfrmMain& m, int w) {
    return m.FrameSamples.Slot(w, m.FrameSamples.SampleIndex() - 1);
}

// Writes one sample into the ring directly, with all four windows marked as playing whatever their
// players do. The nonzero value serves as a marker: if a window's newest sample later reads 0, an
// open-state change has cleared it.
void SampleAll(TfrmMain& m, int32_t frame) {
    const bool playing[4] = {true, true, true, true};
    const int32_t frames[4] = {frame, frame, frame, frame};
    m.FrameSamples.Tick(playing, frames);
}

TEST_F(PlaybackTest, OpenStateMarksTheWindowAndSetsItsMenusRangeAndLayout) {
    AddLowerPlayers();
    SampleAll(f, 7);

    Open(1, 300);
    EXPECT_EQ(f.Opened[1], 1);
    EXPECT_EQ(f.FirstOpened, 1);
    EXPECT_TRUE(f.FileCloseItems[1]->isEnabled());
    EXPECT_TRUE(f.SoundSourceItems[1]->isEnabled());
    EXPECT_TRUE(f.pmnuControlSoundSource1->isEnabled());
    EXPECT_FALSE(f.FileCloseItems[0]->isEnabled());
    EXPECT_EQ(Newest(f, 1), 0) << "its samples are zeroed";
    EXPECT_EQ(Newest(f, 0), 7) << "other windows keep theirs";
    EXPECT_EQ(f.MaxFrameLabels[1]->text(), "300");
    EXPECT_EQ(f.tbSeekBar->maximum(), 299) << "the last frame";
    EXPECT_TRUE(f.btnPlay->isEnabled());
    EXPECT_TRUE(f.btnNextFrame->isEnabled());
    EXPECT_EQ(f.MediaPlayer1->geometry(), QRect(323, 60, 320, 240));

    Open(3, 500);
    Open(0, 200);
    // FirstOpened is the lowest-numbered open window, not the one opened earliest: window 0 was
    // opened last and still takes over from window 1.
    EXPECT_EQ(f.FirstOpened, 0);
    f.Players[0]->setFileName("");
    EXPECT_EQ(f.Opened[0], 0);
    EXPECT_EQ(f.FirstOpened, 1);
    EXPECT_FALSE(f.FileCloseItems[0]->isEnabled());
    EXPECT_FALSE(f.SoundSourceItems[0]->isEnabled());
    EXPECT_FALSE(f.pmnuControlSoundSource0->isEnabled());
    EXPECT_EQ(f.MaxFrameLabels[0]->text(), "0");
    f.Players[1]->setFileName("");
    // With windows 0 and 1 closed, the search passes the empty window 2 and lands on 3.
    EXPECT_EQ(f.FirstOpened, 3);

    // A file that fails to open reports opening, then closed.
    f.Players[1]->setFileName(TempPath("missing.mp4"));
    FinishOpens(f);
    EXPECT_EQ(f.Opened[1], 0);
    EXPECT_EQ(f.FirstOpened, 3);
}

// List positions count from 1, so the matching path is at index to - 1. The reloaded flag
// separates a new open of a file from a replay of the medium already in the player.
struct EndCase {
    const char* name;
    int mode;
    int entries;
    int from; // ListPos when the medium ends
    int to;   // ListPos afterwards; the player holds that entry
    bool reloaded;
    bool playing;
};

TEST_F(PlaybackTest, EndOfMediumFollowsTheRepeatMode) {
    const EndCase cases[] = {
        {"none, 2 of 3", kRepeatNone, 3, 2, 3, true, true},
        {"none, 3 of 3", kRepeatNone, 3, 3, 1, true, false},
        {"none, single", kRepeatNone, 1, 1, 1, false, false},
        {"one, 2 of 3", kRepeatSingle, 3, 2, 2, false, true},
        {"all, 2 of 3", kRepeatAll, 3, 2, 3, true, true},
        {"all, 3 of 3", kRepeatAll, 3, 3, 1, true, true},
        {"all, single", kRepeatAll, 1, 1, 1, false, true},
    };
    const std::string paths[] = {AddMedium("a.mp4", {kClipFrames, 320, 240}),
                                 AddMedium("b.mp4", {kClipFrames, 320, 240}),
                                 AddMedium("c.mp4", {kClipFrames, 320, 240})};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each row keeps the playlist, repeat mode and samples of one row out of
        // the next.
        auto form = MakeForm();
        TfrmMain& m = *form;
        for (int k = 0; k < c.entries; ++k) {
            ASSERT_EQ(m.LoadFileToList(1, paths[k]), 1);
        }
        m.mnuControlRepeatClick(c.mode);
        // The position is set by hand because the file goes straight to the player below. The two
        // must agree, since the step at the end of the medium is counted from ListPos.
        m.ListPos[1] = c.from;
        m.Players[1]->setFileName(paths[c.from - 1]);
        FinishOpens(m);
        m.Players[1]->Play();
        SampleAll(m, 9); // only an open-state change would zero them
        FakeEngine& engine = Fake(m.Players[1]);
        // Cleared after the first open and Play, so an open found in the record can only come from
        // the step at the end of the medium.
        engine.clearCalls();

        // Reaching the end makes the form step through the playlist, and FinishOpens then lets a
        // reload complete. From entry 3 of 3, both none and all return to entry 1, but only all
        // starts it.
        engine.advance(kClipFrames);
        FinishOpens(m);

        EXPECT_EQ(m.ListPos[1], c.to);
        EXPECT_EQ(m.Players[1]->FileName(), paths[c.to - 1]);
        const auto& calls = engine.calls();
        const bool reloaded =
            std::find(calls.begin(), calls.end(), "open " + paths[c.to - 1]) != calls.end();
        EXPECT_EQ(reloaded, c.reloaded);
        EXPECT_EQ(m.Players[1]->PlayState(), c.playing ? Playback::Playing : Playback::Stopped);
        EXPECT_EQ(m.Opened[1], 1);
        // The step's own open-state changes are not handled; the end of its
        // reload comes later, from the event loop, and is.
        EXPECT_EQ(Newest(m, 1), c.reloaded ? 0 : 9);
        EXPECT_EQ(m.btnPause->isEnabled(), c.playing) << "the buttons follow the new state";
    }
}

TEST_F(PlaybackTest, RandomModeDrawsAnyEntryAndReloadsEvenTheSameOne) {
    std::vector<std::string> paths;
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "d.mp4"}) {
        paths.push_back(AddMedium(name, {kClipFrames, 320, 240}));
        f.LoadFileToList(0, paths.back());
    }
    f.mnuControlRepeatClick(kRepeatRandom);
    f.ListPos[0] = 1;
    f.Players[0]->setFileName(paths[0]);
    FinishOpens(f);
    f.Players[0]->Play();
    // A fixed seed makes rand repeat the same sequence from run to run, so the draws do not vary
    // by chance between runs.
    std::srand(7);
    std::set<int> drawn;
    bool sameAgain = false;
    // With four equally likely entries, the chance that a given one is missed in 40 draws is 0.75
    // to the power of 40, about 1 in 100,000.
    for (int round = 0; round < 40; ++round) {
        const int before = f.ListPos[0];
        Engine(0).clearCalls();
        Engine(0).advance(kClipFrames);
        FinishOpens(f);
        const int after = f.ListPos[0];
        // These are assertions because the value is used as an index into paths below; going on
        // with one out of range would read outside the vector.
        ASSERT_GE(after, 1);
        ASSERT_LE(after, 4);
        drawn.insert(after);
        sameAgain = sameAgain || after == before;
        // The record was cleared at the start of the round, so the first call must be the open,
        // also when the draw gives the entry that was just played.
        EXPECT_EQ(CallsOf(0).front(), "open " + paths[static_cast<size_t>(after - 1)]);
        EXPECT_EQ(f.Players[0]->PlayState(), Playback::Playing);
    }
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_TRUE(sameAgain);
}

TEST_F(PlaybackTest, OnlyAMediumThatPlayedToItsEndIsAnEnd) {
    const std::string a = AddMedium("a.mp4", {kClipFrames, 320, 240});
    const std::string b = AddMedium("b.mp4", {kClipFrames, 320, 240});
    f.LoadFileToList(0, a);
    // The second entry gives a wrongly detected end somewhere to go: in the none and all modes
    // ListPos would move to 2.
    f.LoadFileToList(0, b);
    f.ListPos[0] = 1;
    f.Players[0]->setFileName(a);
    FinishOpens(f);
    for (int mode : {kRepeatNone, kRepeatSingle, kRepeatAll, kRepeatRandom}) {
        SCOPED_TRACE(mode);
        f.mnuControlRepeatClick(mode);
        // Stopped by the user before the end.
        f.Players[0]->Play();
        Engine(0).advance(5);
        f.mnuControlStopClick(f.btnStop);
        // Paused at the end, then stopped: the medium did not play to its end.
        f.Players[0]->Play();
        f.Players[0]->Pause();
        f.mnuControlFFClick(f.btnFFToFin);
        f.Players[0]->Stop();
        // Stopped by the user on the last frame while playing.
        f.Players[0]->Play();
        f.mnuControlFFClick(f.btnFFToFin);
        f.mnuControlStopClick(f.btnStop);
        EXPECT_EQ(f.ListPos[0], 1);
        EXPECT_EQ(f.Players[0]->FileName(), a);
        // Repeat-one would stay on entry 1 after a false end, and random could draw it again, so
        // the position alone proves nothing there. In those modes the player would be playing
        // again.
        EXPECT_EQ(f.Players[0]->PlayState(), Playback::Stopped);
    }
}

// The step's reload ends later, from the event loop, and its Closed reaches
// the handler, which marks the window closed.
TEST_F(PlaybackTest, TheNextEntryFailingToOpenEndsWithTheWindowMarkedClosed) {
    const std::string a = AddMedium("a.mp4", {kClipFrames, 320, 240});
    f.LoadFileToList(0, a);
    // An entry that exists on disk but that the player cannot open.
    const std::string broken = TempPath("broken.mp4");
    // The temporary stream is destroyed at the end of this statement, which closes the file with
    // its one byte before the playlist and the player see it.
    std::ofstream(broken).put('x');
    f.LoadFileToList(0, broken);
    f.ListPos[0] = 1;
    f.Players[0]->setFileName(a);
    FinishOpens(f);
    f.Players[0]->Play();
    Engine(0).advance(kClipFrames);
    EXPECT_EQ(f.Opened[0], 1) << "the step itself is not handled";
    // Only now does the failed reload report Closed. The list position stays on the entry that
    // failed; it is neither skipped nor set back to 1.
    FinishOpens(f);
    EXPECT_EQ(f.ListPos[0], 2);
    EXPECT_EQ(f.Players[0]->OpenState(), kOpenStateClosed);
    EXPECT_EQ(f.Opened[0], 0);
    // kWindowCount is one past the last window number, so code that indexes by FirstOpened must
    // check for it first.
    EXPECT_EQ(f.FirstOpened, kWindowCount) << "no window is open";
    // The handler is attached again: a later open is handled.
    SampleAll(f, 9);
    f.Players[0]->setFileName(a);
    // There is no FinishOpens here: the samples are zeroed by a state reported during setFileName
    // itself, before the open has completed.
    EXPECT_EQ(Newest(f, 0), 0);
}

// Button and image list pictures are both brought to one pixel format, so that comparing them
// depends on the picture and not on how it is stored.
QImage IconOf(const QAbstractButton* button) {
    return button->icon().pixmap(17, 17).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The repeat mode doubles as the index into the image list, so the order of the pictures must
// match the mode numbers.
QImage RepeatIcon(const TfrmMain& m, int mode) {
    return m.imglstRepeatIcon.GetBitmap(mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(PlaybackTest, RepeatButtonStepsThroughTheModesWithItsPictureAndHint) {
    const char* hints[] = {"リピートなし", "1曲リピート", "全曲リピート", "ランダム再生"};
    EXPECT_EQ(IconOf(f.btnRepeat), RepeatIcon(f, 0));
    // The expected order starts at 1 because the form begins in mode 0; the fourth click wraps
    // from 3 back to 0.
    for (int mode : {1, 2, 3, 0}) {
        SCOPED_TRACE(mode);
        f.btnRepeat->click();
        EXPECT_EQ(f.RepeatMode, mode);
        EXPECT_EQ(f.btnRepeat->toolTip(), QString::fromUtf8(hints[mode]));
        EXPECT_EQ(IconOf(f.btnRepeat), RepeatIcon(f, mode));
        // Listed in mode order, so index j means the same mode here as in RepeatItems, and the
        // loop can check that just one item is ticked in both menus.
        TMenuItem* popup[] = {f.pmnuRepeatNone, f.pmnuRepeatSingle, f.pmnuRepeatAll,
                              f.pmnuRepeatRandom};
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(f.RepeatItems[j]->isChecked(), j == mode);
            EXPECT_EQ(popup[j]->isChecked(), j == mode);
        }
    }
    EXPECT_EQ(f.btnRepeat->toolTip(), "リピートなし");
}

TEST_F(PlaybackTest, RandomFromTheContextMenuShowsInBothMenusAndOnTheButton) {
    f.pmnuRepeatRandom->trigger();
    EXPECT_EQ(f.RepeatMode, kRepeatRandom);
    EXPECT_TRUE(f.mnuControlRepeatRandom->isChecked());
    EXPECT_TRUE(f.pmnuRepeatRandom->isChecked());
    EXPECT_FALSE(f.mnuControlRepeatNone->isChecked());
    EXPECT_FALSE(f.pmnuRepeatNone->isChecked());
    EXPECT_EQ(IconOf(f.btnRepeat), RepeatIcon(f, 3));
    EXPECT_EQ(f.btnRepeat->toolTip(), "ランダム再生");
    // The button moves on from the mode chosen in a menu.
    f.btnRepeat->click();
    EXPECT_EQ(f.RepeatMode, kRepeatNone);
}

TEST_F(PlaybackTest, SoundSourceMutesTheOthersNowAndAtEveryLaterOpen) {
    Open(1, 300);
    f.mnuControlSoundSource1->trigger();
    EXPECT_EQ(std::vector<int>(f.Muted, f.Muted + 4), (std::vector<int>{1, 0, 1, 1}))
        << "windows 2 and 3 are muted although they have no player";
    // Window 0 has no medium open yet, and its engine is muted at once all the same.
    EXPECT_TRUE(Engine(0).muted());
    EXPECT_FALSE(Engine(1).muted());
    EXPECT_TRUE(f.pmnuControlSoundSource1->isChecked()) << "both menus in step";
    EXPECT_FALSE(f.pmnuControlSoundSource4->isChecked());
    EXPECT_FALSE(f.mnuControlSoundSource4->isChecked());

    // Media opened later keep the choice, whatever their engine did before.
    Engine(0).setMute(false);
    // Both engines are put in the opposite of the chosen state, so the checks below pass only if
    // opening a medium applies Muted again.
    Engine(1).setMute(true);
    Open(0, 100, "later0.mp4");
    Open(1, 100, "later1.mp4");
    EXPECT_TRUE(Engine(0).muted());
    EXPECT_FALSE(Engine(1).muted());

    // Players made later (four-window mode) are muted by their open.
    AddLowerPlayers();
    Open(2, 100);
    EXPECT_TRUE(Engine(2).muted());

    // This entry selects no single window: it clears the mute of all four, and the ticks on the
    // per-window items go in both menus.
    f.pmnuControlSoundSource4->trigger();
    EXPECT_EQ(std::vector<int>(f.Muted, f.Muted + 4), (std::vector<int>{0, 0, 0, 0}));
    for (int w = 0; w < 4; ++w) {
        EXPECT_FALSE(Engine(w).muted()) << w;
        EXPECT_FALSE(f.SoundSourceItems[w]->isChecked());
    }
    for (TMenuItem* item : {f.pmnuControlSoundSource0, f.pmnuControlSoundSource1,
                            f.pmnuControlSoundSource2, f.pmnuControlSoundSource3})
        EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(f.mnuControlSoundSource4->isChecked());
    EXPECT_TRUE(f.pmnuControlSoundSource4->isChecked());
}

} // namespace
} // namespace velarion::test
