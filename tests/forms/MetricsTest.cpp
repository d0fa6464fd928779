// The pairs' measurements through the form on fake players and a fake
// meter: the items and the key that start and cancel them, what the status
// bar says of each outcome, the graph under the seek bar, its click, the
// worst-frame key and the export.

#include "MainFixture.h"
#include "MetricsExport.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <thread>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 5000;

// 90 frames of the overlap at 40 dB but for the ones named.
PairMeasurement Frames(const PairRequest& request, std::map<int, double> low = {}) {
    PairMeasurement done;
    done.end = MeasureEnd::Complete;
    for (std::int64_t i = 0; i < 90; ++i) {
        const double psnr = low.count(static_cast<int>(i)) ? low[static_cast<int>(i)] : 40.0;
        done.frames.push_back(
            {request.leftFirst + i, request.rightFirst + i, psnr, 41, 42, psnr, 0.95, 0.9});
    }
    return done;
}

class MetricsTest : public MainWindowTest {
protected:
    std::unique_ptr<TfrmMain> OpenPair() {
        auto form = MakeForm();
        OpenIn(*form, 0, AddMedium("a.mp4", {.frames = 100, .width = 320, .height = 240}));
        OpenIn(*form, 1, AddMedium("b.mp4", {.frames = 100, .width = 320, .height = 240}));
        form->session().stop(kAllWindows);
        return form;
    }
    static void WaitMeasured(TfrmMain& f) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.session().measuring(1); }, kTimeoutMs));
    }
    static QString Status(const TfrmMain& f) { return f.sbStatusBar->currentMessage(); }
};

// Either the menu item or the key M starts a measurement, shows its progress
// and, chosen again while it runs, cancels it.
TEST_F(MetricsTest, TheSameItemOrKeyCancelsTheMeasurementUnderWay) {
    auto form = OpenPair();
    TfrmMain& f = *form;
    f.session().setMeter([](const PairRequest&, const std::atomic<bool>& cancelled,
                            const MeasureProgress& progress) {
        progress(5, 90);
        while (!cancelled)
            std::this_thread::yield();
        PairMeasurement stopped;
        stopped.end = MeasureEnd::Cancelled;
        return stopped;
    });
    const std::pair<const char*, std::function<void()>> inputs[] = {
        {"menu", [&f] { f.MeasureItems[0]->trigger(); }}, {"key", [&f] {
                                                               uint16_t key = 'M';
                                                               f.FormKeyUp(&f, key, 0);
                                                           }}};
    for (const auto& [name, choose] : inputs) {
        SCOPED_TRACE(name);
        f.MetricsRedraw();
        EXPECT_EQ(f.MeasureItems[0]->text(), QStringLiteral("ウインドウ1-2 を計測(&1)"));
        choose();
        ASSERT_TRUE(f.session().measuring(1));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Status(f) == QStringLiteral("ウインドウ1-2: 計測中 5/90"); }, kTimeoutMs))
            << Status(f).toStdString();
        f.MetricsRedraw();
        EXPECT_EQ(f.MeasureItems[0]->text(), QStringLiteral("ウインドウ1-2 の計測を中止(&1)"));
        choose();
        EXPECT_FALSE(f.session().measuring(1));
        EXPECT_EQ(Status(f), QStringLiteral("ウインドウ1-2: 計測を中止しました"));
        EXPECT_FALSE(f.pnlMetricsGraph->isVisible());
    }
}

// The status bar gives the mean and the lowest, says where the right was
// scaled or where the measurement stopped, or why there is none; the graph
// is there while the pair has frames, and the windows make room for it.
TEST_F(MetricsTest, TheStatusBarAndTheGraphShowWhatCameOfAMeasurement) {
    struct Case {
        const char* name;
        MeasureEnd end;
        bool scaled;
        const char* problem;
        bool withFrames;
        const char* status;
    };
    const Case cases[] = {
        {"complete", MeasureEnd::Complete, false, "", true,
         "ウインドウ1-2: PSNR 平均 36.78 dB 最小 20.00 dB (フレーム 40), SSIM 平均 0.900000 "
         "最小 0.900000"},
        {"scaled", MeasureEnd::Complete, true, "", true,
         "ウインドウ1-2: PSNR 平均 36.78 dB 最小 20.00 dB (フレーム 40), SSIM 平均 0.900000 "
         "最小 0.900000 右側を拡大縮小して比較"},
        {"cut short", MeasureEnd::CutShort, false, "b.mp4 is damaged", true,
         "ウインドウ1-2: PSNR 平均 36.78 dB 最小 20.00 dB (フレーム 40), SSIM 平均 0.900000 "
         "最小 0.900000 (途中まで: b.mp4 is damaged)"},
        {"failed", MeasureEnd::Failed, false, "the windows do not overlap", false,
         "ウインドウ1-2: 計測できません: the windows do not overlap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = OpenPair();
        TfrmMain& f = *form;
        f.show();
        f.WindowRedraw();
        const int windowTop = f.MediaPlayer0->y();
        const int height = f.height();
        f.session().setMeter([&c](const PairRequest& request, const std::atomic<bool>&,
                                  const MeasureProgress&) {
            PairMeasurement done = c.withFrames ? Frames(request, {{40, 20.0}}) : PairMeasurement{};
            done.end = c.end;
            done.scaled = c.scaled;
            done.problem = c.problem;
            return done;
        });
        f.MeasureItems[0]->trigger();
        WaitMeasured(f);
        EXPECT_EQ(Status(f), QString::fromUtf8(c.status));
        EXPECT_EQ(f.pnlMetricsGraph->isVisible(), c.withFrames);
        const int room = c.withFrames ? kMetricsGraphHeight : 0;
        EXPECT_EQ(f.MediaPlayer0->y(), windowTop + room);
        EXPECT_EQ(f.height(), height + room);
        if (!c.withFrames)
            continue;
        EXPECT_GE(f.pnlMetricsGraph->y(), f.tbSeekBar->geometry().bottom());
        EXPECT_LT(f.pnlMetricsGraph->geometry().bottom(), f.MediaPlayer0->y());
        EXPECT_EQ(f.pnlMetricsGraph->width(), f.tbSeekBar->width());

        // Hidden from its item, the windows go back up.
        f.mnuOptionMetricsGraph->trigger();
        EXPECT_FALSE(f.pnlMetricsGraph->isVisible());
        EXPECT_EQ(f.MediaPlayer0->y(), windowTop);
        EXPECT_EQ(f.height(), height);
        f.mnuOptionMetricsGraph->trigger();
        EXPECT_TRUE(f.pnlMetricsGraph->isVisible());
        // Full screen with the tool bar: the graph still takes its height.
        f.FullScreenItems[3]->setEnabled(true);
        f.mnuControlFullScreenClick(kScreenTile, kNoWindow);
        ASSERT_EQ(f.ScreenMode, kScreenTile);
        EXPECT_TRUE(f.pnlMetricsGraph->isVisible());
        EXPECT_EQ(f.WndRect[0].Top, kVideoTop + kMetricsGraphHeight);
        // Without it neither the seek bar nor the graph is there.
        f.mnuControlFullScreenClick(kScreenTileNoToolBar, kNoWindow);
        EXPECT_FALSE(f.pnlMetricsGraph->isVisible());
        EXPECT_EQ(f.WndRect[0].Top, 0);
    }
}

// Hovering the graph shows the frames and their values (∞ for identical
// ones); a click on it moves both windows of the pair there, the right to
// its aligned frame; the worst-frame key goes to the worst frame, then to the
// next worst at least a second (25 frames) away, and starts again at the
// worst after a new measurement.
TEST_F(MetricsTest, TheGraphsClickAndTheWorstKeyMoveBothWindowsToTheFrameNamed) {
    auto form = OpenPair();
    TfrmMain& f = *form;
    f.show();
    f.session().setMeter(
        [](const PairRequest& request, const std::atomic<bool>&, const MeasureProgress&) {
            // Frames 59 to 61 of the left are identical to the right's.
            constexpr double inf = std::numeric_limits<double>::infinity();
            return Frames(request,
                          {{40, 20.0}, {42, 21.0}, {80, 25.0}, {59, inf}, {60, inf}, {61, inf}});
        });
    // The right stands 5 frames ahead of the left.
    f.session().seek(0, 10);
    f.session().seek(1, 15);
    f.MeasureItems[0]->trigger();
    WaitMeasured(f);
    MetricsGraph& graph = *f.pnlMetricsGraph;
    ASSERT_TRUE(graph.isVisible());

    const int x = graph.width() / 2;
    const std::int64_t frame = graph.frameAt(x);
    ASSERT_NEAR(frame, 50, 1);
    QTest::mouseClick(&graph, Qt::LeftButton, {}, QPoint(x, graph.height() / 2));
    EXPECT_EQ(f.Players[0]->CurrentPosition(), frame);
    EXPECT_EQ(f.Players[1]->CurrentPosition(), frame + 5);

    // Hovering names the frame of each window and its values.
    const QPoint identical(static_cast<int>(60 * (graph.width() - 1) / f.tbSeekBar->maximum()),
                           graph.height() / 2);
    QHelpEvent hover(QEvent::ToolTip, identical, graph.mapToGlobal(identical));
    QApplication::sendEvent(&graph, &hover);
    const QString tip = QToolTip::text();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral(R"(^ウインドウ1-2 フレーム (59|60|61) / (64|65|66): )"
                           R"(PSNR ∞ dB \(Y ∞ U 41.00 V 42.00\) SSIM 0.900000 \(Y 0.950000\)$)"))
            .match(tip)
            .hasMatch())
        << tip.toStdString();

    const auto worstKey = [&f] {
        uint16_t key = 'W';
        f.FormKeyUp(&f, key, 0);
        return std::pair{f.Players[0]->CurrentPosition(), f.Players[1]->CurrentPosition()};
    };
    EXPECT_EQ(worstKey(), std::pair(40.0, 45.0));
    EXPECT_EQ(worstKey(), std::pair(80.0, 85.0)) << "frame 42 is within a second of 40";
    f.MeasureItems[0]->trigger();
    WaitMeasured(f);
    EXPECT_EQ(worstKey(), std::pair(40.0, 45.0));
}

// Shift+M measures windows 3-4, whose curve goes when they do.
TEST_F(MetricsTest, ThePairOfTheLowerWindowsIsMeasuredByItsKeyAndLeavesWithThem) {
    auto form = OpenPair();
    TfrmMain& f = *form;
    f.show();
    f.session().setMeter([](const PairRequest& request, const std::atomic<bool>&,
                            const MeasureProgress&) { return Frames(request); });
    ASSERT_EQ(f.session().setMode(4), "");
    OpenIn(f, 2, AddMedium("c.mp4", {.frames = 100, .width = 320, .height = 240}));
    OpenIn(f, 3, AddMedium("d.mp4", {.frames = 100, .width = 320, .height = 240}));
    const int upperTop = f.MediaPlayer0->y();
    uint16_t key = 'M';
    f.FormKeyUp(&f, key, kShift);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.session().measuring(2); }, kTimeoutMs));
    EXPECT_TRUE(Status(f).startsWith(QStringLiteral("ウインドウ3-4: PSNR 平均 40.00 dB")))
        << Status(f).toStdString();
    EXPECT_EQ(f.session().measurement(1), nullptr);
    EXPECT_TRUE(f.pnlMetricsGraph->isVisible());
    EXPECT_EQ(f.MediaPlayer0->y(), upperTop + kMetricsGraphHeight);

    ASSERT_EQ(f.session().setMode(2), "");
    EXPECT_FALSE(f.pnlMetricsGraph->isVisible());
    EXPECT_EQ(f.MediaPlayer0->y(), upperTop);
}

// The export writes the file the dialog names, CSV or JSON by its
// extension; a file that cannot be written says why, and a cancelled dialog
// writes nothing.
TEST_F(MetricsTest, TheExportWritesTheFileTheDialogNames) {
    auto form = OpenPair();
    TfrmMain& f = *form;
    PairMeasurement expected;
    f.session().setMeter(
        [&expected](const PairRequest& request, const std::atomic<bool>&, const MeasureProgress&) {
            expected = Frames(request, {{3, std::numeric_limits<double>::infinity()}});
            return expected;
        });
    f.MetricsRedraw();
    EXPECT_FALSE(f.MetricsExportItems[0]->isEnabled()) << "nothing measured yet";
    f.MeasureItems[0]->trigger();
    WaitMeasured(f);
    f.MetricsRedraw();
    ASSERT_TRUE(f.MetricsExportItems[0]->isEnabled());

    for (const char* name : {"pair.csv", "pair.json"}) {
        SCOPED_TRACE(name);
        const std::string path = TempPath(name);
        f.MetricsSaveDialog = [path](QWidget*) { return path; };
        f.MetricsExportItems[0]->trigger();
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(),
                  metricsText(expected.frames, metricsFormatOf(path)));
        EXPECT_EQ(Status(f),
                  QStringLiteral("計測結果を %1 に保存しました").arg(QString::fromStdString(path)));
    }
    EXPECT_TRUE(errors_.empty());

    f.MetricsSaveDialog = [this](QWidget*) { return TempPath("missing/pair.csv"); };
    f.MetricsExportItems[0]->trigger();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(
        QString::fromStdString(errors_[0]).startsWith(QStringLiteral("計測結果を保存できません: ")))
        << errors_[0];
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TempPath("missing/pair.csv"))));

    f.MetricsSaveDialog = [](QWidget*) { return std::string(); };
    f.MetricsExportItems[0]->trigger();
    EXPECT_EQ(errors_.size(), 1u);
}

} // namespace
} // namespace velarion::test
