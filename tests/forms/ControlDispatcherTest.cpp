// The control socket's commands on a main window with fake players.

#include "ControlDispatcher.h"
#include "ControlClient.h"
#include "ControlServer.h"
#include "MainFixture.h"
#include "ModalDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velarion::test {
namespace {

// Drives the main window through a local socket in the same process and compares what the session
// holds afterwards with what the menus, buttons and keys give. A test makes the form, calls
// Connect, opens media and then sends requests with Ask, which runs the event loop until the reply
// line is there. The first three tests check single rules of the socket. The last two are tables:
// they bring the session to a fixed start, take an Effect, run one input, take another Effect and
// require equal results from all inputs of a row. A new command therefore needs an entry in the
// last table, and a new kind of change needs a field in Effect.
class ControlDispatcherTest : public MainWindowTest {
protected:
    // Listening comes first, since the client can connect only to a name that is already being
    // served. The ASSERT macros need a function that returns void, and a failing one leaves this
    // function, not the test that called it.
    void Connect(TfrmMain& form) {
        ASSERT_TRUE(server_.Listen(TempPath("ctl"))) << server_.Error();
        dispatcher_ = std::make_unique<ControlDispatcher>(form, server_);
        client_.connectToServer(QString::fromStdString(TempPath("ctl")));
        ASSERT_TRUE(client_.waitForConnected(5000));
    }
    // Requests and replies must alternate: the line read is simply the next one in the socket, so
    // a reply left unread would be taken for the answer to the following request. After a timeout
    // the result is "(no reply)", which matches none of the expected texts.
    QByteArray Ask(const QByteArray& line) {
        client_.write(line + '\n');
        return ReadLine(client_);
    }

    // Members are destroyed in reverse order: the client first, then the dispatcher, and last the
    // server that the dispatcher was given.
    ControlServer server_;
    std::unique_ptr<ControlDispatcher> dispatcher_;
    QLocalSocket client_;
};

TEST_F(ControlDispatcherTest, WhileADialogIsUpOnlyQueryIsTaken) {
    auto form = MakeForm();
    Connect(*form);
    OpenIn(*form, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
    const QByteArray seek = R"({"command": "seek", "target": "all", "frame": 5})";
    QByteArray refused, query;
    // Set up before the click below, because the dialog has to be answered while that call is
    // still under way. Ask works inside the callback since its wait keeps handling events, and
    // closing the dialog at the end lets the click return.
    ModalDriver driver({[&](QWidget* modal) {
        refused = Ask(seek);
        query = Ask(R"({"command": "query"})");
        modal->close();
    }});
    form->mnuOptionFramesClick(nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(refused,
              R"({"error":"seek: a dialog is open in the program; close it first","ok":false})");
    // Just the start of the reply is compared: query is answered while the dialog is up, and mode
    // 2 is the two-window mode.
    EXPECT_TRUE(query.startsWith(R"({"mode":2,"ok":true,)")) << query.constData();
    // The refused seek must leave no trace, so the player is still at frame 0. The same request
    // sent after the dialog has closed is taken and moves it to frame 5, which shows that the
    // dialog was the reason for the refusal.
    EXPECT_EQ(form->Players[0]->CurrentPosition(), 0);

    EXPECT_EQ(Ask(seek), R"({"ok":true})");
    EXPECT_EQ(form->Players[0]->CurrentPosition(), 5);
}

TEST_F(ControlDispatcherTest, AnotherTargetThanTheToolBarsLeavesItsTarget) {
    auto form = MakeForm();
    Connect(*form);
    OpenIn(*form, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
    OpenIn(*form, 1, AddMedium("b.mp4", {.frames = 100, .width = 320, .height = 240}));
    // Requests count windows from 1 and the form from 0: target 1 here is Target 0, btnSel1 and
    // Players[0] below.
    EXPECT_EQ(Ask(R"({"command": "select", "target": 1})"), R"({"ok":true})");
    EXPECT_EQ(Ask(R"({"command": "step", "target": 2, "count": 7})"), R"({"ok":true})");
    EXPECT_EQ(Ask(R"({"command": "play", "target": 2})"), R"({"ok":true})");
    // The step and the play named window 2, yet the tool bar still has window 1. Window 1 is
    // stopped at frame 0, while window 2 went from 0 to 7 by the step and then began to play.
    EXPECT_EQ(form->Target, 0);
    EXPECT_TRUE(form->btnSel1->Down());
    EXPECT_EQ(form->Players[0]->CurrentPosition(), 0);
    EXPECT_EQ(form->Players[0]->PlayState(), Playback::Stopped);
    EXPECT_EQ(form->Players[1]->CurrentPosition(), 7);
    EXPECT_EQ(form->Players[1]->PlayState(), Playback::Playing);
}

TEST_F(ControlDispatcherTest, WhatTheSocketSetsShowsInTheToolBarMenusAndStatusBarAtOnce) {
    auto form = MakeForm();
    Connect(*form);
    OpenIn(*form, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
    OpenIn(*form, 1, AddMedium("b.mp4", {.frames = 100, .width = 320, .height = 240}));
    // The pair becomes comparable some time after both windows are open, so the test runs events
    // until then before it asks for a compare view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->session().pairCanCompare(1); }, 5000));

    EXPECT_EQ(Ask(R"({"command": "view", "pair": 1, "view": "difference", "gain": 4})"),
              R"({"ok":true})");
    // The first index is the pair less one, so pair 1 is row 0. In the second, 2 stands for the
    // difference view here and for a gain of 4 in the line below.
    EXPECT_TRUE(form->CompareViewItems[0][2]->isChecked());
    EXPECT_TRUE(form->CompareGainItems[0][2]->isChecked());
    // The text reads "windows 1-2: difference view (difference gain 4 times)", so it names the
    // pair by its windows and repeats the gain from the request.
    EXPECT_EQ(form->sbStatusBar->currentMessage(),
              QStringLiteral("ウインドウ1-2: 差分表示 (差分の倍率 4倍)"));

    EXPECT_EQ(Ask(R"({"command": "select", "target": 2})"), R"({"ok":true})");
    EXPECT_TRUE(form->btnSel2->Down());
    EXPECT_EQ(Ask(R"({"command": "delay", "window": 2, "frames": 12})"), R"({"ok":true})");
    EXPECT_EQ(form->DelayFrames[1], 12);
}

// What a command changes, as the session keeps it.
struct Effect {
    // In the arrays index 0 is window 1 and index 1 is window 2. Windows 3 and 4 are not recorded,
    // so a change to them alone would go unnoticed.
    double position[2];
    Playback state[2];
    int target;
    CompareView view;
    int gain;
    int windows;
    int repeat;
    int sound;
    bool open; // window 2
    int delay; // of window 2
    uint32_t screen;
    int fullWindow;
    bool frameRate;
    int zoom[2];
    int zoomShown;
    // The tests count this and measures from the session's signals and hand them to EffectOn; the
    // other fields are read from the session.
    int snapshots;        // taken since the start
    std::size_t measured; // frames of pair 1's measurement
    int measures;         // of pair 1 ended since the start
    // The defaulted comparison takes in a new field by itself, and compares positions exactly,
    // without a tolerance.
    bool operator==(const Effect&) const = default;
};

// Keeps the pointer to member, not the item, so the item is looked up in the form passed at the
// time of the call.
std::function<void(TfrmMain&)> Trigger(TMenuItem* TfrmMain::*item) {
    return [item](TfrmMain& f) { (f.*item)->trigger(); };
}

// The values fill Effect by position, so their order must follow its fields. Windows count from 0
// here and pairs from 1: player(1) is window 2, pairView(1) is windows 1 and 2. Without a
// measurement the frame count is 0. Callers that leave out the two counters get 0 on both sides of
// a comparison, which makes them equal.
Effect EffectOn(const TfrmMain& f, int snapshots = 0, int measures = 0) {
    const Session& s = f.session();
    return {{s.player(0)->position(), s.player(1)->position()},
            {s.player(0)->playState(), s.player(1)->playState()},
            s.target(),
            s.pairView(1).View,
            s.pairView(1).Gain,
            s.windowCount(),
            s.state().RepeatMode,
            s.soundSource(),
            s.isOpen(1),
            s.state().DelayFrames[1],
            s.state().ScreenMode,
            s.state().FullWindow,
            s.frameRateShown(),
            {s.state().ZoomPercent[0], s.state().ZoomPercent[1]},
            s.zoom(),
            snapshots,
            s.measurement(1) != nullptr ? s.measurement(1)->frames.size() : 0,
            measures};
}

TEST_F(ControlDispatcherTest, EachCommandHasOneEffectFromItsMenuItemItsKeyAndTheSocket) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    Connect(f);
    OpenIn(f, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
    OpenIn(f, 1, AddMedium("b.mp4", {.frames = 100, .width = 320, .height = 240}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.session().pairCanCompare(1); }, 5000));

    struct Route {
        const char* name;
        bool playing;                          // both windows play before it
        std::function<void(TfrmMain&)> choose; // its menu item or button
        int key;                               // 0: none
        Qt::KeyboardModifiers mods;
        const char* request;
    };
    // The expected effects follow from the start at frame 10 of 100: a step gives 11 or 9, rewind
    // gives 0 and the end is 99, the last frame counted from 0. Play and pause share the space
    // key, and the playing flag decides which of the two it does.
    const Route routes[] = {
        {"play", false, Trigger(&TfrmMain::mnuControlPlay), Qt::Key_Space, Qt::NoModifier,
         R"({"command": "play", "target": "all"})"},
        {"pause", true, Trigger(&TfrmMain::mnuControlPause), Qt::Key_Space, Qt::NoModifier,
         R"({"command": "pause", "target": "all"})"},
        {"stop", true, Trigger(&TfrmMain::mnuControlStop), Qt::Key_Period, Qt::NoModifier,
         R"({"command": "stop", "target": "all"})"},
        {"next frame", false, Trigger(&TfrmMain::mnuControlNext), Qt::Key_PageDown, Qt::NoModifier,
         R"({"command": "step", "target": "all", "count": 1})"},
        {"frame before", false, Trigger(&TfrmMain::mnuControlBefore), Qt::Key_PageUp,
         Qt::NoModifier, R"({"command": "step", "target": "all", "count": -1})"},
        {"rewind", false, Trigger(&TfrmMain::mnuControlRew), Qt::Key_Left, Qt::ControlModifier,
         R"({"command": "seek", "target": "all", "frame": 0})"},
        {"to the end", false, Trigger(&TfrmMain::mnuControlFF), Qt::Key_Right, Qt::ControlModifier,
         R"({"command": "seek", "target": "all", "frame": 99})"},
        {"target window 2", false, [](TfrmMain& f) { f.btnSel2->click(); }, Qt::Key_2,
         Qt::ControlModifier, R"({"command": "select", "target": 2})"},
        {"split view", false, [](TfrmMain& f) { f.CompareViewItems[0][1]->trigger(); }, Qt::Key_V,
         Qt::NoModifier, R"({"command": "view", "pair": 1, "view": "split"})"},
        {"four windows", false, Trigger(&TfrmMain::mnuControl4WindowMode), 0, Qt::NoModifier,
         R"({"command": "mode", "windows": 4})"},
    };
    // Frame 10 lies away from both ends, so steps and jumps in either direction change the
    // position. The seek follows the stop, so the frame is 10 whatever the stop leaves, and play
    // comes last because some routes need running players.
    const auto reset = [&](bool playing) {
        Session& s = f.session();
        s.setMode(2);
        s.select(kAllWindows);
        s.setView(1, CompareView::Normal, 1, -1);
        s.stop(kAllWindows);
        s.seek(kAllWindows, 10);
        if (playing)
            s.play(kAllWindows);
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        reset(r.playing);
        const Effect before = EffectOn(f);
        r.choose(f);
        const Effect byMenu = EffectOn(f);
        // Without this check a route whose inputs all did nothing would pass, since their effects
        // would be equal.
        EXPECT_NE(byMenu, before);

        if (r.key != 0) {
            reset(r.playing);
            // The form is sent the release of the key, not the press. sendEvent returns after the
            // event has been handled, so the effect can be read right away.
            QKeyEvent release(QEvent::KeyRelease, r.key, r.mods);
            QApplication::sendEvent(&f, &release);
            EXPECT_EQ(EffectOn(f), byMenu) << "by its key";
        }
        reset(r.playing);
        EXPECT_TRUE(Ask(r.request).startsWith(R"({"ok":true)"));
        EXPECT_EQ(EffectOn(f), byMenu) << "through the socket";
    }
}

// The items of a menu and its submenus with this caption.
std::vector<TMenuItem*> ItemsCaptioned(QWidget* menu, const char* caption) {
    // The caption must match exactly, including any mark for a shortcut letter. An action that
    // opens a submenu is checked itself and then searched, and one that matches but is no
    // TMenuItem is passed over. Duplicates are kept, so that the caller can insist on a single
    // one.
    std::vector<TMenuItem*> found;
    for (QAction* action : menu->actions()) {
        if (action->text() == QString::fromUtf8(caption))
            if (auto* item = qobject_cast<TMenuItem*>(action))
                found.push_back(item);
        if (action->menu() != nullptr) {
            const std::vector<TMenuItem*> deeper = ItemsCaptioned(action->menu(), caption);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    }
    return found;
}

// Every row of the command table is reached from where it should be: its
// menu items, its tool button, its keys and the socket, each with the same
// effect. The form's chosen target is window 2; the context menu opens on it.
TEST_F(ControlDispatcherTest, EveryRowOfTheCommandTableHasOneEffectFromEachInput) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    Connect(f);
    OpenIn(f, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
    // Through its playlist, that close has an entry to take out.
    const std::string second = AddMedium("b.mp4", {.frames = 100, .width = 320, .height = 240});
    // Also called by reset when the Close row has left window 2 shut, so the window comes back the
    // same way as it was first opened.
    const auto openSecond = [&] {
        f.session().drop(1, {second});
        FinishOpens(f);
    };
    openSecond();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.session().pairCanCompare(1); }, 5000));
    // The fake media are no files to decode: a meter whose worst frame is
    // the 41st of the overlap.
    f.session().setMeter(
        [](const PairRequest& request, const std::atomic<bool>&, const MeasureProgress&) {
            PairMeasurement done;
            done.end = MeasureEnd::Complete;
            // At index 40 two of the figures are 40 - 20 = 20, while the other 89 frames have 40
            // there, so one frame is plainly the worst. The 90 entries also become the measured
            // field of Effect.
            for (std::int64_t i = 0; i < 90; ++i)
                done.frames.push_back({request.leftFirst + i, request.rightFirst + i,
                                       40.0 - (i == 40 ? 20 : 0), 40, 40, 40.0 - (i == 40 ? 20 : 0),
                                       0.9, 0.9});
            return done;
        });

    // Bits that can be joined: kMain | kContext is 3 and asks for the caption in both menus.
    enum Menus { kNoMenu = 0, kMain = 1, kContext = 2 };
    // What the test expects of one row, checked in both directions: an input that is listed but
    // absent fails, and so does one the program has but the entry leaves out, for captioned items,
    // keys and the socket. In fields an empty string means a socket command with nothing to add,
    // while nullptr means no socket command.
    struct Reach {
        unsigned menus;
        std::function<QAbstractButton*(TfrmMain&)> button; // empty: none
        bool keys;
        const char* fields;       // the request's besides command and target; nullptr: no socket
        bool playing;             // both windows play before it
        // Windows count from 0 here but pairs from 1, so a 1 is window 2 in one row and pair 1 in
        // another.
        int window;               // the target it acts on: the chosen one, or what it chooses;
                                  // or the pair
        int repeat = kRepeatNone; // the repeat mode before it
        // Where its items differ in their fields (it has no caption): the
        // one of each menu that gives the socket's.
        std::function<TMenuItem*(TfrmMain&)> mainItem = {};
        std::function<TMenuItem*(TfrmMain&)> contextItem = {};
        // For a row the socket has not: a request of another with its effect.
        const char* alike = nullptr;
        // What it changes shows in the session (query only reads; quit ends
        // the program once the reply has gone, which the end-to-end test sees).
        bool changes = true;
    };
    // The parameter is auto because the buttons may be of different classes; the result turns them
    // into one type that the table can hold.
    const auto button = [](auto TfrmMain::*member) {
        return [member](TfrmMain& form) -> QAbstractButton* { return form.*member; };
    };
    constexpr int kChosen = 1;
    int snapshots = 0;
    QObject::connect(&f.session(), &Session::snapshotTaken, &f, [&snapshots] { ++snapshots; });
    // Needed beside the number of measured frames: measuring a second time gives 90 frames again,
    // and then this count is what shows that something happened.
    int measures = 0;
    QObject::connect(&f.session(), &Session::measured, &f, [&measures](int pair) {
        if (pair == 1)
            ++measures;
    });
    // The menu and the key save where the socket is told to.
    f.SnapshotFolder = QString::fromStdString(TempPath("snapshots"));
    // Must stay alive as long as the table below, which keeps just the pointer from c_str().
    const std::string snapshotFields = R"(, "folder": ")" + TempPath("snapshots") + R"(")";
    // A row has to change something from the start that reset makes. RepeatNone therefore begins
    // with kRepeatAll, as it would otherwise set what is already set, and Pause and Stop begin
    // with playing windows. Worst and NextWorst need the result of Measure, which their place in
    // the command table puts before them.
    const std::map<CommandId, Reach> reaches = {
        {CommandId::Play, {kMain, button(&TfrmMain::btnPlay), false, "", false, kChosen}},
        {CommandId::Pause, {kMain, button(&TfrmMain::btnPause), false, "", true, kChosen}},
        {CommandId::PlayOrPause, {kContext, {}, true, nullptr, false, kChosen}},
        {CommandId::Stop, {kMain | kContext, button(&TfrmMain::btnStop), true, "", true, kChosen}},
        {CommandId::FrameBack,
         {kMain, button(&TfrmMain::btnBeforeFrame), true, nullptr, false, kChosen}},
        {CommandId::FrameForward,
         {kMain, button(&TfrmMain::btnNextFrame), true, nullptr, false, kChosen}},
        {CommandId::Rewind, {kMain, button(&TfrmMain::btnRewToTop), true, nullptr, false, kChosen}},
        {CommandId::FastForward,
         {kMain, button(&TfrmMain::btnFFToFin), true, nullptr, false, kChosen}},
        {CommandId::Step, {kNoMenu, {}, false, R"(, "count": 3)", false, kChosen}},
        {CommandId::Seek, {kNoMenu, {}, false, R"(, "frame": 20)", false, kChosen}},
        {CommandId::Select, {kNoMenu, button(&TfrmMain::btnSel1), true, "", false, 0}},
        {CommandId::RepeatNone, {kMain | kContext, {}, false, nullptr, false, 0, kRepeatAll}},
        {CommandId::RepeatSingle, {kMain | kContext, {}, false, nullptr, false, 0}},
        {CommandId::RepeatAll, {kMain | kContext, {}, false, nullptr, false, 0}},
        {CommandId::RepeatRandom, {kMain | kContext, {}, false, nullptr, false, 0}},
        {CommandId::Mode,
         {kMain | kContext, button(&TfrmMain::btn4Window), false, R"(, "windows": 4)", false, 0}},
        {CommandId::View,
         {kNoMenu,
          {},
          false,
          R"(, "view": "split")",
          false,
          1,
          kRepeatNone,
          [](TfrmMain& f) { return f.CompareViewItems[0][1]; },
          [](TfrmMain& f) {
              // Found by position: the second entry of the compare submenu must be the split view,
              // like CompareViewItems[0][1] in the main menu.
              return qobject_cast<TMenuItem*>(f.pmnuCompare->menu()->actions()[1]);
          }}},
        {CommandId::NextView,
         {kNoMenu,
          {},
          true,
          nullptr,
          false,
          1,
          kRepeatNone,
          {},
          {},
          R"({"command": "view", "pair": 1, "view": "split"})"}},
        {CommandId::NextGain,
         {kNoMenu,
          {},
          true,
          nullptr,
          false,
          1,
          kRepeatNone,
          {},
          {},
          R"({"command": "view", "pair": 1, "view": "normal", "gain": 2})"}},
        {CommandId::Close,
         {kNoMenu,
          {},
          false,
          "",
          false,
          1,
          kRepeatNone,
          [](TfrmMain& f) { return f.FileCloseItems[1]; },
          [](TfrmMain& f) { return f.pmnuClose; }}},
        {CommandId::Delay, {kNoMenu, {}, false, R"(, "frames": 12)", false, 1}},
        {CommandId::SoundSource,
         {kNoMenu,
          {},
          false,
          nullptr,
          false,
          0,
          kRepeatNone,
          [](TfrmMain& f) { return f.SoundSourceItems[0]; }}},
        {CommandId::FullScreen,
         {kNoMenu,
          {},
          false,
          nullptr,
          false,
          1,
          kRepeatNone,
          [](TfrmMain& f) { return f.FullScreenNTSingleItems[1]; },
          [](TfrmMain& f) { return f.pmnuFullScreenNTSingle; }}},
        // Alt+Enter shows the chosen window alone, as its single mode
        // without a tool bar does.
        {CommandId::FullScreenToggle,
         {kNoMenu,
          {},
          true,
          nullptr,
          false,
          kChosen,
          kRepeatNone,
          [](TfrmMain& f) { return f.FullScreenNTSingleItems[1]; }}},
        {CommandId::FrameRate,
         {kMain | kContext, button(&TfrmMain::btnfpsView), false, nullptr, false, 0}},
        // The field's menus set the field, which zooms the chosen window.
        {CommandId::Zoom,
         {kNoMenu,
          {},
          false,
          nullptr,
          false,
          kChosen,
          kRepeatNone,
          [](TfrmMain& f) { return f.mnuControlZoom150; },
          [](TfrmMain& f) { return f.pmnuZoom150; }}},
        {CommandId::ZoomIn, {kNoMenu, {}, true, nullptr, false, kChosen}},
        {CommandId::ZoomOut, {kNoMenu, {}, true, nullptr, false, kChosen}},
        {CommandId::Snapshot, {kMain, {}, true, snapshotFields.c_str(), false, 0}},
        {CommandId::Query, {kNoMenu, {}, false, "", false, 0, kRepeatNone, {}, {}, nullptr, false}},
        {CommandId::Quit, {kNoMenu, {}, false, "", false, 0, kRepeatNone, {}, {}, nullptr, false}},
        // Measured in the rows' order: the rows after it read what it found.
        {CommandId::Measure, {kNoMenu, {}, false, "", false, 1}},
        {CommandId::Metrics,
         {kNoMenu, {}, false, "", false, 1, kRepeatNone, {}, {}, nullptr, false}},
        {CommandId::Worst, {kNoMenu, {}, false, R"(, "rank": 1)", false, 1}},
        {CommandId::MeasureOrCancel,
         {kContext,
          {},
          true,
          nullptr,
          false,
          1,
          kRepeatNone,
          [](TfrmMain& f) { return f.MeasureItems[0]; },
          {},
          R"({"command": "measure", "pair": 1})"}},
        {CommandId::NextWorst,
         {kNoMenu,
          {},
          true,
          nullptr,
          false,
          1,
          kRepeatNone,
          {},
          {},
          R"({"command": "worst", "pair": 1, "rank": 1})"}},
    };
    // Undoes what the rows can change, with one exception: the measurement of pair 1 is not
    // cleared, because later rows use it.
    const auto reset = [&](const Reach& r) {
        snapshots = 0;
        measures = 0;
        Session& s = f.session();
        s.setScreenMode(kScreenWindowed, kNoWindow);
        s.setFrameRateShown(false);
        s.setZoom(kAllWindows, 100);
        s.setRepeat(r.repeat);
        s.setMode(2);
        s.setView(1, CompareView::Normal, 1, -1);
        s.setSoundSource(kAllWindows);
        s.setDelay(1, 0);
        // Has to come before the select, stop and seek below, so that a window just opened again
        // also ends up at frame 10.
        if (!s.isOpen(1))
            openSecond();
        s.select(kChosen);
        s.stop(kAllWindows);
        s.seek(kAllWindows, 10);
        if (r.playing)
            s.play(kAllWindows);
    };

    for (std::size_t i = 0; i < Commands().size(); ++i) {
        const Command& row = Commands()[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " " << (row.name ? row.name : "") << " "
                                        << (row.caption ? row.caption : ""));
        // Ids must run from 0 without gaps: the id of a row equals its index. A row that is
        // missing from reaches stops the test just below, so a new command cannot go unchecked.
        ASSERT_EQ(static_cast<std::size_t>(row.id), i) << "the rows are in CommandId's order";
        const auto reach = reaches.find(row.id);
        ASSERT_NE(reach, reaches.end()) << "a row the test does not know";
        const Reach& r = reach->second;

        // Each input's effect, in turn, from the same start.
        std::vector<std::pair<std::string, std::function<void()>>> inputs;
        std::vector<TMenuItem*> main =
            row.caption ? ItemsCaptioned(f.dlgMainMenu, row.caption) : std::vector<TMenuItem*>{};
        // The context menu as opened on the window it acts on.
        const int on = row.target == TargetKind::Pair   ? (r.window - 1) * 2
                       : row.target == TargetKind::None ? 0
                                                        : r.window;
        // For a pair the menu is opened on its left window: pair 1 gives (1 - 1) * 2 = 0 and pair
        // 2 would give 2. The menu is closed again at once, as its items can be triggered without
        // it being on screen.
        f.OnWMParentNotify(on, Qt::RightButton, f.Players[on]->mapToGlobal(QPoint(5, 5)));
        f.dlgPopupMenu->close();
        std::vector<TMenuItem*> context =
            row.caption ? ItemsCaptioned(f.dlgPopupMenu, row.caption) : std::vector<TMenuItem*>{};
        EXPECT_EQ(main.size(), (r.menus & kMain) ? 1u : 0u) << "its main menu item";
        EXPECT_EQ(context.size(), (r.menus & kContext) ? 1u : 0u) << "its context menu item";
        // Added after the counts were checked, since these items are not found by the caption of
        // the row and would upset the expected 1 or 0.
        if (r.mainItem)
            main.push_back(r.mainItem(f));
        if (r.contextItem)
            context.push_back(r.contextItem(f));
        for (TMenuItem* item : main)
            inputs.emplace_back("main menu", [item] { item->trigger(); });
        for (TMenuItem* item : context)
            inputs.emplace_back("context menu", [item] { item->trigger(); });
        if (r.button)
            inputs.emplace_back("tool button", [&f, &r] { r.button(f)->click(); });

        EXPECT_EQ(!row.keys.empty(), r.keys) << "its keys";
        for (const CommandKey& key : row.keys) {
            // A key bound to a fixed window is used only if that is the one the row expects. For
            // Select, which expects window 0, a key that chooses window 1 is left out, as its
            // effect would rightly differ.
            const int acts = key.target == kChosenTarget ? kChosen : key.target;
            if (acts != r.window || !Holds(key.condition, {1, false, false}))
                continue;
            // Calls the form's key handler directly with the code and shift state of the table,
            // where the test before sends a Qt event.
            inputs.emplace_back("key " + std::to_string(key.key), [&f, key] {
                uint16_t code = key.key;
                f.FormKeyUp(&f, code, key.shift);
            });
        }

        EXPECT_EQ(row.name != nullptr, r.fields != nullptr) << "its socket command";
        if (row.name != nullptr && r.fields != nullptr) {
            // Windows and targets go from 0-based to 1-based, pairs stay as they are. Seek with
            // window 1 and its frame field becomes {"command": "seek", "target": 2, "frame": 20}.
            QByteArray request = QByteArray(R"({"command": ")") + row.name + '"';
            if (row.target == TargetKind::Target)
                request += R"(, "target": )" + QByteArray::number(r.window + 1);
            if (row.target == TargetKind::Window)
                request += R"(, "window": )" + QByteArray::number(r.window + 1);
            if (row.target == TargetKind::Pair)
                request += R"(, "pair": )" + QByteArray::number(r.window);
            request += QByteArray(r.fields) + "}";
            // The request is captured by value because it ends with this block, before the inputs
            // are run. The reply is searched for ok rather than compared from its start, since
            // query puts the mode ahead of it.
            inputs.emplace_back("socket", [this, request] {
                const QByteArray reply = Ask(request);
                EXPECT_TRUE(reply.contains(R"("ok":true)")) << reply.constData();
            });
        }

        // From the normal view at gain 1, the next view is split and the next gain is 2, which is
        // what the requests of those rows set outright.
        if (r.alike != nullptr)
            inputs.emplace_back("alike",
                                [this, &r] { EXPECT_TRUE(Ask(r.alike).contains(R"("ok":true)")); });

        // With no inputs the loop below would run zero times and the row would pass untested.
        ASSERT_FALSE(inputs.empty()) << "no input reaches it";
        std::optional<Effect> first;
        // The first input sets the effect that the others must match. The reset before each one
        // keeps an earlier input from leaking into the next, and before is taken after it, so the
        // reset itself does not count as a change.
        for (const auto& [input, run] : inputs) {
            SCOPED_TRACE(input);
            reset(r);
            const Effect before = EffectOn(f, snapshots, measures);
            run();
            // The menus and the key measure in the background.
            ASSERT_TRUE(QTest::qWaitFor([&f] { return !f.session().measuring(1); }, 5000));
            const Effect after = EffectOn(f, snapshots, measures);
            // Query, quit and metrics are exempt from having to change something, but their effect
            // is still compared below.
            if (r.changes) {
                EXPECT_NE(after, before) << "it did nothing";
            }
            if (!first)
                first = after;
            EXPECT_EQ(after, *first) << "another effect than by " << inputs.front().first;
        }
    }
}

} // namespace
} // namespace velarion::test
