// The frame sampler on its own thread, against the main thread's reads and
// writes; this target also runs under ThreadSanitizer (tools/test.sh).

#include "PlaybackFixture.h"
#include "SamplerThread.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace velarion::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWaitMs = 30000;

TEST(SamplerThreadTest, TicksNeverBeforeTheirSlotAndNotAfterItIsGone) {
    std::mutex mutex;
    std::vector<Clock::time_point> ticks;
    const Clock::time_point start = Clock::now();
    {
        SamplerThread sampler(milliseconds(10), [&] {
            std::lock_guard lock(mutex);
            ticks.push_back(Clock::now());
        });
        EXPECT_NE(sampler.Id(), 0u);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                return ticks.size() >= 20;
            },
            kWaitMs));
    }
    std::lock_guard lock(mutex);
    const size_t count = ticks.size();
    // On a fixed schedule the k-th tick (from 1) is due k periods after the start
    // at the earliest, whatever the delays of the ticks before it.
    for (size_t k = 0; k < count; ++k) {
        EXPECT_GE(ticks[k] - start, milliseconds(10) * static_cast<int>(k + 1)) << "tick " << k;
    }
    mutex.unlock();
    std::this_thread::sleep_for(milliseconds(50));
    mutex.lock();
    EXPECT_EQ(ticks.size(), count) << "a tick after the sampler was destroyed";
}

TEST(SamplerThreadTest, EachSamplerHasItsOwnId) {
    SamplerThread a(milliseconds(10), [] {});
    SamplerThread b(milliseconds(10), [] {});
    EXPECT_NE(a.Id(), 0u);
    EXPECT_NE(b.Id(), 0u);
    EXPECT_NE(a.Id(), b.Id());
}

// The main thread plays, seeks, reopens and displays while the sampler thread
// samples the same players.
TEST_F(PlaybackTest, SamplerRunsBesideTheMainThreadAndStopsWithItsRing) {
    AddLowerPlayers();
    for (int w = 0; w < 4; ++w) {
        Open(w, 100000);
        f.Players[w]->Play();
    }
    Engine(0).advance(42);
    f.mnuControlfpsViewClick(f.mnuControlfpsView);
    ASSERT_NE(f.SampleTimer(), 0u);

    // A window that stays on one frame has a rate of 0 once the ring is full of it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            f.tmrTimerTimer(f.tmrTimer);
            return f.FrameSamples.SampleIndex() != 0 && f.FrameSamples.RateDifference(0) == 0 &&
                   f.FrameSamples.Slot(0, 1) == 42;
        },
        kWaitMs));
    EXPECT_EQ(f.FrameRateLabels[0]->text(), "0");

    for (int round = 0; round < 200; ++round) {
        for (int w = 0; w < 4; ++w) {
            Engine(w).advance(1 + w);
        }
        if (round % 50 == 0) {
            f.Players[3]->setFileName(
                AddMedium("again" + std::to_string(round) + ".mp4", {100000, 320, 240}));
            f.Players[3]->Play();
        }
        f.tbSeekBar->SetPosition(round);
        f.tmrTimerTimer(f.tmrTimer);
        QTest::qWait(1);
    }

    f.mnuControlfpsViewClick(f.mnuControlfpsView);
    EXPECT_EQ(f.SampleTimer(), 0u);
    const uint8_t index = f.FrameSamples.SampleIndex();
    const int32_t newest = f.FrameSamples.Slot(1, index == 1 ? 100 : index - 1);
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 100);
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(f.FrameSamples.SampleIndex(), index) << "stopping keeps the ring as it is";
    EXPECT_EQ(f.FrameSamples.Slot(1, index == 1 ? 100 : index - 1), newest);
}

TEST_F(PlaybackTest, ClosingStopsTheSamplerBeforeThePlayersGo) {
    AddLowerPlayers();
    Open(2, 1000);
    f.Players[2]->Play();
    f.StartSampler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.FrameSamples.SampleIndex() != 0; }, kWaitMs));
    f.close();
    EXPECT_EQ(f.SampleTimer(), 0u);
    EXPECT_EQ(f.Players[2], nullptr);
}

} // namespace
} // namespace velarion::test
