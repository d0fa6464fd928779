// The compare views on real players decoding real media, read back from the
// pixels that reached the window: the right window of a pair shows the
// difference, the split or the flicker of its picture and the left one's, and
// follows every step and play of either on the same paint.

#include "FrameNumber.h"
#include "OpenFixture.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;

int Brightest(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            most = std::max({most, qRed(p), qGreen(p), qBlue(p)});
        }
    return most;
}

// What the window put on the screen, in one grab.
QImage WindowOnScreen(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The part of a grab of its window where this widget is.
QImage AreaOf(const QImage& window, const QWidget& widget) {
    const qreal scale = window.devicePixelRatio();
    const QRect area(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    return window.copy(QRect(area.topLeft() * scale, area.size() * scale));
}

// Hands each paint of the window on as it went to the screen, grabbed once
// the whole window has been painted.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget& window, std::function<void(const QImage&)> painted)
        : window_(window), painted_(std::move(painted)) {
        window_.installEventFilter(this);
    }
    ~PaintWatch() override { window_.removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_ || event->type() != QEvent::UpdateRequest)
            return false;
        // The paint itself, then what it left on the screen.
        static_cast<QObject&>(window_).event(event);
        painted_(WindowOnScreen(window_));
        return true;
    }

private:
    QWidget& window_;
    std::function<void(const QImage&)> painted_;
};

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~PaintCount() override { widget_.removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &widget_ && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QWidget& widget_;
};

class CompareMediaTest : public ::testing::Test {
protected:
    CompareMediaTest() { form.show(); }
    ~CompareMediaTest() override { form.close(); }

    // Both windows on the clip whose frames show their numbers, at these frames.
    void OpenAt(int left, int right) {
        OpenFixture(form, 0, "h264_25.mp4");
        OpenFixture(form, 1, "h264_25.mp4");
        form.WindowRedraw();
        SeekFixture(form, 0, left);
        SeekFixture(form, 1, right);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return RenderedAtWindowSize(0) && RenderedAtWindowSize(1); }, kTimeoutMs));
    }
    bool RenderedAtWindowSize(int w) const {
        return form.Players[w]->lastFrame().size() == form.Players[w]->size();
    }
    std::string Set(int pair, CompareView view, int gain, double split) {
        return form.session().setView(pair, view, gain, split).toStdString();
    }
    void Target(TSpeedButton* button) { button->click(); }

    // What the window last painted of player w, as it went to the screen.
    QImage OnScreen(int w) { return AreaOf(WindowOnScreen(form), *form.Players[w]); }
    int ShownOnScreen(int w) { return frameNumber(OnScreen(w)); }
    // Waits until the right window shows this number on screen.
    bool RightShows(int number) {
        return QTest::qWaitFor([&] { return ShownOnScreen(1) == number; }, kTimeoutMs);
    }

    TfrmMain form;
};

TEST_F(CompareMediaTest, DifferenceIsBlackForTheSameFrameAndShowsWhereFramesDiffer) {
    OpenAt(0, 0);
    // By the keys: V twice (split, then difference), G three times (gain 8).
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (Qt::Key key : {Qt::Key_V, Qt::Key_V, Qt::Key_G, Qt::Key_G, Qt::Key_G}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &form, key);
    }
    ASSERT_EQ(form.session().pairView(1).View, CompareView::Difference);
    EXPECT_EQ(form.session().pairView(1).Gain, 8);
    EXPECT_TRUE(form.sbStatusBar->currentMessage().contains("差分表示 (差分の倍率 8倍)"))
        << form.sbStatusBar->currentMessage().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Brightest(OnScreen(1)) == 0; }, kTimeoutMs))
        << "brightest " << Brightest(OnScreen(1));
    EXPECT_EQ(ShownOnScreen(0), 0) << "the left window keeps its own picture";

    // Window 2 one frame on: block 0 differs, the grey around it does not.
    Target(form.btnSel2);
    form.mnuControlNextClick(form.btnNextFrame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Brightest(OnScreen(1)) > 128; }, kTimeoutMs));
    const QImage shown = OnScreen(1);
    const int blockWidth = shown.width() / 12;
    EXPECT_GT(qGray(shown.pixel(blockWidth / 2, shown.height() / 8)), 128);
    EXPECT_EQ(qGray(shown.pixel(blockWidth * 3 / 2, shown.height() / 8)), 0);
    EXPECT_EQ(qGray(shown.pixel(shown.width() / 2, shown.height() * 5 / 8)), 0);
}

TEST_F(CompareMediaTest, SplitShowsTheLeftFrameLeftOfTheLineWhereTheMouseLetItGo) {
    // 5 = 0b0000101 and 90 = 0b1011010: each block left of the line shows a
    // bit of 5, each right of it a bit of 90.
    OpenAt(5, 90);
    const auto expected = [](int blocks) {
        return (5 & ((1 << blocks) - 1)) | (90 >> blocks << blocks);
    };
    // From the context menu of window 1, at the line's first place, the middle.
    form.PopupCompareRedraw(0);
    form.pmnuCompare->menu()->actions()[1]->trigger();
    ASSERT_EQ(form.session().pairView(1).View, CompareView::Split);
    EXPECT_TRUE(RightShows(expected(6))) << ShownOnScreen(1);
    form.CompareViewRedraw();
    EXPECT_TRUE(form.CompareViewItems[0][1]->isChecked());

    TMediaPlayer2* right = form.Players[1];
    const int w = right->width();
    const int h = right->height();
    QTest::mousePress(right, Qt::LeftButton, {}, QPoint(w * 3 / 4, h / 2));
    QTest::mouseMove(right, QPoint(w / 8, h / 2));
    QTest::mouseRelease(right, Qt::LeftButton, {}, QPoint(w / 4, h / 2));
    EXPECT_TRUE(RightShows(expected(3))) << ShownOnScreen(1);
    EXPECT_DOUBLE_EQ(form.session().pairView(1).Split, 0.25);

    // Moves without the button held leave the line where it is, and the pair
    // keeps it through another view.
    QTest::mouseMove(right, QPoint(w / 2, h / 2));
    form.CompareViewItems[0][2]->trigger();
    ASSERT_EQ(form.session().pairView(1).View, CompareView::Difference);
    form.CompareViewItems[0][1]->trigger();
    EXPECT_TRUE(RightShows(expected(3))) << ShownOnScreen(1);
    EXPECT_EQ(ShownOnScreen(0), 5);
}

TEST_F(CompareMediaTest, FlickerShowsThePicturesInTurn) {
    OpenAt(3, 60);
    ASSERT_EQ(Set(1, CompareView::Flicker, 0, -1), "");
    std::vector<int> seen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const int now = ShownOnScreen(1);
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
            return seen.size() >= 4;
        },
        kTimeoutMs));
    for (std::size_t k = 1; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(seen[k] == 3 || seen[k] == 60) << seen[k];
    }
    ASSERT_EQ(Set(1, CompareView::Normal, 0, -1), "");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QTest::qWait(600); // more than one turn
            return ShownOnScreen(1) == 60;
        },
        kTimeoutMs));
}

TEST_F(CompareMediaTest, ViewFollowsStepsAndPlayOfBothWindows) {
    OpenAt(5, 90);
    ASSERT_EQ(Set(1, CompareView::Split, 0, 0.5), "");
    const auto expected = [](int left, int right) { return (left & 0x3F) | (right & ~0x3F); };
    ASSERT_TRUE(RightShows(expected(5, 90)));

    // Every paint of the window, as the numbers on the left window and on
    // the view: left of the line the view shows the left window's frame of
    // that same paint.
    std::vector<std::pair<int, int>> painted;
    const PaintWatch watch(form, [&](const QImage& window) {
        painted.emplace_back(frameNumber(AreaOf(window, *form.Players[0])),
                             frameNumber(AreaOf(window, *form.Players[1])));
    });
    const auto step = [&](TSpeedButton* target, bool forward) {
        const int left = frameNumber(form.Players[0]->lastFrame()) + (forward ? 1 : -1);
        Target(target);
        if (forward)
            form.mnuControlNextClick(form.btnNextFrame);
        else
            form.mnuControlBeforeClick(form.btnBeforeFrame);
        return QTest::qWaitFor([&] { return !painted.empty() && painted.back().first == left; },
                               kTimeoutMs);
    };
    // Both windows, then the left alone, a few times: a fault of one step in
    // several shows.
    for (TSpeedButton* target :
         {form.btnSelAll, form.btnSelAll, form.btnSel1, form.btnSel1, form.btnSel1, form.btnSel1}) {
        ASSERT_TRUE(step(target, true));
        ASSERT_TRUE(step(target, false));
    }
    EXPECT_TRUE(RightShows(expected(5, 90))) << ShownOnScreen(1);

    // The left steps while the right plays, which paints the right alone on
    // each of its frames.
    SeekFixture(form, 1, 20);
    Target(form.btnSel2);
    form.mnuControlPlayClick(form.btnPlay);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(step(form.btnSel1, true));
        ASSERT_TRUE(step(form.btnSel1, false));
    }
    ASSERT_TRUE(step(form.btnSel1, true));

    Target(form.btnSelAll);
    form.mnuControlPlayClick(form.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Players[0]->ShownFrame() >= 12; }, kTimeoutMs));
    form.mnuControlPauseClick(form.btnPause);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form.Players[0]->PlayState() == Playback::Paused &&
                   form.Players[1]->PlayState() == Playback::Paused &&
                   ShownOnScreen(0) == form.Players[0]->ShownFrame() &&
                   frameNumber(form.Players[1]->lastFrame()) == form.Players[1]->ShownFrame() &&
                   ShownOnScreen(1) == expected(ShownOnScreen(0), form.Players[1]->ShownFrame());
        },
        kTimeoutMs))
        << "left " << ShownOnScreen(0) << ", right " << form.Players[1]->ShownFrame() << ", view "
        << ShownOnScreen(1);
    for (std::size_t k = 0; k < painted.size(); ++k) {
        const auto [left, view] = painted[k];
        EXPECT_TRUE(left >= 0 && view >= 0 && (view & 0x3F) == (left & 0x3F))
            << "paint " << k << " of " << painted.size() << ": the left at " << left
            << ", the view at " << view;
    }
}

// While one window plays, the other's picture stays as it is, and so does its
// paint: only a view of the playing window's picture paints with it.
TEST_F(CompareMediaTest, AWindowWhosePictureDidNotChangeIsNotRepainted) {
    struct Case {
        CompareView view;
        int playing;
        bool otherPaints;
    };
    const Case cases[] = {
        {CompareView::Normal, 0, false},
        {CompareView::Normal, 1, false},
        {CompareView::Difference, 1, false}, // the left window shows no view
        {CompareView::Difference, 0, true},  // the view shows the left window's picture
    };
    OpenAt(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << static_cast<int>(c.view) << ", window "
                                        << c.playing + 1 << " playing");
        ASSERT_EQ(Set(1, c.view, 0, -1), "");
        SeekFixture(form, c.playing, 10);
        // Both windows have painted what they show (a slow build lands its
        // seeks late), and the view its own paint.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (TMediaPlayer2* p : {form.Players[0], form.Players[1]})
                    if (p->ShownFrame() < 0 || p->PaintedFrame() != p->ShownFrame())
                        return false;
                return true;
            },
            kTimeoutMs));
        QTest::qWait(200);
        TMediaPlayer2* playing = form.Players[c.playing];
        const PaintCount played(*playing);
        const PaintCount other(*form.Players[1 - c.playing]);
        Target(c.playing == 0 ? form.btnSel1 : form.btnSel2);
        form.mnuControlPlayClick(form.btnPlay);
        ASSERT_TRUE(QTest::qWaitFor([&] { return playing->ShownFrame() >= 40; }, kTimeoutMs));
        form.mnuControlPauseClick(form.btnPause);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return playing->PlayState() == Playback::Paused; }, kTimeoutMs));
        EXPECT_GE(played.paints, 20);
        if (c.otherPaints)
            EXPECT_GE(other.paints, 20);
        else
            EXPECT_EQ(other.paints, 0);
    }
}

TEST_F(CompareMediaTest, EachPairKeepsItsOwnViewAcrossFourWindowMode) {
    OpenAt(5, 90);
    form.mnuControl4WindowModeClick(form.mnuControl4WindowMode);
    ASSERT_NE(form.Players[3], nullptr);
    OpenFixture(form, 2, "h264_25.mp4");
    OpenFixture(form, 3, "h264_25.mp4");
    form.WindowRedraw();
    SeekFixture(form, 2, 20);
    SeekFixture(form, 3, 20);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.session().pairCanCompare(1) && form.session().pairCanCompare(2); },
        kTimeoutMs));
    ASSERT_EQ(Set(1, CompareView::Split, 0, 0.5), "");
    ASSERT_EQ(Set(2, CompareView::Difference, 0, -1), "");
    EXPECT_TRUE(RightShows((5 & 0x3F) | (90 & ~0x3F)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Brightest(OnScreen(3)) == 0; }, kTimeoutMs));

    // Windows 3 and 4 go and come back with their view.
    form.mnuControl4WindowModeClick(form.mnuControl4WindowMode);
    EXPECT_NE(Set(2, CompareView::Normal, 0, -1), "") << "no pair 2 in two-window mode";
    form.mnuControl4WindowModeClick(form.mnuControl4WindowMode);
    ASSERT_NE(form.Players[3], nullptr);
    EXPECT_EQ(form.session().pairView(2).View, CompareView::Difference);
    OpenFixture(form, 2, "h264_25.mp4");
    OpenFixture(form, 3, "h264_25.mp4");
    form.WindowRedraw();
    SeekFixture(form, 2, 20);
    SeekFixture(form, 3, 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Brightest(OnScreen(3)) == 0; }, kTimeoutMs));
    EXPECT_EQ(frameNumber(OnScreen(2)), 20);
}

TEST_F(CompareMediaTest, APairThatCannotCompareShowsItsOwnPictureAndSaysWhy) {
    OpenFixture(form, 0, "h264_25.mp4");
    OpenFixture(form, 1, "h264_160x120.mp4");
    form.WindowRedraw();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !form.Players[1]->lastFrame().isNull() &&
                   form.Players[0]->lastFrame().size() != form.Players[1]->lastFrame().size();
        },
        kTimeoutMs));
    struct Case {
        int pair;
        CompareView view;
        int gain;
        double split;
        const char* says;
    };
    const Case cases[] = {
        {0, CompareView::Split, 0, -1, "ペアは"},
        {2, CompareView::Split, 0, -1, "4ウインドウモード"},
        {1, CompareView::Difference, 3, -1, "倍率"},
        {1, CompareView::Split, 0, 1.5, "分割線"},
        {1, CompareView::Split, 0, -1, "比較できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        EXPECT_NE(Set(c.pair, c.view, c.gain, c.split).find(c.says), std::string::npos);
    }
    EXPECT_EQ(form.session().pairView(1).View, CompareView::Normal);
    form.CompareViewRedraw();
    EXPECT_TRUE(form.CompareViewItems[0][0]->isEnabled());
    for (int k = 1; k < 4; ++k)
        EXPECT_FALSE(form.CompareViewItems[0][k]->isEnabled()) << k;
    EXPECT_EQ(Set(1, CompareView::Normal, 8, -1), "") << "normal always goes";

    // The key says why in the status bar and leaves the view.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &form, Qt::Key_V);
    EXPECT_TRUE(form.sbStatusBar->currentMessage().contains("比較できません"));
    EXPECT_EQ(form.session().pairView(1).View, CompareView::Normal);

    // A view chosen while the sizes matched gives way to the own picture.
    OpenFixture(form, 1, "h264_25.mp4");
    form.WindowRedraw();
    SeekFixture(form, 1, 7);
    ASSERT_EQ(Set(1, CompareView::Difference, 0, -1), "");
    OpenFixture(form, 1, "h264_160x120.mp4");
    SeekFixture(form, 1, 9);
    EXPECT_TRUE(RightShows(9));
}

} // namespace
} // namespace velarion::test
