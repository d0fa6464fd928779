// Keyboard shortcuts: every row of the key table as a real key release, its
// near misses, and the key reaching the focused control afterwards.

#include "MainFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>

namespace velarion::test {
namespace {

// What a shortcut can change.
struct Observed {
    // Only windows 0 and 1 are recorded, the two that OpenForm fills.
    double position[2];
    Playback playState[2];
    uint32_t screenMode;
    int fullWindow;
    int target;
    // The text of the zoom field and the percentage of window 0 are kept apart, so a change to
    // just one of them is noticed.
    QString zoom;
    int zoomPercent0;
    bool down[5];

    // The defaulted comparison covers each member, arrays included. A member added here must also
    // be filled in Observe, or it would stay at its zero value on both sides and compare equal.
    bool operator==(const Observed&) const = default;
};

// Takes the snapshot that Run compares before and after a key that should do nothing.
Observed Observe(TfrmMain& f) {
    Observed o{};
    for (int i = 0; i < 2; ++i) {
        o.position[i] = f.Players[i]->CurrentPosition();
        o.playState[i] = f.Players[i]->PlayState();
    }
    o.screenMode = f.ScreenMode;
    o.fullWindow = f.FullWindow;
    o.target = f.Target;
    o.zoom = f.cseZoom->text();
    o.zoomPercent0 = f.ZoomPercent[0];
    // The order fixes which button each index of down stands for, with the button for all windows
    // first.
    TSpeedButton* buttons[5] = {f.btnSelAll, f.btnSel1, f.btnSel2, f.btnSel3, f.btnSel4};
    for (int k = 0; k < 5; ++k) {
        o.down[k] = buttons[k]->Down();
    }
    return o;
}

// Sends a release with no press before it, straight to the receiver. sendEvent returns only after
// the event is handled, so the caller can check the result at once.
void Release(QWidget* receiver, int key, Qt::KeyboardModifiers mods, bool autoRepeat = false) {
    QKeyEvent event(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    QApplication::sendEvent(receiver, &event);
}

using Step = std::function<void(TfrmMain&)>;

// One row of a key table. Run opens a fresh form, applies setup, releases the key and then calls
// expect.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    Step setup;  // may be empty
    Step expect; // empty: nothing changes
};

const auto kNone = Qt::NoModifier;
// Qt gives a keypad key the same key code as its twin on the main block and adds this modifier, so
// it alone tells pad plus from shift plus in the tables.
const auto kPad = Qt::KeypadModifier;
const auto kShift = Qt::ShiftModifier;
const auto kCtrl = Qt::ControlModifier;
const auto kAlt = Qt::AltModifier;

// Puts both windows at position 10, far enough from both ends for a move in either direction to
// show. Stopped needs no call, since the players have not been started at this point.
void AtFrame10(TfrmMain& f, Playback playState) {
    for (int i = 0; i < 2; ++i) {
        f.Players[i]->setCurrentPosition(10);
        if (playState == Playback::Paused) {
            f.Players[i]->Pause();
        } else if (playState == Playback::Playing) {
            f.Players[i]->Play();
        }
    }
}

// Positions are compared exactly, which works because they are whole frame numbers. The index
// printed on failure names the window.
void ExpectBoth(TfrmMain& f, double position, Playback playState) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f.Players[i]->CurrentPosition(), position) << i;
        EXPECT_EQ(f.Players[i]->PlayState(), playState) << i;
    }
}

Step Paused10 = [](TfrmMain& f) { AtFrame10(f, Playback::Paused); };
Step Stopped10 = [](TfrmMain& f) { AtFrame10(f, Playback::Stopped); };
// Switches to the four-window layout, which Ctrl+3 and Ctrl+4 need: with two windows the same keys
// are listed among the near misses.
Step Four = [](TfrmMain& f) { f.btn4Window->click(); };
// Moves the target to window 1 first, so that a following Ctrl+0 has a selection to change.
Step TargetWindow1 = [](TfrmMain& f) { f.btnSel2->click(); };

// Checks that the field and both windows agree. From the same starting zoom the tables expect 110
// after plus and 90 after minus, while 1000 and 10 are the limits where a further step changes
// nothing.
Step ZoomIs(int percent) {
    return [percent](TfrmMain& f) {
        EXPECT_EQ(f.cseZoom->text(), QString::number(percent));
        EXPECT_EQ(f.ZoomPercent[0], percent);
        EXPECT_EQ(f.ZoomPercent[1], percent);
    };
}

// The button is passed as a pointer to member because the table is built before any form exists;
// it is looked up on the form once the case runs. Targets count from 0, so btnSel1 goes with 0,
// and 4 stands for all windows.
Step Targets(int target, TSpeedButton* TfrmMain::*button) {
    return [target, button](TfrmMain& f) {
        EXPECT_EQ(f.Target, target);
        EXPECT_TRUE((f.*button)->Down());
    };
}

// Expects window w to fill the screen by itself with the tool bar hidden.
Step AloneWithoutToolBar(int w) {
    return [w](TfrmMain& f) {
        EXPECT_EQ(f.ScreenMode, kScreenSingleNoToolBar);
        EXPECT_EQ(f.FullWindow, w);
    };
}

class KeyTest : public MainWindowTest {
protected:
    // Both media are 100 frames long, so the last position is 99, the value expected after
    // Ctrl+Right.
    std::unique_ptr<TfrmMain> OpenForm() {
        auto form = MakeForm();
        OpenIn(*form, 0, AddMedium("a.mp4", {100, 320, 240}));
        OpenIn(*form, 1, AddMedium("b.mp4", {100, 320, 240}));
        return form;
    }
    // Builds a new form for each case, so zoom, target or screen mode cannot leak from one row
    // into the next. Without a receiver the key goes to the form itself.
    void Run(const KeyCase& c, QWidget* receiver = nullptr) {
        SCOPED_TRACE(c.name);
        auto form = OpenForm();
        TfrmMain& f = *form;
        if (c.setup) {
            c.setup(f);
        }
        // Taken after setup, so that only what the key does counts as a change.
        const Observed before = Observe(f);
        Release(receiver != nullptr ? receiver : &f, c.key, c.mods);
        // An empty std::function tests as false, which is how a row says that nothing may change.
        if (c.expect) {
            c.expect(f);
        } else {
            EXPECT_EQ(Observe(f), before);
        }
    }
};

TEST_F(KeyTest, EveryShortcutActsOnRelease) {
    // Rows that move start from 10: Page Up gives 9, Page Down 11, Ctrl+Left 0 and Ctrl+Right 99.
    // Stopping also returns to 0, and the Paused10 start proves that both the position and the
    // state are reset.
    const KeyCase cases[] = {
        {"space plays",
         Qt::Key_Space,
         kNone,
         {},
         [](TfrmMain& f) { ExpectBoth(f, 0, Playback::Playing); }},
        {"space pauses what plays", Qt::Key_Space, kNone,
         [](TfrmMain& f) { AtFrame10(f, Playback::Playing); },
         [](TfrmMain& f) { ExpectBoth(f, 10, Playback::Paused); }},
        {"pad point stops", Qt::Key_Period, kPad, Paused10,
         [](TfrmMain& f) { ExpectBoth(f, 0, Playback::Stopped); }},
        {"pad decimal comma stops", Qt::Key_Comma, kPad, Paused10,
         [](TfrmMain& f) { ExpectBoth(f, 0, Playback::Stopped); }},
        {"point stops", Qt::Key_Period, kNone, Paused10,
         [](TfrmMain& f) { ExpectBoth(f, 0, Playback::Stopped); }},
        {"page up steps back", Qt::Key_PageUp, kNone, Stopped10,
         [](TfrmMain& f) { ExpectBoth(f, 9, Playback::Stopped); }},
        {"page down steps on", Qt::Key_PageDown, kNone, Stopped10,
         [](TfrmMain& f) { ExpectBoth(f, 11, Playback::Stopped); }},
        {"ctrl+left rewinds", Qt::Key_Left, kCtrl, Stopped10,
         [](TfrmMain& f) { ExpectBoth(f, 0, Playback::Stopped); }},
        {"ctrl+right goes to the end, the last frame", Qt::Key_Right, kCtrl, Stopped10,
         [](TfrmMain& f) { ExpectBoth(f, 99, Playback::Stopped); }},
        {"pad plus", Qt::Key_Plus, kPad, {}, ZoomIs(110)},
        {"shift plus", Qt::Key_Plus, kShift, {}, ZoomIs(110)},
        {"pad minus", Qt::Key_Minus, kPad, {}, ZoomIs(90)},
        {"minus", Qt::Key_Minus, kNone, {}, ZoomIs(90)},
        {"plus at 1000", Qt::Key_Plus, kPad, [](TfrmMain& f) { f.cseZoom->setValue(1000); },
         ZoomIs(1000)},
        {"minus at 10", Qt::Key_Minus, kNone, [](TfrmMain& f) { f.cseZoom->setValue(10); },
         ZoomIs(10)},
        {"ctrl+0", Qt::Key_0, kCtrl, TargetWindow1, Targets(4, &TfrmMain::btnSelAll)},
        {"ctrl+pad 0", Qt::Key_0, kCtrl | kPad, TargetWindow1, Targets(4, &TfrmMain::btnSelAll)},
        {"ctrl+1", Qt::Key_1, kCtrl, {}, Targets(0, &TfrmMain::btnSel1)},
        {"ctrl+pad 1", Qt::Key_1, kCtrl | kPad, {}, Targets(0, &TfrmMain::btnSel1)},
        {"ctrl+2", Qt::Key_2, kCtrl, {}, Targets(1, &TfrmMain::btnSel2)},
        {"ctrl+pad 2", Qt::Key_2, kCtrl | kPad, {}, Targets(1, &TfrmMain::btnSel2)},
        {"ctrl+3", Qt::Key_3, kCtrl, Four, Targets(2, &TfrmMain::btnSel3)},
        {"ctrl+pad 3", Qt::Key_3, kCtrl | kPad, Four, Targets(2, &TfrmMain::btnSel3)},
        {"ctrl+4", Qt::Key_4, kCtrl, Four, Targets(3, &TfrmMain::btnSel4)},
        {"ctrl+pad 4", Qt::Key_4, kCtrl | kPad, Four, Targets(3, &TfrmMain::btnSel4)},
        {"alt+return", Qt::Key_Return, kAlt, {}, AloneWithoutToolBar(0)},
        {"alt+pad enter", Qt::Key_Enter, kAlt | kPad, {}, AloneWithoutToolBar(0)},
        {"alt+return shows the target", Qt::Key_Return, kAlt, TargetWindow1,
         AloneWithoutToolBar(1)},
        {"alt+return shows the first open window", Qt::Key_Return, kAlt,
         [](TfrmMain& f) { f.Players[0]->setFileName(""); }, AloneWithoutToolBar(1)},
        {"alt+return leaves any full screen", Qt::Key_Return, kAlt,
         [](TfrmMain& f) {
             // Starts from the tiled full screen of four windows, a different mode from the one
             // Alt+Return itself enters.
             f.btn4Window->click();
             f.mnuControlFullScreenTile->trigger();
         },
         [](TfrmMain& f) {
             // The key must return to the windowed mode and not switch over to a single window,
             // and the menu item of the mode just left must lose its check mark.
             EXPECT_EQ(f.ScreenMode, kScreenWindowed);
             EXPECT_FALSE(f.mnuControlFullScreenTile->isChecked());
         }},
    };
    for (const KeyCase& c : cases) {
        Run(c);
    }
}

TEST_F(KeyTest, NearMissesDoNothing) {
    // Each row is close to a real shortcut but has a wrong modifier, a neighbouring key or an
    // unsuitable mode. None has an expect step, so Run compares the full snapshots. Rows for
    // moving keys start at 10, because at 0 a wrongly accepted rewind would go unnoticed.
    const KeyCase cases[] = {
        {"shift+space", Qt::Key_Space, kShift, {}, {}},
        {"ctrl+space", Qt::Key_Space, kCtrl, {}, {}},
        {"ctrl+shift+left", Qt::Key_Left, kCtrl | kShift, Stopped10, {}},
        {"left", Qt::Key_Left, kNone, Stopped10, {}},
        {"alt+right", Qt::Key_Right, kAlt, Stopped10, {}},
        {"shift+page up", Qt::Key_PageUp, kShift, Stopped10, {}},
        {"ctrl+point", Qt::Key_Period, kCtrl, Paused10, {}},
        {"alt+ctrl+return", Qt::Key_Return, kAlt | kCtrl, {}, {}},
        {"shift+alt+return", Qt::Key_Return, kAlt | kShift, {}, {}},
        {"return", Qt::Key_Return, kNone, {}, {}},
        {"equals without shift", Qt::Key_Equal, kNone, {}, {}},
        {"shift+minus", Qt::Key_Underscore, kShift, {}, {}},
        {"shift+pad plus", Qt::Key_Plus, kPad | kShift, {}, {}},
        {"ctrl+3 with two windows", Qt::Key_3, kCtrl, {}, {}},
        {"ctrl+pad 4 with two windows", Qt::Key_4, kCtrl | kPad, {}, {}},
        {"ctrl+5", Qt::Key_5, kCtrl, {}, {}},
        {"1 without ctrl", Qt::Key_1, kNone, {}, {}},
        {"comma", Qt::Key_Comma, kNone, Paused10, {}},
        {"zoom in full screen",
         Qt::Key_Plus,
         kPad,
         [](TfrmMain& f) { f.mnuControlFullScreenSingle0->trigger(); },
         {}},
    };
    for (const KeyCase& c : cases) {
        Run(c);
    }
}

TEST_F(KeyTest, SpaceWithNoOpenWindowDoesNothing) {
    auto form = MakeForm();
    // With no medium open neither Play nor Pause is available; this is asserted first because the
    // test is about that situation.
    ASSERT_FALSE(form->mnuControlPlay->isEnabled());
    ASSERT_FALSE(form->mnuControlPause->isEnabled());
    Release(form.get(), Qt::Key_Space, kNone);
    EXPECT_EQ(form->MediaPlayer0->PlayState(), Playback::Stopped);
    // Alt+Enter then shows window 0 alone.
    Release(form.get(), Qt::Key_Return, kAlt);
    EXPECT_EQ(form->FullWindow, 0);
}

TEST_F(KeyTest, AltEnterDoesNotShowAWindowThatHasGone) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.btn4Window->click();
    // Only window 2 gets a medium, so FirstOpened becomes 2, an index that exists only in the
    // four-window layout.
    OpenIn(f, 2, AddMedium("c.mp4", {100, 320, 240}));
    ASSERT_EQ(f.FirstOpened, 2);
    f.btn4Window->click(); // FirstOpened still names window 2
    Release(&f, Qt::Key_Return, kAlt);
    EXPECT_EQ(f.ScreenMode, kScreenSingleNoToolBar);
    // The remembered 2 must not be used once the layout is back to two windows; window 0 is shown
    // instead.
    EXPECT_EQ(f.FullWindow, 0);
}

// Every press and release of one key that reaches a control.
struct KeyCounter : QObject {
    explicit KeyCounter(int key) : key(key) {}
    int key;
    int keys = 0;
    // As an event filter on the control it sees events before the control does. Returning false
    // lets them continue, so counting does not alter the outcome.
    bool eventFilter(QObject*, QEvent* event) override {
        // The type is checked before the cast, since only key events are QKeyEvent objects.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys += static_cast<QKeyEvent*>(event)->key() == key ? 1 : 0;
        return false;
    }
};

// These small functions let a table row name its control before the form that holds it has been
// created.
QWidget* ZoomField(TfrmMain& f) {
    return f.cseZoom;
}
QWidget* SeekBar(TfrmMain& f) {
    return f.tbSeekBar;
}
QWidget* RewindButton(TfrmMain& f) {
    return f.btnRewToTop;
}

struct FocusCase {
    const char* name;
    QWidget* (*control)(TfrmMain&); // focused when the key is typed
    int key;
    Qt::KeyboardModifiers mods;
    bool shortcut;   // acts once and reaches no control; else only the control gets it
    double position; // both windows afterwards, from 10
    Playback playState;
};

TEST_F(KeyTest, ShortcutsActOnceAndOtherKeysReachTheFocusedControl) {
    // Space on the rewind button must start playback at 10: had the button been pressed as well,
    // the position would be 0. Ctrl+Up is the odd row, being no shortcut and yet not reaching the
    // button either.
    const FocusCase cases[] = {
        {"Page Down in the zoom field", ZoomField, Qt::Key_PageDown, kNone, true, 11,
         Playback::Stopped},
        {"a digit in the zoom field", ZoomField, Qt::Key_5, kNone, false, 10, Playback::Stopped},
        {"Page Down on the seek bar", SeekBar, Qt::Key_PageDown, kNone, true, 11,
         Playback::Stopped},
        {"an arrow on the seek bar", SeekBar, Qt::Key_Left, kNone, false, 10, Playback::Stopped},
        {"Space on the rewind button", RewindButton, Qt::Key_Space, kNone, true, 10,
         Playback::Playing},
        {"Ctrl+Right on the rewind button", RewindButton, Qt::Key_Right, kCtrl, true, 99,
         Playback::Stopped},
        {"Ctrl+Up on the rewind button", RewindButton, Qt::Key_Up, kCtrl, false, 10,
         Playback::Stopped},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = OpenForm();
        TfrmMain& f = *form;
        f.show();
        f.activateWindow();
        // A widget gets the keyboard focus only in an active window, so the focus check below
        // depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        QWidget* control = c.control(f);
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control);
        // Set after the focus, right before the key, so that the final position reflects that key
        // alone.
        f.Players[0]->setCurrentPosition(10);
        f.Players[1]->setCurrentPosition(10);
        // Declared after the form and so destroyed before it; Qt drops a filter object that has
        // been destroyed.
        KeyCounter counter(c.key);
        control->installEventFilter(&counter);

        // keyClick sends a press and a release, unlike Release, so a key that reaches the control
        // is counted twice.
        QTest::keyClick(control, static_cast<Qt::Key>(c.key), c.mods);
        ExpectBoth(f, c.position, c.playState);
        // A shortcut must be taken before the control sees either event, giving 0. A plain key
        // gives 2, one press and one release. Ctrl with an arrow also gives 0, although it is no
        // shortcut.
        if (c.shortcut)
            EXPECT_EQ(counter.keys, 0) << "the control got the shortcut too";
        else if (c.mods & kCtrl)
            EXPECT_EQ(counter.keys, 0) << "Ctrl with an arrow moves no focus";
        else
            EXPECT_EQ(counter.keys, 2) << "the key did not reach the control";
        // Arrow keys on a button can normally move the focus to a neighbour, which must not happen
        // here.
        EXPECT_EQ(QApplication::focusWidget(), control) << "the focus moved";
    }
}

TEST_F(KeyTest, HeldKeysAndOtherControlsKeysActOnce) {
    auto form = OpenForm();
    TfrmMain& f = *form;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The focus stays on the seek bar for the whole test, and the last step depends on that.
    f.tbSeekBar->setFocus();
    f.Players[0]->setCurrentPosition(10);
    f.Players[1]->setCurrentPosition(10);
    Release(f.tbSeekBar, Qt::Key_PageDown, kNone);
    ExpectBoth(f, 11, Playback::Stopped); // once, though the key also went up to the form
    // Held down, a key repeats; only its final release counts.
    Release(f.tbSeekBar, Qt::Key_PageDown, kNone, true);
    // Still 11: a repeat that counted as a release would have stepped on to 12.
    ExpectBoth(f, 11, Playback::Stopped);
    // A release meant for another control of the window is not this one's.
    Release(&f, Qt::Key_PageDown, kNone);
    // This release went to the form while the seek bar had the focus, so the position again stays
    // at 11.
    ExpectBoth(f, 11, Playback::Stopped);
}

} // namespace
} // namespace velarion::test
