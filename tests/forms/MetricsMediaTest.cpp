// Measuring a pair of real clips through the menu, on real players and the
// engine module's meter: the status bar's summary, the graph under the seek
// bar, and the graph's click and the worst-frame key on the real windows.

#include "MetricsSummary.h"
#include "OpenFixture.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace velarion::test {
namespace {

// Measures two pairs of real clips from the menu and follows the result to the status bar, the
// graph and the players. Each case opens both clips, moves the right one ahead, measures, and then
// uses the finished frames as the reference for where a graph click and the W key must lead. Seeks
// and measurements finish later on real players, so these steps wait with this limit before their
// results are read.
constexpr int kTimeoutMs = 60000;

TEST(MetricsMediaTest, AMeasuredPairShowsItsSummaryAndItsGraphAndMovesToItsFrames) {
    struct Case {
        const char* left;
        const char* right;
        // Left frame n is compared with right frame n + rightAhead, so a larger lead shortens the
        // overlap that frames counts.
        int rightAhead; // frames
        std::size_t frames;
        const char* after; // what the summary ends with
    };
    const Case cases[] = {
        {"metric_crf18.mp4", "metric_crf40.mp4", 5, 45, ""},
        {"metric_720p.mp4", "metric_1080p.mp4", 0, 10, " 右側を拡大縮小して比較"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        TfrmMain form;
        form.show();
        OpenFixture(form, 0, c.left);
        OpenFixture(form, 1, c.right);
        form.WindowRedraw();
        form.session().seek(1, c.rightAhead);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form.Players[1]->CurrentPosition() == c.rightAhead; }, kTimeoutMs));
        const int windowTop = form.MediaPlayer0->y();

        // Brings the menu items up to date first, since triggering a disabled action does nothing.
        form.MetricsRedraw();
        ASSERT_TRUE(form.MeasureItems[0]->isEnabled());
        form.MeasureItems[0]->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.session().measuring(1); }, kTimeoutMs));
        const PairMeasurement& done = *form.session().measurement(1);
        // Checked before the frames are touched: a failed measurement may have none, and front()
        // needs at least one.
        ASSERT_EQ(done.end, MeasureEnd::Complete) << done.problem;
        ASSERT_EQ(done.frames.size(), c.frames);
        EXPECT_EQ(done.frames.front().rightFrame, c.rightAhead);
        const QString status = form.sbStatusBar->currentMessage();
        // Anchored at both ends, so the first case also proves that no scaling note follows the
        // SSIM values.
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^ウインドウ1-2: PSNR 平均 \d+\.\d\d dB )"
                                                      R"(最小 \d+\.\d\d dB \(フレーム \d+\), )"
                                                      R"(SSIM 平均 [01]\.\d{6} 最小 [01]\.\d{6})") +
                                       QString::fromUtf8(c.after) + QLatin1Char('$'))
                        .match(status)
                        .hasMatch())
            << status.toStdString();
        ASSERT_TRUE(form.pnlMetricsGraph->isVisible());
        EXPECT_EQ(form.MediaPlayer0->y(), windowTop + kMetricsGraphHeight);

        // Near the graph's right end: the last frames of the overlap.
        MetricsGraph& graph = *form.pnlMetricsGraph;
        const int x = graph.width() * 3 / 4;
        const std::int64_t frame = graph.frameAt(x);
        QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(x, graph.height() / 2));
        // The click may fall beyond the last measured frame, and then the last one counts. With 45
        // frames from left frame 0, a click on 47 goes to 44 on the left and 49 on the right.
        const std::int64_t left = std::min<std::int64_t>(frame, done.frames.back().leftFrame);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return form.Players[0]->CurrentPosition() == left &&
                       form.Players[1]->CurrentPosition() == left + c.rightAhead;
            },
            kTimeoutMs))
            << form.Players[0]->CurrentPosition() << " " << form.Players[1]->CurrentPosition();

        uint16_t key = 'W';
        form.FormKeyUp(&form, key, 0);
        // Worked out from the same frames, so the expected worst frame follows the clips' content
        // instead of a fixed number.
        const MetricsSummary summary = summarize(done.frames);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return form.Players[0]->CurrentPosition() == summary.minPsnrFrame; },
            kTimeoutMs));
        EXPECT_EQ(form.Players[1]->CurrentPosition(), summary.minPsnrFrame + c.rightAhead);
        form.close();
    }
}

} // namespace
} // namespace velarion::test
