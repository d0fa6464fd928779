// The control socket's commands on a main window with fake players.

#include "ControlDispatcher.h"
#include "ControlClient.h"
#include "ControlServer.h"
#include "MainFixture.h"
#include "ModalDriver.h"

#include <QLocalSocket>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace
} // namespace velarion::test
