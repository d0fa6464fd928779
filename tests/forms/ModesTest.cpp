// Four-window mode: the players and still pictures of windows 2 and 3 come
// and go with their settings, menus and captions, and what the windows keep
// while they are absent.

#include "MainFixture.h"

#include <QMenuBar>

#include <algorithm>

namespace velarion::test {
namespace {

// Switches four-window mode on and off and checks what appears, what disappears and what survives.
// Windows 2 and 3 get their player and picture when the mode comes on and lose them when it goes
// off, while playlist, list position, zoom and delay stay with the form. The helpers compare a
// whole set of controls and captions for one state of the mode, and the tests reach that state
// through the button or the menu items. Players run on a fake engine whose recorded calls show
// what was asked of it. Opens end only later, so a test calls FinishOpens before it looks at an
// opened medium.
QRect RectOf(const Rect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

// Compares whole entries, so "open " needs the full path after it to match.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The context menu's sound-source item of a window, or of all.
TMenuItem* PopupSoundSource(TfrmMain& f, int i) {
    // Indices 0 to 3 are the windows; 4 is the sound of all of them.
    TMenuItem* items[] = {f.pmnuControlSoundSource0, f.pmnuControlSoundSource1,
                          f.pmnuControlSoundSource2, f.pmnuControlSoundSource3,
                          f.pmnuControlSoundSource4};
    return items[i];
}

// The items of each window in the six per-window rows.
std::vector<TMenuItem*> WindowItems(TfrmMain& f, int i) {
    // The file-open item must stay first: ExpectCaptions expects the dots after the caption on
    // that one alone.
    return {f.FileOpenItems[i],           f.FileCloseItems[i],   f.FullScreenSingleItems[i],
            f.FullScreenNTSingleItems[i], f.SoundSourceItems[i], PopupSoundSource(f, i)};
}

void ExpectCaptions(TfrmMain& f, const char* upperLeft, const char* upperRight) {
    const QString names[2] = {QString::fromUtf8(upperLeft), QString::fromUtf8(upperRight)};
    for (int i = 0; i < 2; ++i) {
        const std::vector<TMenuItem*> items = WindowItems(f, i);
        EXPECT_EQ(items[0]->text(), names[i] + "...");
        for (size_t k = 1; k < items.size(); ++k) {
            EXPECT_EQ(items[k]->text(), names[i]) << k;
        }
    }
    // Windows 2 and 3 keep their form captions.
    EXPECT_EQ(f.FileOpenItems[2]->text(), QStringLiteral("左下(&3)..."));
    EXPECT_EQ(f.FileOpenItems[3]->text(), QStringLiteral("右下(&4)..."));
    EXPECT_EQ(f.SoundSourceItems[2]->text(), QStringLiteral("左下(&3)"));
    EXPECT_EQ(PopupSoundSource(f, 3)->text(), QStringLiteral("右下(&4)"));
}

// Checks each control that depends on the mode. isVisibleTo tells whether a widget would show
// together with the form, so the answer does not depend on the form being on screen.
void ExpectFourWindowControls(TfrmMain& f, bool four) {
    EXPECT_EQ(f.btn4Window->Down(), four);
    EXPECT_EQ(f.mnuControl4WindowMode->isChecked(), four);
    EXPECT_EQ(f.btnSel3->isVisibleTo(&f), four);
    EXPECT_EQ(f.btnSel4->isVisibleTo(&f), four);
    // Two selection buttons at full height, 34, take the room of two rows of 17; with four windows
    // each button gets one row.
    EXPECT_EQ(f.btnSel1->height(), four ? 17 : 34);
    EXPECT_EQ(f.btnSel2->height(), four ? 17 : 34);
    EXPECT_EQ(f.pnlFrameCount->isVisibleTo(&f), four);
    EXPECT_EQ(f.FullScreenItems[3]->isEnabled(), four);
    EXPECT_EQ(f.FullScreenItems[4]->isEnabled(), four);
    for (int i = 0; i < kWindowCount; ++i) {
        for (TMenuItem* item : WindowItems(f, i)) {
            EXPECT_EQ(item->isVisible(), i < 2 || four) << item->text().toStdString();
        }
    }
    // With a single row the windows are named left and right; a second row makes them upper left
    // and upper right.
    if (four) {
        ExpectCaptions(f, "左上(&1)", "右上(&2)");
    } else {
        ExpectCaptions(f, "左側(&1)", "右側(&2)");
    }
}

TEST_F(MainWindowTest, FourWindowModeAddsASecondRowFromEverySender) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    // Measured, not written as a number, because the menu's height follows font and style.
    const int menu = f.dlgMainMenu->sizeHint().height();
    // Each way in, then each way out.
    const std::vector<std::pair<QAction*, QAction*>> routes = {
        {nullptr, f.mnuControl4WindowMode},
        {f.mnuControl4WindowMode, f.pmnu4WindowMode},
        {f.pmnu4WindowMode, nullptr},
    };
    // A null entry stands for the button. Over the three rounds button, main menu and context menu
    // each switch the mode on once and off once, so a sender that fails to update the others shows
    // up.
    for (const auto& [on, off] : routes) {
        SCOPED_TRACE(on != nullptr ? on->text().toStdString() : "btn4Window");
        if (on != nullptr) {
            on->trigger();
        } else {
            f.btn4Window->click();
        }
        ExpectFourWindowControls(f, true);
        for (int i = 2; i < kWindowCount; ++i) {
            ASSERT_NE(f.Players[i], nullptr);
            ASSERT_NE(f.Images[i], nullptr);
            TMediaPlayer2* player = f.Players[i];
            EXPECT_EQ(player->Tag, i);
            EXPECT_EQ(player->parentWidget(), f.ClientArea);
            EXPECT_TRUE(player->isVisibleTo(&f));
            EXPECT_TRUE(player->OnOpenStateChange);
            EXPECT_TRUE(player->OnPlayStateChange);
            const std::vector<std::string>& calls = Fake(player).calls();
            for (const char* call : {"autorewind 1", "autostart 0", "volume 0", "mute 0"}) {
                EXPECT_TRUE(Contains(calls, call)) << call;
            }
            // The playlists are empty, so the new players must not have been asked to open a
            // medium.
            EXPECT_FALSE(std::any_of(calls.begin(), calls.end(),
                                     [](const std::string& c) { return c.starts_with("open"); }));

            // The still picture answers like those of windows 0 and 1.
            TImage* image = f.Images[i];
            EXPECT_EQ(image->parentWidget(), f.ClientArea);
            EXPECT_EQ(image->Tag, i);
            EXPECT_TRUE(image->Stretch);
            EXPECT_TRUE(image->OnMouseUp);
            EXPECT_EQ(image->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_EQ(image->Picture(), f.imgImage0->Picture());
            EXPECT_EQ(image->size(), QSize(0, 0));
        }
        // The second row starts below the first and a gap: 60 + 240 + 3 = 303. The right column
        // starts at 320 + 3 = 323.
        EXPECT_EQ(RectOf(f.WndRect[2]), QRect(0, 303, 320, 240));
        EXPECT_EQ(RectOf(f.WndRect[3]), QRect(323, 303, 320, 240));
        EXPECT_EQ(f.Players[3]->geometry(), QRect(323, 303, 320, 240));
        // The width is two pictures and the gap, 320 + 3 + 320 = 643, and is the same in both
        // modes; only the height changes, by the 240 of a picture row.
        EXPECT_EQ(f.frameGeometry().size(), QSize(643, menu + 480 + 19 + 65));

        if (off != nullptr) {
            off->trigger();
        } else {
            f.btn4Window->click();
        }
        ExpectFourWindowControls(f, false);
        for (int i = 2; i < kWindowCount; ++i) {
            EXPECT_EQ(f.Players[i], nullptr);
            EXPECT_EQ(f.Images[i], nullptr);
        }
        EXPECT_EQ(f.frameGeometry().size(), QSize(643, menu + 240 + 19 + 65));
        // Counts the real children, so a player that was only dropped from Players but not
        // destroyed would be found here.
        EXPECT_EQ(f.ClientArea->findChildren<TMediaPlayer2*>().size(), 2);
        EXPECT_EQ(f.ClientArea->findChildren<TImage*>().size(), 2);
    }
}

TEST_F(MainWindowTest, LowerWindowsKeepTheirStateWhileAbsentAndReopenTheirEntry) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    const std::string b = AddMedium("b.mp4", {200, 160, 120});
    const std::string c = AddMedium("c.mp4", {100, 320, 240});
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.btn4Window->click();
    ASSERT_EQ(f.LoadFileToList(2, a), 1);
    ASSERT_EQ(f.LoadFileToList(2, b), 1);
    ASSERT_EQ(f.LoadFileToList(3, c), 1);
    // List positions count from 1, so 2 means b, the second entry of window 2, and 1 means c in
    // window 3.
    f.ListPos[2] = 2;
    f.ListPos[3] = 1;
    f.Players[2]->setFileName(b);
    f.Players[3]->setFileName(c);
    // The opens started by setFileName end here, which sets Opened and lets the players play.
    FinishOpens(f);
    ASSERT_EQ(f.Opened[2], 1);
    // Values that differ from the defaults, so that keeping them can be told from setting them
    // anew.
    f.ZoomPercent[2] = 50;
    f.DelayFrames[2] = 7;
    f.Players[2]->Play();
    Fake(f.Players[2]).advance(20);
    f.Players[3]->Pause();

    f.btn4Window->click(); // off while window 2 plays
    EXPECT_EQ(f.Players[2], nullptr);
    // Closed without the open-state bookkeeping: the flags stay as they were.
    EXPECT_EQ(f.Opened[2], 1);
    EXPECT_EQ(f.Opened[3], 1);
    EXPECT_EQ(f.FirstOpened, 2);
    EXPECT_EQ(f.Playlists[2], (std::vector<std::string>{a, b}));
    EXPECT_EQ(f.ListCount(2), 2);
    EXPECT_EQ(f.ListPos[2], 2);
    EXPECT_EQ(f.ZoomPercent[2], 50);
    EXPECT_EQ(f.DelayFrames[2], 7);

    const bool played[kWindowCount] = {false, false, true, false};
    const int32_t frames[kWindowCount] = {0, 0, 42, 0};
    // Gives window 2 a sample of 42 while it has no player, so the sample row has something for
    // the reopen to clear.
    f.FrameSamples.Tick(played, frames);

    f.btn4Window->click(); // on again
    FinishOpens(f);
    ASSERT_NE(f.Players[2], nullptr);
    // The new engine got the entry at the kept position, b, and not the first one of the list.
    EXPECT_TRUE(Contains(Fake(f.Players[2]).calls(), "open " + b));
    EXPECT_EQ(f.Players[2]->FileName(), b);
    EXPECT_EQ(f.Players[2]->PlayState(), Playback::Stopped); // AutoStart is off
    EXPECT_EQ(f.Players[3]->FileName(), c);
    // The reopen ends after the mode switch, from the event loop, and the
    // handler takes it for a new medium: the sample row starts again.
    EXPECT_EQ(f.FrameSamples.RateDifference(2), 0);
    EXPECT_EQ(f.Opened[2], 1);
    EXPECT_EQ(f.ListPos[2], 2);
    // Laid out from the reopened picture at the kept zoom.
    EXPECT_EQ(RectOf(f.WndRect[2]), QRect(0, 303, 80, 60));

    // The handler is attached again: closing now is booked.
    f.Players[2]->setFileName("");
    EXPECT_EQ(f.Opened[2], 0);
}

TEST_F(MainWindowTest, LowerWindowOpensNothingWithoutACurrentEntry) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    struct Case {
        const char* name;
        std::vector<std::string> playlist;
        int listPos;
    };
    // In the first case there is an entry but position 0 points to none; in the second the
    // position is still 1 while the list is empty. Testing only the position or only the list
    // would miss one of them.
    const Case cases[] = {
        {"never chosen", {a}, 0},
        {"last entry removed", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = MakeForm();
        TfrmMain& f = *form;
        f.Playlists[2] = c.playlist;
        // List and position are set before the click, since the switch itself decides whether the
        // new player opens something.
        f.ListPos[2] = c.listPos;
        f.btn4Window->click();
        ASSERT_NE(f.Players[2], nullptr);
        EXPECT_TRUE(f.Players[2]->FileName().empty());
        EXPECT_EQ(f.Players[2]->OpenState(), kOpenStateClosed);
        // Without a medium the window takes the size of an empty one, 320 x 240.
        EXPECT_EQ(RectOf(f.WndRect[2]), QRect(0, 303, 320, 240));
    }
}

TEST_F(MainWindowTest, LeavingFourWindowModeGivesBackTargetAndSoundOfTheGoneWindows) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.btn4Window->click();
    f.btnSel3->click();
    ASSERT_EQ(f.Target, 2);
    // A disabled item ignores trigger(), and no medium is open in window 3, so the test enables
    // the item itself.
    PopupSoundSource(f, 3)->setEnabled(true);
    PopupSoundSource(f, 3)->trigger();
    ASSERT_TRUE(f.SoundSourceItems[3]->isChecked());

    f.mnuControl4WindowMode->trigger();
    EXPECT_TRUE(f.btnSelAll->Down());
    EXPECT_FALSE(f.btnSel3->Down());
    // Window 2 was the target and is gone, so the target falls back to all windows instead of an
    // index without a player.
    EXPECT_EQ(f.Target, kAllWindows);
    EXPECT_TRUE(f.SoundSourceItems[4]->isChecked());
    EXPECT_TRUE(PopupSoundSource(f, 4)->isChecked());
    EXPECT_FALSE(f.SoundSourceItems[3]->isChecked());
    // With the sound back on all windows no mute flag may remain, or a window would stay silent
    // without an item that says so.
    for (int i = 0; i < kWindowCount; ++i) {
        EXPECT_EQ(f.Muted[i], 0) << i;
    }

    // Switching on again does not bring the old choice back: the target stays on all windows.
    f.mnuControl4WindowMode->trigger();
    EXPECT_TRUE(f.btnSelAll->Down());
    EXPECT_FALSE(f.btnSel3->Down());

    // A target and sound source among windows 0 and 1 stay.
    f.btnSel2->click();
    f.SoundSourceItems[0]->setEnabled(true);
    f.SoundSourceItems[0]->trigger();
    f.mnuControl4WindowMode->trigger();
    EXPECT_EQ(f.Target, 1);
    EXPECT_TRUE(f.btnSel2->Down());
    EXPECT_TRUE(f.SoundSourceItems[0]->isChecked());
    // The mute flag is kept for the absent window too, and it is what silences the player when it
    // returns.
    EXPECT_EQ(f.Muted[2], 1);

    // A window that returns while another is the sound source stays silent.
    f.Playlists[2] = {a};
    f.ListPos[2] = 1;
    f.mnuControl4WindowMode->trigger();
    ASSERT_NE(f.Players[2], nullptr);
    EXPECT_EQ(f.Players[2]->FileName(), a);
    EXPECT_TRUE(f.Players[2]->Mute());
    // Asks the engine as well, since the player's own flag alone would not prove that the sound is
    // off.
    EXPECT_TRUE(Fake(f.Players[2]).muted());
}

TEST_F(MainWindowTest, FourWindowModeCannotChangeWhileTiled) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.btn4Window->click();
    // Kept to show later that the player is still the same object and was not destroyed and made
    // again.
    TMediaPlayer2* lower = f.Players[2];
    f.mnuControlFullScreenTile->trigger();
    ASSERT_EQ(f.ScreenMode, kScreenTile);

    f.btn4Window->click(); // springs back
    EXPECT_TRUE(f.btn4Window->Down());
    // The button and both menu items are tried, because each could start the switch on its own.
    f.mnuControl4WindowMode->trigger();
    f.pmnu4WindowMode->trigger();
    EXPECT_TRUE(f.btn4Window->Down());
    EXPECT_EQ(f.Players[2], lower);
    EXPECT_TRUE(f.mnuControl4WindowMode->isChecked());
}

TEST_F(MainWindowTest, SamplerIsRestartedAroundTheSwitchOnlyIfItRan) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.btn4Window->click();
    // Zero means that no sampler runs. Switching must not start one that the user has not turned
    // on.
    EXPECT_EQ(f.SampleTimer(), 0u);
    f.btn4Window->click();
    EXPECT_EQ(f.SampleTimer(), 0u);

    const bool played[kWindowCount] = {true, false, false, false};
    const int32_t frames[kWindowCount] = {17, 0, 0, 0};
    f.FrameSamples.Tick(played, frames);
    // The tick has moved the index past the slot it wrote, so the 17 of window 0 lies one before
    // it.
    const int slot = f.FrameSamples.SampleIndex() - 1;
    f.btnfpsView->click();
    const uint32_t before = f.SampleTimer();
    ASSERT_NE(before, 0u);
    f.btn4Window->click();
    EXPECT_NE(f.SampleTimer(), 0u);
    // A different id shows that the sampler was stopped and started anew; the same id would mean
    // that it ran on while the players changed.
    EXPECT_NE(f.SampleTimer(), before); // a new sampler, started after the players
    // No player plays, so no tick wrote over the ring.
    EXPECT_EQ(f.FrameSamples.Slot(0, slot), 17);
}

TEST_F(MainWindowTest, SwitchingOffInSingleFullScreenOfALowerWindowShowsNoWindow) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.btn4Window->click();
    f.mnuControlFullScreenSingle2->trigger();
    ASSERT_EQ(f.ScreenMode, kScreenSingle);
    ASSERT_EQ(f.FullWindow, 2);
    EXPECT_GT(f.Players[2]->width(), 0);

    f.btn4Window->click(); // the tool bar is still there in this mode
    EXPECT_FALSE(f.btn4Window->Down());
    // The mode still names window 2 although its player is gone. Windows 0 and 1 are not the full
    // one, so both keep size 0 and code that uses FullWindow here meets an index without a player.
    EXPECT_EQ(f.FullWindow, 2);
    EXPECT_EQ(f.MediaPlayer0->size(), QSize(0, 0));
    EXPECT_EQ(f.MediaPlayer1->size(), QSize(0, 0));

    // Leaving full screen must work without the player of the full window and lay out windows 0
    // and 1 as usual.
    f.pmnuFullScreenOff->trigger();
    EXPECT_EQ(f.ScreenMode, kScreenWindowed);
    EXPECT_EQ(f.MediaPlayer0->geometry(), QRect(0, 60, 320, 240));
}

} // namespace
} // namespace velarion::test
