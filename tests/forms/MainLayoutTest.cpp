// The layout pass on real widgets: where the players and still pictures go,
// how large the window becomes, and what ButtonRedraw and tbSeekMaxInit set.

#include "MainFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace velarion::test {
namespace {

// QRect's four-number constructor takes a width and height, not a right and bottom edge, so the
// fields pass straight through. As a QRect, a form rectangle can be compared with a widget's
// geometry().
QRect RectOf(const Rect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

struct SizeCase {
    const char* name;
    QSize picture0; // 0 x 0: window 0 stays closed
    int zoom0;
    // The size of the medium itself, before zoom. An entry of {} builds QSize(), which is -1 x -1,
    // and isEmpty() is true for that as well.
    QSize picture1;
    QRect window0;
    QRect window1;
    // Both widths plus the 3 pixel gap, as in 160 + 3 + 320 = 483, but two 100 wide pictures need
    // just 203 and the window stops at 465.
    int outerWidth;
};

TEST_F(MainWindowTest, WindowedLayoutFollowsPicturesAndZoom) {
    const SizeCase cases[] = {
        {"both closed", {}, 100, {}, {0, 60, 320, 240}, {323, 60, 320, 240}, 643},
        {"640x480 at 50%", {640, 480}, 50, {}, {0, 60, 320, 240}, {323, 60, 320, 240}, 643},
        {"160x120", {160, 120}, 100, {}, {0, 60, 160, 120}, {163, 60, 320, 240}, 483},
        {"both 100x80", {100, 80}, 100, {100, 80}, {0, 60, 100, 80}, {103, 60, 100, 80}, 465},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = MakeForm();
        // Set before anything opens. At 50 % a 640x480 picture comes out at 320x240, the size a
        // closed window takes, so the second row expects the same numbers as the first.
        form->ZoomPercent[0] = c.zoom0;
        if (!c.picture0.isEmpty()) {
            OpenIn(*form, 0, AddMedium("a.mp4", {100, c.picture0.width(), c.picture0.height()}));
        }
        if (!c.picture1.isEmpty()) {
            OpenIn(*form, 1, AddMedium("b.mp4", {100, c.picture1.width(), c.picture1.height()}));
        }
        // Called explicitly because in the first row nothing opens that could start a layout.
        form->WindowRedraw();
        EXPECT_EQ(RectOf(form->WndRect[0]), c.window0);
        EXPECT_EQ(RectOf(form->WndRect[1]), c.window1);
        EXPECT_EQ(form->MediaPlayer0->geometry(), c.window0);
        EXPECT_EQ(form->MediaPlayer1->geometry(), c.window1);
        EXPECT_EQ(form->imgImage0->size(), QSize(0, 0));
        EXPECT_EQ(form->imgImage1->size(), QSize(0, 0));

        // No decorations offscreen: the outer size is the window's own.
        const int rows = std::max(c.window0.height(), c.window1.height());
        // The menu bar's height depends on style and font, so it is read from the widget instead
        // of written as a number.
        const int menu = form->dlgMainMenu->sizeHint().height();
        EXPECT_EQ(form->frameGeometry().width(), c.outerWidth);
        // 65 is the 60 above the players plus 5 below them, and 19 is the status bar. With a
        // 160x120 picture beside a closed window the taller one counts: menu + 240 + 84.
        EXPECT_EQ(form->frameGeometry().height(), menu + rows + 19 + 65);
        EXPECT_EQ(form->ClientArea->geometry(), QRect(0, menu, c.outerWidth, rows + 19 + 65));
        EXPECT_EQ(form->sbStatusBar->geometry(), QRect(0, rows + 65, c.outerWidth, 19));
        EXPECT_EQ(form->tbSeekBar->width(), c.outerWidth - 8);
        // Equal limits mean the user cannot resize the window by dragging; its size comes from the
        // layout alone.
        EXPECT_EQ(form->minimumSize(), form->maximumSize());
    }
}

// Two 1080p clips at 100 % would open a window far wider than the screen: the
// zoom comes down to the largest step that fits its area and the field shows
// it; the user can still choose more.
TEST_F(MainWindowTest, AWindowTooLargeForTheScreenTakesTheLargestZoomThatFits) {
    auto form = MakeForm();
    form->show();
    const QRect area = form->screen()->availableGeometry();
    // Reads the form anew at each call, since it is asked both before and after the zoom changes.
    const auto fits = [&] {
        return form->frameGeometry().width() <= area.width() &&
               form->frameGeometry().height() <= area.height();
    };
    OpenIn(*form, 0, AddMedium("a.mp4", {100, 1920, 1080}));
    OpenIn(*form, 1, AddMedium("b.mp4", {100, 1920, 1080}));
    const int zoom = form->ZoomPercent[0];
    EXPECT_LT(zoom, 100);
    EXPECT_EQ(zoom % 10, 0);
    // The two windows end at a common zoom, although the first was already open when the second
    // made the window too wide.
    EXPECT_EQ(form->ZoomPercent[1], zoom);
    EXPECT_EQ(form->cseZoom->text(), QString::number(zoom));
    EXPECT_EQ(form->MediaPlayer1->width(), 1920 * zoom / 100);
    EXPECT_TRUE(fits());

    // Chosen, a step more: it no longer fits, and stays as chosen.
    form->cseZoom->setValue(zoom + 10);
    // One step of ten more must overflow the area, which proves that the zoom found above was the
    // largest that fits.
    EXPECT_FALSE(fits());
    form->mnuControlZoom100->trigger();
    EXPECT_EQ(form->ZoomPercent[0], 100);
    // Window 1 starts after the first picture and the gap: 1920 + 3 = 1923.
    EXPECT_EQ(form->MediaPlayer1->geometry(), QRect(1923, 60, 1920, 1080));

    // Clips that fit open at the zoom chosen.
    auto other = MakeForm();
    other->show();
    // Chosen before the opens, to show that opening a medium does not put the zoom back to 100.
    // Then 160x120 becomes 240x180, and window 1 starts at 240 + 3 = 243.
    other->mnuControlZoom150->trigger();
    OpenIn(*other, 0, AddMedium("c.mp4", {100, 160, 120}));
    OpenIn(*other, 1, AddMedium("d.mp4", {100, 160, 120}));
    EXPECT_EQ(other->ZoomPercent[0], 150);
    EXPECT_EQ(other->cseZoom->text(), QStringLiteral("150"));
    EXPECT_EQ(other->MediaPlayer1->geometry(), QRect(243, 60, 240, 180));
}

// Resized for a medium that opens, the window moves into the screen's area
// where it ran off it, and stays where it is when it lies inside.
TEST_F(MainWindowTest, AnOpenMovesTheResizedWindowIntoTheScreen) {
    struct Case {
        const char* name;
        QPoint at;
        QSize picture0;
        QSize picture1;
        bool moves;
        bool againstEdge; // moved only as far as it must, at the second open
    };
    const Case cases[] = {
        {"inside: stays", {10, 20}, {160, 120}, {160, 120}, false, false},
        {"off the right and bottom edges", {600, 500}, {320, 240}, {320, 240}, true, true},
        {"off the left and top edges", {-200, -30}, {320, 240}, {320, 240}, true, true},
        // Moved in at the first open; the second lowers the zoom, and the
        // smaller window stays where the first left it.
        {"a portrait clip beside a 4K one", {400, 40}, {1080, 1920}, {3840, 2160}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = MakeForm();
        form->show();
        const QRect area = form->screen()->availableGeometry();
        // The move has to come before the opens, because it is the opening that brings the window
        // back into the area.
        form->move(c.at);
        OpenIn(*form, 0, AddMedium("a.mp4", {100, c.picture0.width(), c.picture0.height()}));
        OpenIn(*form, 1, AddMedium("b.mp4", {100, c.picture1.width(), c.picture1.height()}));
        // Dividing a QSize rounds to the nearest pixel. With these sizes and zoom steps of ten
        // nothing is left over, for example 2160 * 10 / 100 = 216.
        EXPECT_EQ(form->MediaPlayer1->size(), c.picture1 * form->ZoomPercent[1] / 100);
        const QRect outer = form->frameGeometry();
        EXPECT_TRUE(area.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        EXPECT_EQ(outer.topLeft() != c.at, c.moves);
        if (c.againstEdge) {
            // Which edge is touched depends on the side the window ran off, so either will do.
            // QRect's right() is left + width - 1, the last pixel inside, so equal values mean the
            // two edges coincide.
            EXPECT_TRUE(outer.left() == area.left() || outer.right() == area.right());
            EXPECT_TRUE(outer.top() == area.top() || outer.bottom() == area.bottom());
        }
    }
}

TEST_F(MainWindowTest, MediumWithoutPictureShowsTheStillPicture) {
    auto form = MakeForm();
    OpenIn(*form, 0, AddMedium("sound.mp3", {100, 0, 0}));
    EXPECT_EQ(form->AudioOnly[0], 1);
    EXPECT_EQ(form->imgImage0->geometry(), QRect(0, 60, 320, 240));
    EXPECT_EQ(form->MediaPlayer0->size(), QSize(0, 0));
    // A closed window does not count as audio only: its player keeps the 320x240 place and no
    // still picture appears there.
    EXPECT_EQ(form->AudioOnly[1], 0);
    EXPECT_EQ(form->MediaPlayer1->geometry(), QRect(323, 60, 320, 240));
    // The still picture fills the window's place.
    form->show();
    const QImage shown = form->imgImage0->grab().toImage();
    EXPECT_EQ(shown.size(), QSize(320, 240));
    // QImage's comparison also looks at the pixel format, so both sides are brought to the same
    // one first. Equality also requires the source picture to be 320x240 itself.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB888),
              form->imgImage0->Picture().convertToFormat(QImage::Format_RGB888));
}

TEST_F(MainWindowTest, SingleFullScreenCoversTheScreen) {
    auto form = MakeForm();
    form->show();
    const QRect screen = form->screen()->geometry();
    const int menu = form->dlgMainMenu->sizeHint().height();
    // The window's frame, if the platform draws one, stays on the screen.
    const QRect inner = form->geometry();
    const QRect frame = form->frameGeometry();
    const QSize margins = frame.size() - inner.size();
    const int captionHeight = inner.top() - frame.top();

    form->ScreenMode = kScreenSingle;
    // Picks the window that fills the screen. The other player keeps its corner at (0, 60) but
    // shrinks to 0 x 0.
    form->FullWindow = 1;
    form->WindowRedraw();
    EXPECT_EQ(form->frameGeometry(), screen);
    const int clientWidth = screen.width() - margins.width();
    const int clientHeight = screen.height() - margins.height() - menu;
    EXPECT_EQ(form->ClientArea->size(), QSize(clientWidth, clientHeight));
    // The player gets what remains below the 60 pixels on top and above the 19 of the status bar;
    // the 5 pixel strip of the windowed layout is gone.
    EXPECT_EQ(form->MediaPlayer1->geometry(), QRect(0, 60, clientWidth, clientHeight - 60 - 19));
    EXPECT_EQ(form->MediaPlayer0->geometry(), QRect(0, 60, 0, 0));
    EXPECT_EQ(form->sbStatusBar->geometry(), QRect(0, clientHeight - 19, clientWidth, 19));
    EXPECT_EQ(form->tbSeekBar->width(), screen.width() - 8);

    // Without the menu bar the client area starts at the top.
    form->dlgMainMenu->hide();
    form->ScreenMode = kScreenSingleNoToolBar;
    form->FullWindow = 0;
    form->WindowRedraw();
    EXPECT_EQ(form->ClientArea->geometry(), QRect(QPoint(0, 0), screen.size() - margins));
    // In this mode neither the 60 pixels on top nor the status bar's 19 are taken off: the player
    // fills the client area from (0, 0).
    EXPECT_EQ(form->MediaPlayer0->geometry(), QRect(QPoint(0, 0), screen.size() - margins));
    EXPECT_EQ(form->MediaPlayer1->size(), QSize(0, 0));

    // Back to windowed: the window follows its videos again.
    form->dlgMainMenu->show();
    form->ScreenMode = kScreenWindowed;
    form->WindowRedraw();
    EXPECT_EQ(form->frameGeometry().size(), QSize(643, captionHeight + menu + 240 + 19 + 65));
}

TEST_F(MainWindowTest, ButtonRedrawEnablesWhatTheTargetWindowsAllow) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    OpenIn(f, 0, AddMedium("a.mp4", {100, 320, 240}));
    OpenIn(f, 1, AddMedium("b.mp4", {100, 320, 240}));
    f.MediaPlayer0->Play();
    f.MediaPlayer1->Pause();
    // Recognisable values, to tell later which labels ButtonRedraw resets and which it leaves
    // alone.
    f.lblNowFrame0->setText(QStringLiteral("12"));
    f.lblNowFrame1->setText(QStringLiteral("34"));

    struct Case {
        // 0 or 1 names one window, 4 means both together. For 4 a button is on if either window
        // can use it: Play for the paused one, Pause for the playing one.
        int target;
        bool play, pause, stop, frame;
    };
    const Case cases[] = {
        {4, true, true, true, true},  // playing and paused together
        {0, false, true, true, true}, // playing
        {1, true, false, true, true}, // paused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        f.ButtonRedraw(c.target);
        EXPECT_EQ(f.btnPlay->isEnabled(), c.play);
        EXPECT_EQ(f.mnuControlPlay->isEnabled(), c.play);
        EXPECT_EQ(f.btnPause->isEnabled(), c.pause);
        EXPECT_EQ(f.mnuControlPause->isEnabled(), c.pause);
        EXPECT_EQ(f.btnStop->isEnabled(), c.stop);
        EXPECT_EQ(f.mnuControlStop->isEnabled(), c.stop);
        // Buttons and menu entries share no base class with isEnabled(), so the state is read
        // through the "enabled" property of QObject.
        for (QObject* control : std::initializer_list<QObject*>{
                 f.btnBeforeFrame, f.btnNextFrame, f.btnRewToTop, f.btnFFToFin, f.mnuControlBefore,
                 f.mnuControlNext, f.mnuControlRew, f.mnuControlFF}) {
            EXPECT_EQ(control->property("enabled").toBool(), c.frame)
                << control->metaObject()->className();
        }
    }

    // A closed target: everything off, its labels back to "0", the others kept.
    f.MediaPlayer1->setFileName("");
    f.Opened[1] = 0;
    f.lblFrameRate1->setText(QStringLiteral("9"));
    f.lblMaxFrame1->setText(QStringLiteral("100"));
    f.ButtonRedraw(1);
    EXPECT_FALSE(f.btnPlay->isEnabled());
    EXPECT_FALSE(f.btnPause->isEnabled());
    EXPECT_FALSE(f.btnStop->isEnabled());
    EXPECT_FALSE(f.btnNextFrame->isEnabled());
    EXPECT_EQ(f.lblNowFrame1->text(), QStringLiteral("0"));
    EXPECT_EQ(f.lblFrameRate1->text(), QStringLiteral("0"));
    // The frame total is not ButtonRedraw's to reset; tbSeekMaxInit does that.
    EXPECT_EQ(f.lblMaxFrame1->text(), QStringLiteral("100"));
    EXPECT_EQ(f.lblNowFrame0->text(), QStringLiteral("12"));
}

TEST_F(MainWindowTest, SeekMaxFollowsTheLongestOpenMedium) {
    auto form = MakeForm();
    form->lblMaxFrame0->setText(QStringLiteral("7"));
    form->tbSeekMaxInit();
    // With nothing open the maximum is 1, not 0, and a total left over from before, here 7, goes
    // back to 0.
    EXPECT_EQ(form->tbSeekBar->maximum(), 1);
    EXPECT_EQ(form->lblMaxFrame0->text(), QStringLiteral("0"));
    EXPECT_EQ(form->lblMaxFrame1->text(), QStringLiteral("0"));

    OpenIn(*form, 0, AddMedium("a.mp4", {300, 320, 240}));
    OpenIn(*form, 1, AddMedium("b.mp4", {1200, 320, 240}));
    form->tbSeekMaxInit();
    // Positions count from 0, so 1200 frames end at 1199. The labels show each medium's own number
    // of frames instead.
    EXPECT_EQ(form->tbSeekBar->maximum(), 1199);
    EXPECT_EQ(form->lblMaxFrame0->text(), QStringLiteral("300"));
    EXPECT_EQ(form->lblMaxFrame1->text(), QStringLiteral("1200"));
}

TEST_F(MainWindowTest, GetWndPosExcludesEdgesAndGaps) {
    auto form = MakeForm();
    struct Case {
        QPoint point;
        int window;
    };
    // Window 0 covers x 0 to 319 and y 60 to 299, window 1 starts at x 323, and 4 means no window.
    // The first column and row are left out, so x 0 and y 60 give 4, while the last pixel (319,
    // 299) still counts. 320 and 321 lie in the gap.
    const Case cases[] = {{{0, 100}, 4},   {{1, 100}, 0},   {{319, 299}, 0}, {{320, 100}, 4},
                          {{321, 100}, 4}, {{324, 100}, 1}, {{100, 60}, 4},  {{100, 30}, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(form->GetWndPos(c.point), c.window) << c.point.x() << "," << c.point.y();
    }
}

} // namespace
} // namespace velarion::test

namespace velarion::test {
namespace {

TEST_F(MainWindowTest, LayoutGivesTheFocusBackToTheDialogThatIsUp) {
    auto form = MakeForm();
    form->show();
    // Declared after the form so that it is destroyed first and leaves the form's list of
    // children. The other way round the form would delete an object that lives on the stack.
    QWidget dialog(form.get(), Qt::Dialog);
    // A plain QWidget has no focus policy by default, and the last check wants the dialog itself
    // to hold the focus.
    dialog.setFocusPolicy(Qt::StrongFocus);
    dialog.show();
    form->activateWindow();
    // Activation arrives through the event loop. Without this wait the check that nothing moved
    // could run before the form is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    form->frmFrames = &dialog;
    form->ActiveDialog = kDialogAbout; // names another dialog: nothing moves
    form->WindowRedraw();
    EXPECT_EQ(QApplication::activeWindow(), form.get());

    form->ActiveDialog = kDialogFrames;
    form->WindowRedraw();
    // The change of active window is not immediate either, so events are processed for up to five
    // seconds until it shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }, 5000));
    EXPECT_TRUE(dialog.hasFocus());
}

} // namespace
} // namespace velarion::test
