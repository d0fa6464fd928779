// The control's contract on real media: broken files, closing, sound-only
// media, hidden players, odd paths, commands while opening, lifetime, mouse.

#include "MediaEngine.h"
#include "PlayerHarness.h"
#include "PresentationGate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velarion::test {
namespace {

// Exercises a real player on media files and checks the events it reports, the state it reads back
// and the picture it ends up with. Each test but the mouse one opens media through PlayerHarness,
// which logs open and play changes in the order they arrive and reads the frame number off the
// last picture. Commands return before their effect is complete, so tests wait with qWaitFor,
// which keeps the event loop running, and compare the logs afterwards. Logs grow from the
// harness's construction on, so a test that wants one step's events clears them just before it.
class BrokenMediaTest : public ::testing::TestWithParam<std::string> {};

// Pixels of the painted control that are not black: the failure message.
int litPixels(TMediaPlayer2* player) {
    // Grabbing the widget runs its own painting, so text drawn by the control counts here although
    // it is in no video frame.
    const QImage shot = player->grab().toImage();
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lit += qGray(shot.pixel(x, y)) > 128;
    return lit;
}

// "<dir>" stands for a folder, "<missing>" for a path that does not exist.
std::string brokenPath(const std::string& name) {
    if (name == "<dir>")
        return fixturePath("");
    if (name == "<missing>")
        return fixturePath("no such file.mp4");
    return fixturePath(name);
}

TEST_P(BrokenMediaTest, EndsClosedWithItsEventAndLeavesAnotherPlayerPlaying) {
    // The second player is already showing frames before the broken open starts, so the failure
    // happens next to a running playback.
    PlayerHarness other;
    ASSERT_TRUE(other.openFixture("h264_60.mp4"));
    other.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.shown() > 2; }, kTimeoutMs));

    PlayerHarness h;
    EXPECT_FALSE(h.open(brokenPath(GetParam())));
    // A failed open goes back to 0 and never passes through the open state. The harness has logged
    // since construction, so this is the whole history.
    EXPECT_EQ(h.openChanges, (StateChanges{{0, kOpenStateOpening}, {kOpenStateOpening, 0}}));
    EXPECT_EQ(h.player->PlayState(), Playback::Stopped);
    EXPECT_EQ(h.player->MediaLength(), 0);
    EXPECT_EQ(h.player->PictureWidth(), 0);
    EXPECT_EQ(h.player->PictureHeight(), 0);
    EXPECT_GT(litPixels(h.player), 50) << "the window says the file cannot be played";
    // The player is closed already, yet the empty name still has work to do: it takes the failure
    // message off the window.
    h.player->setFileName("");
    EXPECT_EQ(litPixels(h.player), 0) << "a closed window is black again";

    // Counted after the failure, so only new pictures satisfy the wait: with 10 up now, frame 13
    // must appear.
    const int before = other.shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.shown() > before + 2; }, kTimeoutMs));
    EXPECT_EQ(other.player->PlayState(), Playback::Playing);
    EXPECT_EQ(other.player->OpenState(), kOpenStateOpen);
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenMediaTest,
                         ::testing::Values("truncated.mp4", "empty.mp4", "notmedia.mp4", "<dir>",
                                           "<missing>"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in test
                             // names, so "<dir>" becomes "_dir_" and "empty.mp4" becomes
                             // "empty_mp4". The results must stay distinct when a file is added.
                             // The cast is needed because isalnum is undefined for negative char
                             // values.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(PlayerTest, ABrokenFileReplacingAnOpenMediumClosesIt) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("h264_25.mp4"));
    h.openChanges.clear();
    EXPECT_FALSE(h.openFixture("truncated.mp4"));
    EXPECT_EQ(h.openChanges,
              (StateChanges{{kOpenStateOpen, kOpenStateOpening}, {kOpenStateOpening, 0}}));
    // -1 is the reading without a numbered picture: the old medium's frame must go along with its
    // state.
    EXPECT_EQ(h.shown(), -1);
}

TEST(PlayerTest, AnEmptyFileNameClosesWithoutAnEndOfMedium) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("h264_25.mp4"));
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 2; }, kTimeoutMs));
    // The play log and the position log are filled by the same handler, one entry each per event.
    // Clearing them together keeps index 0 of both on the same event below.
    h.openChanges.clear();
    h.playChanges.clear();
    h.positionsAtPlayChange.clear();

    h.player->setFileName("");
    EXPECT_EQ(h.openChanges, (StateChanges{{kOpenStateOpen, 0}}));
    ASSERT_EQ(h.playChanges, (PlayChanges{{Playback::Playing, Playback::Stopped}}));
    // Both numbers were read inside the event. A close that had reset them first would show 0 and
    // 0 here and fail; that they are 0 is checked only after the call has returned.
    EXPECT_NE(h.positionsAtPlayChange[0].first, h.positionsAtPlayChange[0].second)
        << "a close must not look like the end of the medium";
    EXPECT_EQ(h.player->MediaLength(), 0);
    EXPECT_EQ(h.player->CurrentPosition(), 0);
    EXPECT_TRUE(h.player->lastFrame().isNull());

    // The log still holds the one entry of the first close, so a size of 1 means that nothing was
    // added.
    h.player->setFileName("");
    EXPECT_EQ(h.openChanges.size(), 1u) << "closing a closed player reports nothing";
}

TEST(PlayerTest, PaintsThePictureStretchedToItsSizeAndBlackWithoutOne) {
    // The clip is 320 by 240 and the control four times as wide as high, so filling it distorts
    // the picture. The frame number must still read as 37 in the painted result.
    PlayerHarness h(QSize(400, 100));
    ASSERT_TRUE(h.openFixture("h264_25.mp4"));
    h.player->setCurrentPosition(37);
    ASSERT_TRUE(h.waitShown(37));
    const QImage painted = h.player->grab().toImage();
    EXPECT_EQ(painted.size(), QSize(400, 100));
    EXPECT_EQ(frameNumber(painted), 37);

    h.player->setFileName("");
    const QImage closed = h.player->grab().toImage();
    // Two opposite corners and the centre, so a leftover picture or message in the middle would be
    // noticed as well as one at the edges.
    for (QPoint point : {QPoint(5, 5), QPoint(200, 50), QPoint(395, 95)})
        EXPECT_EQ(closed.pixelColor(point), QColor(Qt::black)) << point.x() << "," << point.y();
}

TEST(PlayerTest, SoundOnlyMediaHaveNoPictureAndStillEndOnTheirLastFrame) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("audio.wav"));
    EXPECT_EQ(h.player->PictureWidth(), 0);
    EXPECT_EQ(h.player->PictureHeight(), 0);
    EXPECT_EQ(h.player->MediaLength(), 75); // 3 s at the nominal 25 frames a second
    h.player->Play();
    // With no picture there is no frame number to wait for, so the position has to show that
    // playback really started. Without this, the wait for Stopped could be met by the state from
    // before Play.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.player->CurrentPosition() > 0; }, kTimeoutMs));
    ASSERT_TRUE(h.waitPlayState(Playback::Stopped));
    EXPECT_EQ(h.positionsAtPlayChange.back().first, 74);
    EXPECT_TRUE(h.player->AtEnd());
}

TEST(PlayerTest, AHiddenZeroSizePlayerSeeksAndPlaysExactly) {
    PlayerHarness h(QSize(0, 0));
    ASSERT_TRUE(h.openFixture("h264_2997.mp4"));
    // The clip has 120 frames: a jump forward, one to the last frame, and one back to near the
    // start.
    for (int target : {42, 119, 3}) {
        h.player->setCurrentPosition(target);
        EXPECT_TRUE(h.waitShown(target)) << "target " << target << ", shown " << h.shown();
        EXPECT_EQ(h.player->CurrentPosition(), target);
    }
    // Starting at 100 leaves only 20 frames, well under a second, to play. The wait that follows
    // relies on Play having left Stopped by the time it returns.
    h.player->setCurrentPosition(100);
    h.player->Play();
    ASSERT_TRUE(h.waitPlayState(Playback::Stopped));
    EXPECT_EQ(h.positionsAtPlayChange.back().first, 119);
    EXPECT_TRUE(h.waitShown(119));
}

TEST(PlayerTest, OddPathsOpenAsLocalFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = QFile::encodeName(dir.path()).toStdString();
    const std::string source = fixturePath("h264_25.mp4");
    // Not UTF-8; looks like a protocol; looks like an option; very long.
    const std::string names[] = {"clip\xff\xfe.mp4", "file:clip.mp4", "--vo=null.mp4",
                                 std::string(200, 'n') + ".mp4"};
    // Hard links give one clip several names without copying it, so a length of 100 is right for
    // each. Linking fails if the temporary folder is on another file system than the fixtures.
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        ASSERT_EQ(::link(source.c_str(), path.c_str()), 0) << name;
    }
    // The working directory belongs to the whole process. The loop below uses only EXPECT, since a
    // failing ASSERT would return from the test before the directory is restored.
    const std::string old = QDir::currentPath().toStdString();
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    for (const std::string& name : names) {
        // Only the bare name begins with "file:" or "--"; the absolute form begins with the
        // folder. The relative run is thus the one where a prefix could be misread.
        for (const std::string& path : {folder + "/" + name, name}) { // absolute, relative
            PlayerHarness h;
            EXPECT_TRUE(h.open(path)) << path;
            EXPECT_EQ(h.player->MediaLength(), 100) << path;
            EXPECT_EQ(h.player->FileName(), path);
        }
    }
    ASSERT_EQ(::chdir(old.c_str()), 0);
}

TEST(PlayerTest, OpeningOverAnotherMediumShowsTheNewFirstFrameAtTheOpenEvent) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("vp9.webm"));
    // Even rounds replace vp9.webm, halted on 77, with the h264 clip; odd rounds replace that
    // clip, playing from 77, with vp9.webm. The old picture is therefore never near frame 0 when
    // the new file is requested.
    for (int i = 0; i < 6; ++i) {
        h.player->setCurrentPosition(77);
        ASSERT_TRUE(h.waitShown(77));
        if (i % 2)
            h.player->Play();
        // Neither a frame number nor the -1 of a missing picture, so a result of -2 says that the
        // open event never came.
        int shownAtOpen = -2;
        // This takes the place of the harness's own handler, so openChanges no longer grows from
        // here on. The opening event passes through here too, hence the test on the state.
        h.player->OnOpenStateChange = [&](TMediaPlayer2* sender, int, int state) {
            if (state == kOpenStateOpen)
                shownAtOpen = frameNumber(sender->lastFrame());
        };
        ASSERT_TRUE(h.openFixture(i % 2 ? "vp9.webm" : "h264_25.mp4"));
        EXPECT_EQ(shownAtOpen, 0) << "round " << i;
    }
}

// The tone clips tell themselves apart by the colour under the frame number.
QRgb Background(const QImage& picture) {
    // A missing picture yields 0, which compares as black, so after a close it does not match a
    // clip whose background is clearly coloured.
    return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() * 3 / 4);
}

bool SameColour(QRgb a, QRgb b) {
    // Decoded colours vary a little from frame to frame, so each channel may differ by up to 23.
    // Alpha is left out of the comparison.
    return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
           std::abs(qBlue(a) - qBlue(b)) < 24;
}

// mpv hands out frames of the playing file for a while after the engine has
// asked for another file or none; not one of them may go up.
TEST(PlayerTest, NoPictureOfAPlayingFileShowsAfterAnOpenOrACloseReplacesIt) {
    PlayerHarness h;
    int stale = 0;
    for (int round = 0; round < 6; ++round) {
        // Rounds 2 and 5 close the player, one from each tone clip; the other four swap one clip
        // for the other.
        const bool closing = round % 3 == 2;
        ASSERT_TRUE(h.openFixture(round % 2 ? "tone_660.mp4" : "tone_440.mp4"));
        // Taken while the old file is still open; after the replacement there would be nothing to
        // compare with.
        const QRgb old = Background(h.player->lastFrame());
        h.player->Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 20; }, kTimeoutMs));
        h.player->setFileName(closing ? ""
                                      : fixturePath(round % 2 ? "tone_440.mp4" : "tone_660.mp4"));
        // The render thread publishes on its own: watch without the event loop.
        QElapsedTimer watching;
        watching.start();
        while (watching.elapsed() < 300)
            stale += SameColour(Background(h.player->lastFrame()), old);
        if (!closing) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return h.player->OpenState() == kOpenStateOpen; },
                                        kTimeoutMs));
        }
        // The count runs on over all rounds, so after a first failure the later rounds fail too.
        // The first one named is where the stale picture appeared.
        EXPECT_EQ(stale, 0) << "round " << round << (closing ? ", a close" : ", an open");
    }
}

// Thousands of requests without a return to the event loop (a chain of
// nested lists reopens the player once a level): libmpv's event queue holds
// a thousand, and a request it refuses or an event it drops must not leave
// the player waiting for ever. Each burst ends on its last request.
TEST(PlayerTest, ABurstOfRequestsEndsOnTheLastOne) {
    constexpr int kBurst = 2000;
    PlayerHarness h;
    for (int i = 0; i < kBurst; ++i)
        h.player->setFileName(fixturePath(i % 2 ? "h264_25.mp4" : "vp9.webm"));
    // Both clips in the burst have 100 frames and this one has 240, so the length alone proves
    // which request won.
    h.player->setFileName(fixturePath("h264_60.mp4"));
    // Waiting for the end of opening, not for the open state, lets a failed open show at once
    // instead of after the full timeout.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return h.player->OpenState() != kOpenStateOpening; }, kTimeoutMs));
    ASSERT_EQ(h.player->OpenState(), kOpenStateOpen);
    EXPECT_EQ(h.player->MediaLength(), 240);
    EXPECT_TRUE(h.waitShown(0));

    for (int i = 0; i < kBurst; ++i)
        h.player->setCurrentPosition(i % 200);
    // The burst's own last target is 1999 % 200 = 199, so settling there would not pass for 123.
    h.player->setCurrentPosition(123);
    EXPECT_TRUE(h.waitShown(123)) << "shown " << h.shown();

    for (int i = 0; i < kBurst; ++i) {
        h.player->Play();
        h.player->Pause();
    }
    h.player->Play();
    // Playback resumes from 123, so passing 130 takes at least eight frames of real progress, not
    // just a reported state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.shown() > 130; }, kTimeoutMs))
        << "shown " << h.shown();
    EXPECT_EQ(h.player->PlayState(), Playback::Playing);
}

TEST(PlayerTest, CommandsWhileOpeningApplyOnceOpen) {
    PlayerHarness h;
    h.player->setFileName(fixturePath("h264_25.mp4"));
    EXPECT_EQ(h.player->OpenState(), kOpenStateOpening);
    EXPECT_EQ(h.player->PlayState(), Playback::Waiting);
    h.player->setCurrentPosition(50);
    h.player->Play();
    ASSERT_TRUE(h.waitPlayState(Playback::Playing));
    EXPECT_EQ(h.player->OpenState(), kOpenStateOpen);
    // Waiting leads straight to Playing. An open without a pending Play goes from Waiting to
    // Stopped instead, so an extra entry here would mean the command was applied late.
    EXPECT_EQ(h.playChanges, (PlayChanges{{Playback::Stopped, Playback::Waiting},
                                          {Playback::Waiting, Playback::Playing}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 50; }, kTimeoutMs)) << h.shown();
}

TEST(PlayerTest, LoadingWhilePlayingKeepsPlayingWithoutAFalseEnd) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("h264_25.mp4"));
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 2; }, kTimeoutMs));
    h.playChanges.clear();
    // The caller's state-keeping load: remember, load, apply.
    const Playback state = h.player->PlayState();
    h.player->setFileName(fixturePath("vp9.webm"));
    ASSERT_EQ(state, Playback::Playing);
    h.player->Play();
    ASSERT_TRUE(h.waitPlayState(Playback::Playing));
    // No Stopped may appear between the two media, because a handler could take it for the end of
    // the first one.
    EXPECT_EQ(h.playChanges, (PlayChanges{{Playback::Playing, Playback::Waiting},
                                          {Playback::Waiting, Playback::Playing}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 2; }, kTimeoutMs));
}

TEST(PlayerTest, ASeekWhilePlayingGoesOnFromTheTarget) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("h264_60.mp4"));
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 5; }, kTimeoutMs));
    h.player->setCurrentPosition(150);
    // The position names the target as soon as the call returns, before the matching picture is
    // up.
    EXPECT_EQ(h.player->CurrentPosition(), 150);
    EXPECT_EQ(h.player->PlayState(), Playback::Playing);
    // Until the end, the position never falls back before the target.
    double lowest = 150;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The minimum is updated before the state is tested, so the sample that ends the wait
            // counts too. One reading below 150 at any poll is kept and fails the check after the
            // loop.
            lowest = std::min(lowest, h.player->CurrentPosition());
            return h.player->PlayState() == Playback::Stopped;
        },
        kTimeoutMs));
    EXPECT_EQ(lowest, 150);
    EXPECT_EQ(h.positionsAtPlayChange.back().first, 239);
}

TEST(PlayerTest, APlayerHeldUpDropsFramesAndCountsOnPastThem) {
    PlayerHarness h;
    const auto gate = std::make_shared<PresentationGate>();
    // Set before the file is opened, so the gate is in place from the first picture on. The test
    // keeps its own share in order to freeze it later.
    h.player->engine().setPresentationGate(gate);
    ASSERT_TRUE(h.openFixture("tone_440.mp4"));
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 15; }, kTimeoutMs));
    const int before = h.shown();
    {
        // No picture goes up meanwhile: the player falls behind its sound.
        PresentationGate::Freeze freeze(*gate);
        // This sleeps on the main thread, so the event loop stands still as well; the freeze ends
        // with the enclosing block.
        QThread::msleep(800);
    }
    // It drops frames to catch up, and its position still names the frame
    // on the picture.
    QTest::qWait(1000);
    int samples = 0;
    int off = 0;
    QElapsedTimer sampling;
    sampling.start();
    while (sampling.elapsed() < 1000 && h.player->PlayState() == Playback::Playing) {
        QTest::qWait(20);
        ++samples;
        // Position and picture are read one after the other while new frames keep arriving, so a
        // difference of one frame is not counted.
        off += std::abs(h.player->CurrentPosition() - h.shown()) > 1;
    }
    EXPECT_GT(samples, 10);
    // At most one sample in ten may be off: with 40 samples, 4 pass and 5 fail.
    EXPECT_LE(off * 10, samples) << off << " of " << samples << " samples off the picture: at "
                                 << h.player->CurrentPosition() << " with " << h.shown() << " up";
    EXPECT_GT(h.shown(), before + 60) << "it went on from " << before;
}

TEST(PlayerTest, AJumpToTheEndWhilePlayingEndsTheMedium) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("h264_25.mp4"));
    // The last frame is 99, so 100 lies past the end and 99 is the end itself. Both must finish
    // the medium in the same way.
    for (double target : {100.0, 99.0}) {
        h.player->Play();
        // In the second round the picture still shows 99 from the first until the rewind takes
        // effect. The upper bound keeps that leftover from passing as new playback.
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 2 && h.shown() < 50; }, kTimeoutMs));
        h.player->setCurrentPosition(target);
        ASSERT_TRUE(h.waitPlayState(Playback::Stopped)) << "to " << target;
        EXPECT_EQ(h.playChanges.back(), (PlayChange{Playback::Playing, Playback::Stopped}));
        EXPECT_EQ(h.positionsAtPlayChange.back().first, 99);
        EXPECT_TRUE(h.player->AtEnd());
        EXPECT_TRUE(h.waitShown(99));
    }
}

TEST(PlayerTest, StopHaltsOnTheFrameShownAndKeepsIt) {
    PlayerHarness h;
    ASSERT_TRUE(h.openFixture("h264_25.mp4"));
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 5; }, kTimeoutMs));
    h.player->Stop();
    EXPECT_EQ(h.player->PlayState(), Playback::Stopped);
    // A frame already on its way may still go up after Stop, so position and picture are given
    // time to agree.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return h.player->CurrentPosition() == h.shown(); }, kTimeoutMs));
    EXPECT_LT(h.player->CurrentPosition(), h.player->MediaLength());
    EXPECT_FALSE(h.player->AtEnd());
    EXPECT_EQ(h.playChanges.back(), (PlayChange{Playback::Playing, Playback::Stopped}));
}

TEST(PlayerTest, EventSlotsCanBeDetachedAndReplacedFromInsideAHandler) {
    PlayerHarness h;
    // Detached while FileName is set: the opening report goes nowhere, the
    // later open report reaches the handler attached again.
    {
        OpenStateChangeDetached detached(*h.player);
        h.player->setFileName(fixturePath("h264_25.mp4"));
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return h.player->OpenState() == kOpenStateOpen; }, kTimeoutMs));
    // The step from 0 to opening is absent because it was reported inside setFileName, while the
    // handler was detached.
    EXPECT_EQ(h.openChanges, (StateChanges{{kOpenStateOpening, kOpenStateOpen}}));

    int calls = 0;
    h.player->OnPlayStateChange = [&](TMediaPlayer2* sender, Playback, Playback) {
        ++calls;
        sender->OnPlayStateChange = nullptr; // destroys the running slot's original
    };
    // Play runs the handler, which removes itself; Pause then finds none, so the count stays at 1.
    // Calling the slot in place would destroy the function while it runs, so the player has to
    // call a copy.
    h.player->Play();
    h.player->Pause();
    EXPECT_EQ(calls, 1);
}

TEST(PlayerTest, PlayersComeAndGoInAnyState) {
    for (int i = 0; i < 20; ++i) {
        PlayerHarness h;
        h.player->setFileName(fixturePath(i % 2 ? "h264_25.mp4" : "h264_audio.mkv"));
        // The harness is destroyed at the end of each pass, in the state reached here. Of 20
        // passes, 5 end while opening, 5 open but not started, and 10 while playing.
        switch (i % 4) {
        case 0: // destroyed while opening
            break;
        case 1:
            ASSERT_TRUE(QTest::qWaitFor([&] { return h.player->OpenState() == kOpenStateOpen; },
                                        kTimeoutMs));
            break;
        default: // while playing
            h.player->Play();
            ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > 0; }, kTimeoutMs));
            break;
        }
    }
}

// Stands in for the window around the player. Not calling the base handler leaves the press
// accepted, so it is counted here and goes no further up.
class PressRecorder : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(PlayerTest, AMousePressIsReportedAndReachesTheWindowToo) {
    PressRecorder window;
    // The window is the parent and deletes the player, so the raw pointer needs no delete.
    auto* player = new TMediaPlayer2(std::make_unique<MpvEngine>(PlayerSettings{}), &window);
    player->setGeometry(10, 10, 100, 80);
    window.resize(200, 200);
    window.show();
    QSignalSpy spy(player, &TMediaPlayer2::mouseDown);
    QTest::mousePress(player, Qt::RightButton, {}, QPoint(30, 40));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    // The player sits at (10, 10), so the same press is at (40, 50) in the window. The signal must
    // carry the player's own coordinates.
    EXPECT_EQ(spy[0][1].toPoint(), QPoint(30, 40));
    EXPECT_EQ(window.presses, 1);
}

} // namespace
} // namespace velarion::test
