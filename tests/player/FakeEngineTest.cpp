// The scripted engine that handler tests of the main window rely on, driven
// through the control as they drive it; and the frame arithmetic.

#include "FakeEngine.h"
#include "FrameNumber.h"
#include "FrameTiming.h"
#include "TMediaPlayer2.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace velarion::test {
namespace {

using StateChanges = std::vector<std::pair<int, int>>;
using PlayChange = std::pair<Playback, Playback>;
using PlayChanges = std::vector<PlayChange>;
using Calls = std::vector<std::string>;

// Drives a real TMediaPlayer2 over a FakeEngine and logs what its handlers get: opens and plays
// hold (old, new) pairs, and atPlayChange the position and length that a handler reads during the
// play change.
class FakePlayerTest : public ::testing::Test {
protected:
    FakePlayerTest() {
        library->add("/m/a.mp4", {.frames = 100, .width = 320, .height = 240});
        // No width or height, so this one opens as a medium without a picture.
        library->add("/m/sound.wav", {.frames = 75});
        // With AutoStart off an open ends Stopped, and each test starts playing itself.
        player.setAutoStart(false);
        player.setAutoRewind(true);
        player.OnOpenStateChange = [this](TMediaPlayer2*, int o, int n) {
            opens.emplace_back(o, n);
        };
        player.OnPlayStateChange = [this](TMediaPlayer2* p, Playback o, Playback n) {
            plays.emplace_back(o, n);
            atPlayChange.emplace_back(p->CurrentPosition(), p->MediaLength());
        };
        // Tests compare the whole call list, so it must start empty, without anything the setup
        // above caused.
        fake.clearCalls();
    }

    // As the program's event loop lets the open end.
    void Open(const std::string& path) {
        // This only starts the open. The wait ends on failure too, so a test that needs an open
        // medium checks the state itself; a timeout fails the test but returns only from this
        // helper.
        player.setFileName(path);
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return player.OpenState() != kOpenStateOpening; }, 5000));
    }

    // Shared with the engine, so a test can still add media after the player is built. Members are
    // initialised in declaration order: player needs library, and fake needs player.
    std::shared_ptr<FakeMediaLibrary> library = std::make_shared<FakeMediaLibrary>();
    TMediaPlayer2 player{std::make_unique<FakeEngine>(library)};
    // Refers to the engine that player owns, to script time and read calls.
    FakeEngine& fake = static_cast<FakeEngine&>(player.engine());
    StateChanges opens;
    PlayChanges plays;
    std::vector<std::pair<double, double>> atPlayChange;
};

TEST_F(FakePlayerTest, OpensOnTheNextTurnOfTheEventLoop) {
    player.setFileName("/m/a.mp4");
    // No event loop has run yet: the change to opening is reported inside setFileName, the end of
    // the open only during the wait below.
    EXPECT_EQ(opens, (StateChanges{{0, kOpenStateOpening}}));
    EXPECT_EQ(plays, (PlayChanges{{Playback::Stopped, Playback::Waiting}}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return player.OpenState() == kOpenStateOpen; }, 5000));
    EXPECT_EQ(opens, (StateChanges{{0, kOpenStateOpening}, {kOpenStateOpening, kOpenStateOpen}}));
    EXPECT_EQ(plays, (PlayChanges{{Playback::Stopped, Playback::Waiting},
                                  {Playback::Waiting, Playback::Stopped}}));
    EXPECT_EQ(player.MediaLength(), 100);
    EXPECT_EQ(player.PictureWidth(), 320);
    EXPECT_EQ(frameNumber(player.lastFrame()), 0);

    Open("/m/sound.wav");
    EXPECT_EQ(player.PictureWidth(), 0);
    EXPECT_EQ(player.MediaLength(), 75);
    EXPECT_TRUE(player.lastFrame().isNull());
}

// The guard takes the handler away for its scope and puts back what it found, which for a nested
// guard is no handler. Changes reported meanwhile are lost, not delivered afterwards.
TEST_F(FakePlayerTest, ADetachedHandlerMissesOnlyWhatIsReportedMeanwhile) {
    {
        OpenStateChangeDetached detached(player);
        player.setFileName("/m/a.mp4");
        {
            OpenStateChangeDetached nested(player);
            player.setFileName("");
        }
        EXPECT_FALSE(player.OnOpenStateChange) << "a nested guard gives back what it found";
        player.setFileName("/m/sound.wav");
    }
    EXPECT_TRUE(opens.empty());
    // The path is already opening, and naming it again adds no change of state; the handler, back
    // in place, sees just the end of the open.
    Open("/m/sound.wav");
    EXPECT_EQ(opens, (StateChanges{{kOpenStateOpening, kOpenStateOpen}}))
        << "the end of the open came after the guard";
    opens.clear();
    Open("/m/a.mp4");
    // A new file over an open one goes straight from open to opening, with no closed state
    // between.
    EXPECT_EQ(opens, (StateChanges{{kOpenStateOpen, kOpenStateOpening},
                                   {kOpenStateOpening, kOpenStateOpen}}));
}

TEST_F(FakePlayerTest, UnknownPathsFailToOpen) {
    Open("/m/missing.mp4");
    EXPECT_EQ(opens, (StateChanges{{0, kOpenStateOpening}, {kOpenStateOpening, 0}}));
    EXPECT_EQ(player.PlayState(), Playback::Stopped);
    EXPECT_EQ(player.MediaLength(), 0);
    // Play with nothing open is ignored and leaves the player Stopped.
    player.Play();
    EXPECT_EQ(player.PlayState(), Playback::Stopped);
}

TEST_F(FakePlayerTest, PlaysToTheEndOnTheLastFrame) {
    Open("/m/a.mp4");
    player.Play();
    fake.advance(30);
    EXPECT_EQ(player.CurrentPosition(), 30);
    EXPECT_EQ(frameNumber(player.lastFrame()), 30);
    player.Pause();
    fake.advance(10); // time does not move a paused player
    EXPECT_EQ(player.CurrentPosition(), 30);
    player.Play();
    // From frame 30 this would pass the end of 100 frames; playing stops on the last one, 99.
    fake.advance(500);
    EXPECT_EQ(plays.back(), (PlayChange{Playback::Playing, Playback::Stopped}));
    // The position is already 99, and the length still 100, when the handler hears of the stop.
    EXPECT_EQ(atPlayChange.back(), (std::pair<double, double>{99, 100}));
    EXPECT_TRUE(player.AtEnd());
    EXPECT_EQ(frameNumber(player.lastFrame()), 99);
    EXPECT_EQ(fake.calls(), (Calls{"open /m/a.mp4", "play", "pause", "play"}));
}

TEST_F(FakePlayerTest, PlayAtTheEndRewindsOnlyWithAutoRewind) {
    Open("/m/a.mp4");
    player.Play();
    fake.advance(500);
    ASSERT_TRUE(player.AtEnd());
    player.Play();
    EXPECT_EQ(player.PlayState(), Playback::Playing);
    EXPECT_EQ(player.CurrentPosition(), 0);
    EXPECT_FALSE(player.AtEnd());

    // Playing from 0 again, the clip runs to its end once more; without AutoRewind, Play there
    // changes neither state nor position.
    player.setAutoRewind(false);
    fake.advance(500);
    player.Play();
    EXPECT_EQ(player.PlayState(), Playback::Stopped);
    EXPECT_EQ(player.CurrentPosition(), 99);

    // On the last frame by a seek, play plays it, and a stop there is no end.
    player.setCurrentPosition(99);
    EXPECT_FALSE(player.AtEnd());
    player.Play();
    EXPECT_EQ(player.PlayState(), Playback::Playing);
    player.Stop();
    EXPECT_FALSE(player.AtEnd());
    EXPECT_EQ(player.CurrentPosition(), 99);
}

TEST_F(FakePlayerTest, SeeksClampTruncateAndKeepThePlayState) {
    Open("/m/a.mp4");
    player.Pause();
    // Written and read positions: fractions are cut, not rounded (10.7 gives 10), and values
    // outside the clip land on its first or last frame, 0 or 99.
    const std::pair<double, double> cases[] = {{-5, 0}, {10.7, 10}, {1000, 99}, {99, 99}, {0, 0}};
    for (auto [written, read] : cases) {
        player.setCurrentPosition(written);
        EXPECT_EQ(player.CurrentPosition(), read) << written;
        EXPECT_EQ(player.PlayState(), Playback::Paused);
    }
}

TEST_F(FakePlayerTest, StopKeepsThePositionAndCloseResetsIt) {
    Open("/m/a.mp4");
    player.Play();
    fake.advance(40);
    player.Stop();
    EXPECT_EQ(player.PlayState(), Playback::Stopped);
    EXPECT_EQ(player.CurrentPosition(), 40);
    opens.clear();
    // An empty name closes the medium, and the change is reported inside the call, so no wait is
    // needed.
    player.setFileName("");
    EXPECT_EQ(opens, (StateChanges{{kOpenStateOpen, 0}}));
    EXPECT_EQ(player.CurrentPosition(), 0);
    EXPECT_EQ(player.MediaLength(), 0);
}

TEST_F(FakePlayerTest, TimeModeCountsSeconds) {
    library->add("/m/b.mp4", {.frames = 250, .width = 16, .height = 16, .frameRate = 25});
    Open("/m/b.mp4");
    player.setDisplayMode(mpTime);
    // 250 frames at 25 per second are 10 seconds. Only the control's units change: position 2.0
    // reaches the engine as frame 50 and reads back as 2.0.
    EXPECT_EQ(player.MediaLength(), 10.0);
    player.setCurrentPosition(2.0);
    EXPECT_EQ(fake.position(), 50);
    EXPECT_EQ(player.CurrentPosition(), 2.0);
}

TEST_F(FakePlayerTest, RecordsMuteAndVolume) {
    player.setMute(true);
    player.setVolume(0);
    EXPECT_TRUE(player.Mute());
    EXPECT_TRUE(fake.muted());
    // Both calls reach the engine with no medium open, in the order made.
    EXPECT_EQ(fake.calls(), (Calls{"mute 1", "volume 0"}));
}

TEST(FrameNumberTest, ReadsThePatternAtAnySizeAndRejectsOtherPictures) {
    auto library = std::make_shared<FakeMediaLibrary>();
    library->add("/m/a.mp4", {.frames = 4096, .width = 1920, .height = 1080});
    FakeEngine fake(library);
    fake.open("/m/a.mp4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.openState() == EngineOpenState::Open; }, 5000));
    for (QSize size : {QSize(1920, 1080), QSize(320, 240), QSize(128, 96), QSize(37, 23)})
        for (int frame : {0, 1, 1365, 2730, 4095}) {
            fake.seek(frame);
            fake.setRenderSize(size);
            EXPECT_EQ(frameNumber(fake.picture()), frame) << size.width() << "x" << size.height();
        }
    QImage black(320, 240, QImage::Format_RGB32);
    black.fill(Qt::black);
    // Frame 0 is a valid number, so a picture without the pattern must give -1, not 0.
    EXPECT_EQ(frameNumber(black), -1);
    EXPECT_EQ(frameNumber(QImage()), -1);
}

// A rate close to a standard one becomes exactly that: 29.9700298 is about 0.0000002 below
// 30000/1001, too far to pass EXPECT_DOUBLE_EQ unsnapped. Others, 12.5 and 0 among them, come back
// unchanged.
TEST(FrameTimingTest, RoundedRatesSnapToTheExactRate) {
    const std::pair<double, double> cases[] = {
        {29.9700298, 30000.0 / 1001},
        {23.9760246, 24000.0 / 1001},
        {59.9400599, 60000.0 / 1001},
        {25.0, 25.0},
        {24.0000010, 24.0},
        {12.5, 12.5},
        {0.0, 0.0},
    };
    for (auto [rounded, exact] : cases)
        EXPECT_DOUBLE_EQ(exactFrameRate(rounded), exact) << rounded;
}

TEST(FrameTimingTest, FramesAndTimesRoundTripFromAnyStart) {
    for (FrameClock clock :
         {FrameClock{0.0, 25.0, nullptr}, FrameClock{0.541, 30000.0 / 1001, nullptr},
          FrameClock{1.44, 60.0, nullptr}}) {
        for (std::int64_t frame = 0; frame < 200000; frame += 997) {
            // Rounding can put a time just before its frame: at 60 frames per second from 1.44 s,
            // frame 1994 is due at 34.67333 s and rounds to 34.673. Cutting the quotient down
            // would then give 1993, so frameAt has to tolerate half a millisecond either way.
            EXPECT_EQ(clock.frameAt(clock.timeOf(frame)), frame);
            // Stream times are rounded to their time base (here a millisecond).
            EXPECT_EQ(clock.frameAt(std::round(clock.timeOf(frame) * 1000) / 1000), frame);
        }
    }
}

} // namespace
} // namespace velarion::test
