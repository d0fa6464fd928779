// The control socket's commands on a main window with fake players.

#include "ControlDispatcher.h"
#include "ControlClient.h"
#include "ControlServer.h"
#include "MainFixture.h"
#include "ModalDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace velarion::test {
namespace {

class ControlDispatcherTest : public MainWindowTest {
protected:
    void Connect(TfrmMain& form) {
        ASSERT_TRUE(server_.Listen(TempPath("ctl"))) << server_.Error();
        dispatcher_ = std::make_unique<ControlDispatcher>(form, server_);
        client_.connectToServer(QString::fromStdString(TempPath("ctl")));
        ASSERT_TRUE(client_.waitForConnected(5000));
    }
    QByteArray Ask(const QByteArray& line) {
        client_.write(line + '\n');
        return ReadLine(client_);
    }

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
    ModalDriver driver({[&](QWidget* modal) {
        refused = Ask(seek);
        query = Ask(R"({"command": "query"})");
        modal->close();
    }});
    form->mnuOptionFramesClick(nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(refused,
              R"({"error":"seek: a dialog is open in the program; close it first","ok":false})");
    EXPECT_TRUE(query.startsWith(R"({"mode":2,"ok":true,)")) << query.constData();
    EXPECT_EQ(form->Players[0]->CurrentPosition(), 0);

    EXPECT_EQ(Ask(seek), R"({"ok":true})");
    EXPECT_EQ(form->Players[0]->CurrentPosition(), 5);
}

TEST_F(ControlDispatcherTest, AnotherTargetThanTheToolBarsLeavesItsTarget) {
    auto form = MakeForm();
    Connect(*form);
    OpenIn(*form, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
    OpenIn(*form, 1, AddMedium("b.mp4", {.frames = 100, .width = 320, .height = 240}));
    EXPECT_EQ(Ask(R"({"command": "select", "target": 1})"), R"({"ok":true})");
    EXPECT_EQ(Ask(R"({"command": "step", "target": 2, "count": 7})"), R"({"ok":true})");
    EXPECT_EQ(Ask(R"({"command": "play", "target": 2})"), R"({"ok":true})");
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->session().pairCanCompare(1); }, 5000));

    EXPECT_EQ(Ask(R"({"command": "view", "pair": 1, "view": "difference", "gain": 4})"),
              R"({"ok":true})");
    EXPECT_TRUE(form->CompareViewItems[0][2]->isChecked());
    EXPECT_TRUE(form->CompareGainItems[0][2]->isChecked());
    EXPECT_EQ(form->sbStatusBar->currentMessage(),
              QStringLiteral("ウインドウ1-2: 差分表示 (差分の倍率 4倍)"));

    EXPECT_EQ(Ask(R"({"command": "select", "target": 2})"), R"({"ok":true})");
    EXPECT_TRUE(form->btnSel2->Down());
    EXPECT_EQ(Ask(R"({"command": "delay", "window": 2, "frames": 12})"), R"({"ok":true})");
    EXPECT_EQ(form->DelayFrames[1], 12);
}

// What a command changes, as the session keeps it.
struct Effect {
    double position[2];
    Playback state[2];
    int target;
    CompareView view;
    int windows;
    bool operator==(const Effect&) const = default;
};

std::function<void(TfrmMain&)> Trigger(TMenuItem* TfrmMain::*item) {
    return [item](TfrmMain& f) { (f.*item)->trigger(); };
}

Effect EffectOn(const TfrmMain& f) {
    const Session& s = f.session();
    return {{s.player(0)->position(), s.player(1)->position()},
            {s.player(0)->playState(), s.player(1)->playState()},
            s.target(),
            s.pairView(1).View,
            s.windowCount()};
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
        EXPECT_NE(byMenu, before);

        if (r.key != 0) {
            reset(r.playing);
            QKeyEvent release(QEvent::KeyRelease, r.key, r.mods);
            QApplication::sendEvent(&f, &release);
            EXPECT_EQ(EffectOn(f), byMenu) << "by its key";
        }
        reset(r.playing);
        EXPECT_TRUE(Ask(r.request).startsWith(R"({"ok":true)"));
        EXPECT_EQ(EffectOn(f), byMenu) << "through the socket";
    }
}

} // namespace
} // namespace velarion::test
