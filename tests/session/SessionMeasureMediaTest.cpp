// The pairs' measurements as the session runs them: aligned as the windows
// stand, kept per pair of files and offset, the worst frame one call away,
// and cancelled by a cancel or another file in a window of the pair.

#include "Fixtures.h"
#include "LavfiPairMeter.h"
#include "ModuleEngine.h"
#include "SessionWindowsFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;

PairMeasurement realMeter(const PairRequest& request, const std::atomic<bool>& cancelled,
                          const MeasureProgress& progress) {
    return LavfiPairMeter().measure(request, cancelled, progress);
}

// Measures nothing until cancelled: a measurement that is under way for as
// long as a test needs.
PairMeasurement endlessMeter(const PairRequest&, const std::atomic<bool>& cancelled,
                             const MeasureProgress&) {
    while (!cancelled)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    PairMeasurement result;
    result.end = MeasureEnd::Cancelled;
    return result;
}

class SessionMeasureTest : public ::testing::Test {
protected:
    void Open(const char* left, const char* right) {
        windows.players[0]->setFileName(fixturePath(left));
        windows.players[1]->setFileName(fixturePath(right));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !session.player(0)->opening() && !session.player(1)->opening(); },
            kTimeoutMs));
        ASSERT_TRUE(session.player(0)->open() && session.player(1)->open());
    }
    bool Measured() {
        return QTest::qWaitFor([&] { return !session.measuring(1); }, kTimeoutMs) &&
               session.measurement(1) != nullptr;
    }

    MainWindowState state;
    Session session{state};
    PlayerWindows windows{session, 2, [](QWidget* parent) {
                              return new TMediaPlayer2(
                                  std::make_unique<ModuleEngine>(PlayerSettings{}), parent);
                          }};
};

TEST_F(SessionMeasureTest, MeasuresTheOverlapAsTheWindowsStandAndKeepsIt) {
    Open("metric_crf18.mp4", "metric_crf40.mp4");
    session.setMeter(realMeter);
    session.seek(0, 10);
    session.seek(1, 15);
    QSignalSpy progress(&session, &Session::measureProgress);
    QSignalSpy measured(&session, &Session::measured);
    ASSERT_EQ(session.measure(1), QString());
    EXPECT_TRUE(session.measuring(1));
    ASSERT_TRUE(Measured());
    ASSERT_EQ(measured.count(), 1);
    const PairMeasurement first = *session.measurement(1);
    EXPECT_EQ(first.end, MeasureEnd::Complete) << first.problem;
    // The whole overlap at an offset of 5, not from where the windows stand.
    ASSERT_EQ(first.frames.size(), 45u);
    EXPECT_EQ(first.frames.front().leftFrame, 0);
    EXPECT_EQ(first.frames.front().rightFrame, 5);
    EXPECT_GE(progress.count(), 1);
    EXPECT_EQ(progress.last().at(1).toLongLong(), 45);

    // The same offset elsewhere: announced at once from what was kept.
    session.seek(0, 30);
    session.seek(1, 35);
    session.setMeter(endlessMeter);
    ASSERT_EQ(session.measure(1), QString());
    EXPECT_FALSE(session.measuring(1));
    EXPECT_EQ(measured.count(), 2);
    EXPECT_EQ(session.measurement(1)->frames, first.frames);

    // The worst frame, then the next worst a second (25 frames) away.
    ASSERT_EQ(session.worst(1, 1), QString());
    std::size_t worst = 0;
    for (std::size_t i = 0; i < first.frames.size(); ++i)
        if (first.frames[i].psnrAvg < first.frames[worst].psnrAvg)
            worst = i;
    EXPECT_EQ(WholeFrame(session.player(0)->position()), first.frames[worst].leftFrame);
    EXPECT_EQ(WholeFrame(session.player(1)->position()), first.frames[worst].rightFrame);
    ASSERT_EQ(session.worst(1, 2), QString());
    EXPECT_GE(std::abs(WholeFrame(session.player(0)->position()) - first.frames[worst].leftFrame),
              25);
    EXPECT_NE(session.worst(1, 46), QString());
}

TEST_F(SessionMeasureTest, ACancelEndsItAtOnceAndItsLateResultIsLeftOut) {
    Open("metric_crf18.mp4", "metric_crf40.mp4");
    session.setMeter(realMeter);
    QSignalSpy measured(&session, &Session::measured);
    ASSERT_EQ(session.measure(1), QString());
    session.cancelMeasure(1);
    EXPECT_FALSE(session.measuring(1));
    ASSERT_EQ(measured.count(), 1);
    EXPECT_EQ(session.measurement(1)->end, MeasureEnd::Cancelled);
    QTest::qWait(1000);
    EXPECT_EQ(measured.count(), 1);
    EXPECT_EQ(session.measurement(1)->end, MeasureEnd::Cancelled);
    EXPECT_NE(session.worst(1, 1), QString());
}

TEST_F(SessionMeasureTest, AnotherFileInAWindowOfThePairCancelsIt) {
    Open("h264_25.mp4", "h264_25.mp4");
    session.setMeter(endlessMeter);
    ASSERT_EQ(session.measure(1), QString());
    windows.players[1]->setFileName(fixturePath("h264_short.mp4"));
    ASSERT_TRUE(Measured());
    EXPECT_EQ(session.measurement(1)->end, MeasureEnd::Cancelled);
    // Under way when the session goes: it ends with it.
    ASSERT_EQ(session.measure(1), QString());
    EXPECT_TRUE(session.measuring(1));
}

TEST_F(SessionMeasureTest, RefusesWhatCannotBeMeasured) {
    EXPECT_NE(session.measure(3), QString());
    EXPECT_NE(session.measure(1), QString()); // nothing open
    Open("h264_25.mp4", "h264_25.mp4");
    EXPECT_NE(session.measure(1), QString()); // no meter
    EXPECT_NE(session.worst(1, 1), QString());
    EXPECT_EQ(session.measurement(1), nullptr);
}

} // namespace
} // namespace velarion::test
