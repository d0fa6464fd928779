// Frame steps from the picture cache on real media: a step onto a cached
// frame shows it before the call returns, every cached picture shows its own
// frame and matches the engine's own picture of it, the budget holds, and a
// seek or an open leaves no picture of what went before.

#include "MpvEngine.h"
#include "PictureCache.h"
#include "PlayerHarness.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace velarion::test {
namespace {

constexpr int kGroupsFrames = 600; // h264_groups.mp4: key frames at 0, 250, 500
constexpr QSize kSmall(160, 120);

// The budget is read as each engine starts.
PlayerSettings budget(std::size_t mib) {
    PlayerSettings settings = playerSettings(std::getenv);
    settings.pictureCacheBytes = mib << 20;
    return settings;
}

const PictureCache& cacheOf(PlayerHarness& h) {
    return *dynamic_cast<MpvEngine&>(h.player->engine()).pictureCache();
}

bool cachedAll(PlayerHarness& h, int first, int last) {
    return QTest::qWaitFor(
        [&] {
            for (int f = first; f <= last; ++f)
                if (!cacheOf(h).contains(f))
                    return false;
            return true;
        },
        kTimeoutMs);
}

// Every picture in the cache shows its own frame, at the render size.
void expectCacheExact(PlayerHarness& h, QSize size) {
    const PictureCache& cache = cacheOf(h);
    for (std::int64_t frame : cache.frames()) {
        const QImage picture = cache.find(frame);
        if (picture.isNull())
            continue; // dropped meanwhile
        EXPECT_EQ(frameNumber(picture), frame);
        EXPECT_EQ(picture.size(), size);
    }
}

// Steps from 'from' by 'steps' (+1 or -1 each); each cached one shows at once.
void expectInstantSteps(PlayerHarness& h, const std::vector<int>& steps) {
    for (int step : steps) {
        const int before = static_cast<int>(h.player->CurrentPosition());
        const int target = std::clamp(before + step, 0, kGroupsFrames - 1);
        h.player->Step(step);
        EXPECT_EQ(h.player->CurrentPosition(), target);
        EXPECT_EQ(h.shown(), target) << "step to " << target;
    }
}

TEST(PlayerStepCacheTest, StepsAcrossKeyFramesAndAtBothEndsShowAtOnce) {
    PlayerHarness h(kSmall);
    ASSERT_TRUE(h.openFixture("h264_groups.mp4"));
    // Across the key frame at 250, both ways.
    h.player->setCurrentPosition(253);
    ASSERT_TRUE(h.waitShown(253));
    ASSERT_TRUE(cachedAll(h, 240, 265));
    expectInstantSteps(h, {-1, -1, -1, -1, -1, -1, -1, +1, +1, +1, +1, +1, +1, +1, +1});
    // The first frame: a step back from it stays on it.
    h.player->setCurrentPosition(3);
    ASSERT_TRUE(h.waitShown(3));
    ASSERT_TRUE(cachedAll(h, 0, 8));
    expectInstantSteps(h, {-1, -1, -1, -1, +1});
    // The last frame: a step forward from it stays on it.
    h.player->setCurrentPosition(kGroupsFrames - 3);
    ASSERT_TRUE(h.waitShown(kGroupsFrames - 3));
    ASSERT_TRUE(cachedAll(h, kGroupsFrames - 10, kGroupsFrames - 1));
    expectInstantSteps(h, {+1, +1, +1, -1, -1, -1});
    expectCacheExact(h, kSmall);
    // Play goes on from the cached frame on the screen.
    h.player->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() > kGroupsFrames - 4; }, kTimeoutMs));
}

// Right after a pause there is no time to decode: the frames the player has
// just shown, and the one after (rendered as the pause came, or about to be),
// are cached by the time Pause returns, each under its own number, far from a
// key frame (250), and the steps onto them either way show at once. Pauses
// at a render size that takes time to render, so that some come while the
// next frame is still rendering.
TEST(PlayerStepCacheTest, StepsRightAfterAPauseShowTheFramesJustPlayedAndTheNext) {
    const QSize size(640, 480);
    PlayerHarness h(size);
    ASSERT_TRUE(h.openFixture("h264_groups.mp4"));
    for (int start : {300, 340, 380, 420, 460}) {
        SCOPED_TRACE(start);
        h.player->setCurrentPosition(start);
        ASSERT_TRUE(h.waitShown(start));
        h.player->Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.shown() >= start + 20; }, kTimeoutMs));
        h.player->Pause();
        const auto paused = static_cast<int>(h.player->PositionFrame());
        for (int frame = paused - 3; frame <= paused + 1; ++frame)
            EXPECT_TRUE(cacheOf(h).contains(frame))
                << "frame " << frame << " after a pause on " << paused;
        expectInstantSteps(h, {+1, -1, -1, -1, -1, +1});
        expectCacheExact(h, size);
    }
}

// After a seek the next key may go either way: the frames on both sides of
// the new position come first, in one decode from the key frame (250), before
// any further out; the steps onto them show at once.
TEST(PlayerStepCacheTest, AfterASeekTheNearestFramesOfBothSidesComeFirst) {
    PlayerHarness h(kSmall, budget(8)); // 109 pictures: a window of 426..534 at 480
    ASSERT_TRUE(h.openFixture("h264_groups.mp4"));
    h.player->setCurrentPosition(480);
    const PictureCache& cache = cacheOf(h);
    auto neighbours = [&] { return cache.contains(479) && cache.contains(481); };
    auto furtherOut = [&] {
        const std::vector<std::int64_t> frames = cache.frames();
        return std::any_of(frames.begin(), frames.end(),
                           [](std::int64_t f) { return std::abs(f - 480) > 4; });
    };
    QElapsedTimer watch;
    watch.start();
    while (!neighbours()) {
        ASSERT_FALSE(furtherOut()) << "a frame further out came before both neighbours";
        ASSERT_LT(watch.elapsed(), kTimeoutMs);
        QTest::qWait(1);
    }
    ASSERT_TRUE(h.waitShown(480));
    expectInstantSteps(h, {-1, +1, +1});
    expectCacheExact(h, kSmall);
}

TEST(PlayerStepCacheTest, CachedPicturesMatchTheEnginesOwn) {
    PlayerHarness cached(kSmall);
    ASSERT_TRUE(cached.openFixture("h264_groups.mp4"));
    cached.player->setCurrentPosition(260);
    ASSERT_TRUE(cachedAll(cached, 245, 270));
    PlayerHarness plain(kSmall, budget(0));
    ASSERT_TRUE(plain.openFixture("h264_groups.mp4"));
    int largest = 0;
    for (int frame : {245, 249, 250, 251, 262, 270}) {
        plain.player->setCurrentPosition(frame);
        ASSERT_TRUE(plain.waitShown(frame));
        const QImage own = plain.player->lastFrame();
        const QImage copy = cacheOf(cached).find(frame);
        ASSERT_EQ(own.size(), copy.size());
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                const QRgb a = own.pixel(x, y), b = copy.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            }
    }
    RecordProperty("largest_channel_difference", largest);
    std::printf("largest per-channel difference: %d\n", largest);
    EXPECT_LE(largest, 1);
}

TEST(PlayerStepCacheTest, RotatedClipsAreCachedUpright) {
    for (const char* clip : {"rotated_90.mp4", "rotated_180.mp4", "rotated_270.mp4"}) {
        SCOPED_TRACE(clip);
        const QSize portrait(120, 160);
        PlayerHarness h(portrait);
        ASSERT_TRUE(h.openFixture(clip));
        h.player->setCurrentPosition(20);
        ASSERT_TRUE(h.waitShown(20));
        ASSERT_TRUE(cachedAll(h, 15, 30));
        expectCacheExact(h, portrait);
    }
}

TEST(PlayerStepCacheTest, ResizeDropsTheCacheAndStepsStayExact) {
    PlayerHarness h(kSmall);
    ASSERT_TRUE(h.openFixture("h264_groups.mp4"));
    h.player->setCurrentPosition(120);
    ASSERT_TRUE(cachedAll(h, 110, 130));
    const QSize larger(240, 180);
    h.player->resize(larger);
    EXPECT_EQ(cacheOf(h).size(), larger);
    for (std::int64_t frame : cacheOf(h).frames())
        EXPECT_EQ(cacheOf(h).find(frame).size(), larger) << frame;
    ASSERT_TRUE(cachedAll(h, 110, 130));
    expectInstantSteps(h, {-1, -1, +1, +1, +1});
    expectCacheExact(h, larger);
}

TEST(PlayerStepCacheTest, SmallBudgetKeepsTheFramesNearestThePosition) {
    PlayerHarness h(kSmall, budget(1)); // 13 pictures of 160x120
    ASSERT_TRUE(h.openFixture("h264_groups.mp4"));
    const PictureCache& cache = cacheOf(h);
    ASSERT_EQ(cache.capacity(), 13);
    h.player->setCurrentPosition(300);
    ASSERT_TRUE(cachedAll(h, 294, 306));
    EXPECT_EQ(cache.frames().size(), 13u);
    EXPECT_LE(cache.bytes(), 1u << 20);
    // Stepping back, the window leans back and still holds no more.
    expectInstantSteps(h, {-1, -1, -1});
    ASSERT_TRUE(cachedAll(h, 297 - 10, 297));
    EXPECT_LE(cache.frames().size(), 13u);
    for (std::int64_t frame : cache.frames())
        EXPECT_LE(std::abs(frame - 297), 12);
    expectCacheExact(h, kSmall);
}

// The cache is polled while the decoder works: after the second seek no
// picture of the first position may come in, after the open none of the
// first file (its grey differs from the tone clip's colour).
TEST(PlayerStepCacheTest, SeekAndOpenCancelTheWorkAtOnce) {
    PlayerHarness h(kSmall, budget(2)); // 27 pictures
    ASSERT_TRUE(h.openFixture("h264_groups.mp4"));
    h.player->setCurrentPosition(100);
    QTest::qWait(30); // the decoder is under way for 100
    h.player->setCurrentPosition(450);
    auto onlyNear = [&](int position) {
        for (std::int64_t frame : cacheOf(h).frames())
            if (std::abs(frame - position) > 27)
                return false;
        return true;
    };
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < 1500) {
        ASSERT_TRUE(onlyNear(450));
        QTest::qWait(2);
    }
    ASSERT_TRUE(cachedAll(h, 440, 460));
    // Seeks that overtake the decoder's own leave every picture on its frame.
    for (int target : {30, 520, 260, 590, 5, 300}) {
        h.player->setCurrentPosition(target);
        QTest::qWait(25);
    }
    ASSERT_TRUE(cachedAll(h, 290, 310));
    expectCacheExact(h, kSmall);

    h.player->setCurrentPosition(200);
    QTest::qWait(20);
    h.player->setFileName(fixturePath("tone_440.mp4"));
    EXPECT_TRUE(cacheOf(h).frames().empty());
    // Below the frame number, the tone clip shows 0x806040.
    auto toneOnly = [&] {
        for (std::int64_t frame : cacheOf(h).frames()) {
            const QImage picture = cacheOf(h).find(frame);
            if (picture.isNull())
                continue;
            const QColor below = picture.pixelColor(80, 100);
            if (std::abs(below.red() - 0x80) > 8 || std::abs(below.green() - 0x60) > 8 ||
                std::abs(below.blue() - 0x40) > 8)
                return false;
        }
        return true;
    };
    watch.restart();
    while (h.player->OpenState() != kOpenStateOpen || watch.elapsed() < 1000) {
        ASSERT_TRUE(toneOnly());
        ASSERT_LT(watch.elapsed(), kTimeoutMs);
        QTest::qWait(2);
    }
    h.player->setCurrentPosition(150);
    ASSERT_TRUE(cachedAll(h, 140, 160));
    EXPECT_TRUE(toneOnly());
    expectCacheExact(h, kSmall);
}

} // namespace
} // namespace velarion::test
