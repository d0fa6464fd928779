// Loading the command line on the first activation, and closing.

#include "MainFixture.h"

#include "ErrorBox.h"
#include "Messages.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QTest>

#include <fstream>

namespace velarion::test {
namespace {

// Drives the main form over fake players to check that its first activation opens the command-line
// arguments in the windows, and that closing it closes the media quietly. A test creates its
// files, passes their paths to MakeForm, and calls TrackOpened before any activation, because the
// loading loop reads the Opened flags to tell which window is free. It then activates the form,
// directly or by showing it, and compares the playlists and list positions with the open calls the
// fakes recorded. Activated guards against a second load, so several tests activate twice.
class CommandLineTest : public MainWindowTest {
protected:
    // The open-state bookkeeping belongs to the media events; this stand-in
    // keeps only the flag that the command-line loop reads.
    static void TrackOpened(TfrmMain& form) {
        for (TMediaPlayer2* player : {form.MediaPlayer0, form.MediaPlayer1}) {
            // The handler holds the form by reference, so the form has to outlive its players'
            // events. The player's Tag picks the flag to set.
            player->OnOpenStateChange = [&form](TMediaPlayer2* sender, int, int state) {
                form.Opened[sender->Tag] = state != 0 ? 1 : 0;
            };
        }
    }

    std::vector<std::string> Opens(TMediaPlayer2* player) {
        std::vector<std::string> opens;
        for (const std::string& call : Fake(player).calls()) {
            // A match at position 0 makes this a prefix test. "open " is five characters, so "open
            // /x/a.mp4" yields "/x/a.mp4", while "close" is skipped.
            if (call.rfind("open ", 0) == 0) {
                opens.push_back(call.substr(5));
            }
        }
        return opens;
    }
};

TEST_F(CommandLineTest, ArgumentsFillConsecutiveWindows) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    const std::string b = AddMedium("b.mp4", {100, 320, 240});
    const std::string c = AddMedium("c.mp4", {100, 320, 240});
    // Three arguments meet two windows: a and b take them, and c ends up in neither playlist and
    // raises no error box.
    auto form = MakeForm({a, b, c});
    TrackOpened(*form);
    form->FormActivate(form.get());
    EXPECT_EQ(form->Activated, 1);
    EXPECT_EQ(form->Playlists[0], std::vector<std::string>{a});
    EXPECT_EQ(form->Playlists[1], std::vector<std::string>{b});
    EXPECT_EQ(form->ListPos[0], 1);
    EXPECT_EQ(form->ListPos[1], 1);
    EXPECT_EQ(Opens(form->MediaPlayer0), std::vector<std::string>{a});
    EXPECT_EQ(Opens(form->MediaPlayer1), std::vector<std::string>{b});
    EXPECT_TRUE(errors_.empty());

    // A later activation loads nothing again.
    form->FormActivate(form.get());
    EXPECT_EQ(form->ListCount(0), 1);
    EXPECT_EQ(Opens(form->MediaPlayer0).size(), 1u);
}

TEST_F(CommandLineTest, RejectedArgumentLeavesItsWindowForTheNext) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    const std::string missing = TempPath("missing.mp4");
    const std::string text = TempPath("notes.txt");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // form looks at it.
    std::ofstream(text) << "x";
    auto form = MakeForm({missing, text, a});
    TrackOpened(*form);
    // The window is activated again when an error box closes: that must not
    // start the command line over.
    SetErrorBoxHandler([&](QWidget*, const QString& message) {
        errors_.push_back(message.toStdString());
        // This call is nested inside the outer FormActivate. If Activated were set only after the
        // loop, it would begin again at the missing file and raise the same error without end.
        form->FormActivate(form.get());
    });
    form->FormActivate(form.get());
    // Exactly two messages, in argument order; a restarted command line would add more.
    EXPECT_EQ(errors_, (std::vector<std::string>{msg::kFileMissing, msg::kTypeUnsupported}));
    EXPECT_EQ(form->Playlists[0], std::vector<std::string>{a});
    EXPECT_TRUE(form->Playlists[1].empty());
    EXPECT_EQ(form->Opened[0], 1);
    EXPECT_EQ(form->Activated, 1);
}

TEST_F(CommandLineTest, ListFileFillsOneWindowAndTheNextArgumentTheNext) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    const std::string b = AddMedium("b.mp4", {100, 320, 240});
    const std::string c = AddMedium("c.mp4", {100, 320, 240});
    const std::string list = TempPath("three.m3u");
    std::ofstream(list) << a << "\n" << b << "\n" << c << "\n";
    const std::string empty = TempPath("empty.m3u");
    std::ofstream(empty).flush();
    const std::string d = AddMedium("d.mp4", {100, 320, 240});
    // An empty list opens nothing and leaves window 0 free.
    auto form = MakeForm({empty, list, d});
    TrackOpened(*form);
    form->FormActivate(form.get());
    EXPECT_EQ(form->Playlists[0], (std::vector<std::string>{a, b, c}));
    // List positions count from 1, so 1 with three entries means the first one, a, is current.
    EXPECT_EQ(form->ListPos[0], 1);
    EXPECT_EQ(Opens(form->MediaPlayer0).back(), a);
    EXPECT_EQ(form->Playlists[1], std::vector<std::string>{d});
    EXPECT_TRUE(errors_.empty());
}

TEST_F(CommandLineTest, ArgumentBytesArriveUnchanged) {
    // Not valid UTF-8, and longer than the 259 characters of the old buffer.
    const std::string folder = TempPath(std::string(200, 'd'));
    // TempPath gives the same 200-character folder that the name below starts with, and it must
    // exist before the medium is written there.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    // The byte 0xE9 announces a three-byte UTF-8 sequence, but '-' cannot continue one, so any
    // trip through a Unicode string would alter the path. The name alone has 200 + 1 + 5 + 100 + 4
    // = 310 bytes, split in two so that no component passes 255.
    const std::string name = std::string(200, 'd') + "/caf\xe9-" + std::string(100, 'x') + ".mp4";
    const std::string path = AddMedium(name, {100, 320, 240});
    ASSERT_GT(path.size(), 259u);
    auto form = MakeForm({path});
    TrackOpened(*form);
    form->FormActivate(form.get());
    EXPECT_EQ(form->Playlists[0], std::vector<std::string>{path});
    EXPECT_EQ(Opens(form->MediaPlayer0), std::vector<std::string>{path});
}

TEST_F(CommandLineTest, FirstActivationOfTheShownWindowLoadsTheCommandLine) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    auto form = MakeForm({a});
    TrackOpened(*form);
    form->show();
    // Activation arrives through the event loop, which qWaitFor keeps running until the flag is
    // set or five seconds have passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Activated == 1; }, 5000));
    EXPECT_EQ(form->Playlists[0], std::vector<std::string>{a});
}

// A compositor that never activates the window, as weston's headless one.
class NoActivation : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning true stops the event before the form sees it; every other event passes, so
        // showing still works.
        return event->type() == QEvent::WindowActivate;
    }
};

TEST_F(CommandLineTest, AWindowNeverActivatedLoadsTheCommandLineOnceShown) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    auto form = MakeForm({a});
    TrackOpened(*form);
    NoActivation never;
    form->installEventFilter(&never);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Activated == 1; }, 5000));
    EXPECT_EQ(form->Playlists[0], std::vector<std::string>{a});
    EXPECT_EQ(Opens(form->MediaPlayer0), std::vector<std::string>{a});
    // An activation after all loads nothing again.
    form->removeEventFilter(&never);
    form->FormActivate(form.get());
    EXPECT_EQ(Opens(form->MediaPlayer0), std::vector<std::string>{a});
}

TEST_F(MainWindowTest, ClosingClosesMediaWithoutTheirBookkeeping) {
    const std::string a = AddMedium("a.mp4", {100, 320, 240});
    auto form = MakeForm();
    form->show();
    form->LoadFileToList(0, a);
    OpenIn(*form, 0, a);
    form->MediaPlayer0->Play();
    int openEvents = 0;
    auto handler = [&](TMediaPlayer2*, int, int) { ++openEvents; };
    // Attached only after the file was opened, so the count covers nothing but the events of
    // closing.
    form->MediaPlayer0->OnOpenStateChange = handler;

    form->mnuFileExit->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->MediaPlayer0->OpenState(), 0);
    EXPECT_EQ(Fake(form->MediaPlayer0).calls().back(), "close");
    EXPECT_EQ(openEvents, 0);
    EXPECT_TRUE(form->MediaPlayer0->OnOpenStateChange); // attached again
    // The player is closed, yet the flag keeps its value, since no open-state event came to reset
    // it.
    EXPECT_EQ(form->Opened[0], 1);
    EXPECT_TRUE(form->Playlists[0].empty());
    EXPECT_EQ(form->SampleTimer(), 0u);
}

} // namespace
} // namespace velarion::test
