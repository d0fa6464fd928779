// Frame exactness on real media, one run per kind of clip.

#include "PlayerHarness.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace velarion::test {
namespace {

struct Clip {
    const char* name;
    int frames;
    int width;
    int height;
    double rate; // the fastest
    bool variable = false;
};

void PrintTo(const Clip& clip, std::ostream* os) {
    *os << clip.name;
}

class PlayerMediaTest : public ::testing::TestWithParam<Clip> {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.openFixture(GetParam().name));
        // Frames are counted by their times once the index is built.
        ASSERT_TRUE(QTest::qWaitFor([this] { return h.player->MediaLength() == GetParam().frames; },
                                    kTimeoutMs))
            << "length " << h.player->MediaLength();
    }
    PlayerHarness h;
};

TEST_P(PlayerMediaTest, OpensStoppedOnTheFirstFrameWithItsFacts) {
    const Clip& clip = GetParam();
    EXPECT_EQ(h.openChanges,
              (StateChanges{{0, kOpenStateOpening}, {kOpenStateOpening, kOpenStateOpen}}));
    EXPECT_EQ(h.playChanges, (PlayChanges{{Playback::Stopped, Playback::Waiting},
                                          {Playback::Waiting, Playback::Stopped}}));
    EXPECT_EQ(h.player->MediaLength(), clip.frames);
    EXPECT_EQ(h.player->VariableRate(), clip.variable);
    EXPECT_EQ(h.player->PictureWidth(), clip.width);
    EXPECT_EQ(h.player->PictureHeight(), clip.height);
    EXPECT_EQ(h.player->CurrentPosition(), 0.0);
    EXPECT_EQ(h.shown(), 0);
}

TEST_P(PlayerMediaTest, SeeksShowTheWrittenFrameAndReadBack) {
    const int last = GetParam().frames - 1;
    // Backwards and forwards, across the key frame at 0, the last frame and
    // past it, which is the last frame.
    for (int target : {last, 1, last / 2, 7, last / 2 + 1, 0, last - 1, last + 1}) {
        const int landed = std::min(target, last);
        h.player->setCurrentPosition(target);
        EXPECT_EQ(h.player->CurrentPosition(), landed);
        EXPECT_TRUE(h.waitShown(landed)) << "target " << target << ", shown " << h.shown();
        EXPECT_EQ(h.player->CurrentPosition(), landed);
    }
    // A seek that overtakes another still lands on the later one.
    h.player->setCurrentPosition(10);
    h.player->setCurrentPosition(20);
    EXPECT_TRUE(h.waitShown(20)) << "shown " << h.shown();
    EXPECT_EQ(h.player->CurrentPosition(), 20);
    EXPECT_TRUE(h.playChanges.size() == 2) << "seeks keep the play state";
}

TEST_P(PlayerMediaTest, FrameStepsLandOnTheNeighbours) {
    const int start = GetParam().frames / 2;
    h.player->setCurrentPosition(start);
    ASSERT_TRUE(h.waitShown(start));
    for (int step : {+1, +1, +1, -1, -1, -1, -1}) {
        const double next = h.player->CurrentPosition() + step;
        h.player->Step(step);
        EXPECT_TRUE(h.waitShown(static_cast<int>(next)))
            << "to " << next << ", shown " << h.shown();
        EXPECT_EQ(h.player->CurrentPosition(), next);
    }
}

TEST_P(PlayerMediaTest, PlaysForwardAndEndsOnTheLastFrame) {
    const int frames = GetParam().frames;
    QElapsedTimer playing;
    playing.start();
    h.player->Play();
    EXPECT_EQ(h.player->PlayState(), Playback::Playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() >= 3; }, kTimeoutMs));
    const int early = h.shown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > early + 2; }, kTimeoutMs));
    EXPECT_GT(h.player->CurrentPosition(), 0);
    // A loaded machine may lag, but playback never runs ahead of its rate.
    const int later = h.shown();
    EXPECT_LE(later, GetParam().rate * playing.elapsed() / 1000.0 * 1.25 + 2)
        << "frame " << later << " after " << playing.elapsed() << " ms";

    // The position is the frame on the picture. It may trail a picture that
    // has just gone up (a loaded main thread), but it never runs ahead of it.
    int samples = 0;
    int ahead = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int shown = h.shown();
            if (h.player->PlayState() == Playback::Playing && shown >= 0) {
                ++samples;
                ahead += h.player->CurrentPosition() > shown;
            }
            return h.player->PlayState() == Playback::Stopped;
        },
        kTimeoutMs));
    EXPECT_LE(ahead * 20, samples) << ahead << " of " << samples << " samples ahead of the picture";
    ASSERT_FALSE(h.positionsAtPlayChange.empty());
    EXPECT_EQ(h.playChanges.back(), (PlayChange{Playback::Playing, Playback::Stopped}));
    EXPECT_EQ(h.positionsAtPlayChange.back().first, frames - 1) << "position at the end";
    EXPECT_EQ(h.positionsAtPlayChange.back().second, frames);
    EXPECT_TRUE(h.player->AtEnd());
    EXPECT_TRUE(h.waitShown(frames - 1)) << "shown " << h.shown();

    // AutoRewind: playing again starts from the first frame.
    h.player->Play();
    EXPECT_EQ(h.player->PlayState(), Playback::Playing);
    EXPECT_LT(h.player->CurrentPosition(), frames);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            int s = h.shown();
            return s >= 0 && s < frames / 2;
        },
        kTimeoutMs));
}

TEST_P(PlayerMediaTest, PausedPositionIsTheFrameShown) {
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() >= 10; }, kTimeoutMs));
    h.player->Pause();
    EXPECT_EQ(h.player->PlayState(), Playback::Paused);
    // A frame already on its way may still be shown after the pause; the
    // position follows it. Settled: the same frame for a while.
    int last = -1;
    QElapsedTimer steady;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const int shown = h.shown();
            if (shown != last || h.player->CurrentPosition() != shown) {
                last = shown;
                steady.start();
            }
            return steady.elapsed() > 300;
        },
        kTimeoutMs))
        << "position " << h.player->CurrentPosition() << ", shown " << h.shown();
    EXPECT_EQ(h.player->CurrentPosition(), h.shown());
    EXPECT_GE(h.shown(), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, PlayerMediaTest,
    ::testing::Values(
        Clip{"h264_25.mp4", 100, 320, 240, 25},
        Clip{"h264_2997.mp4", 120, 320, 240, 30000.0 / 1001},
        Clip{"h264_60.mp4", 240, 320, 240, 60}, Clip{"h264_640x480.mp4", 100, 640, 480, 25},
        Clip{"h264_160x120.mp4", 100, 160, 120, 25}, Clip{"h264_audio.mkv", 100, 320, 240, 25},
        Clip{"vp9.webm", 100, 320, 240, 25}, Clip{"mpeg2.ts", 100, 320, 240, 25},
        Clip{"h264_gop250.ts", 100, 320, 240, 25},
        // Upright at the rotated size, or the frame numbers do not read.
        Clip{"rotated_90.mp4", 50, 240, 320, 25}, Clip{"rotated_180.mp4", 50, 240, 320, 25},
        Clip{"rotated_270.mp4", 50, 240, 320, 25},
        // Frames at varying intervals, each counted by its own time.
        Clip{"vfr_30_15.mkv", 120, 320, 240, 30, true},
        Clip{"vfr_30_15.mp4", 120, 320, 240, 30, true},
        Clip{"irregular.mp4", 100, 320, 240, 120, true},
        Clip{"dropped_120.mkv", 226, 320, 240, 120, true}, Clip{"late.mp4", 100, 320, 240, 25},
        Clip{"late.mkv", 100, 320, 240, 25}, Clip{"trimmed.mp4", 100, 320, 240, 25}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
} // namespace velarion::test
