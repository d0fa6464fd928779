// The mouse on the video windows: the context menu of the window under the
// mouse, its items' states in each screen mode, and clicks on still pictures.

#include "MainFixture.h"

#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace velarion::test {
namespace {

// Each test gets its own shown form, on which the helpers work. MenuShown() and CloseMenu() reach
// only this form's popup, so a test that builds a second form has to query and close that one
// itself.
class MouseTest : public MainWindowTest {
protected:
    MouseTest() {
        form_ = MakeForm();
        form_->show();
    }
    // A failed ASSERT leaves a test before its CloseMenu(), so the popup is closed here as well.
    // form_ is still alive at this point, as members are destroyed after this body.
    ~MouseTest() override { form_->dlgPopupMenu->close(); }

    bool MenuShown() const { return form_->dlgPopupMenu->isVisible(); }
    void CloseMenu() { form_->dlgPopupMenu->close(); }

    // The menu shows the items of window w, and the compare items of its pair.
    void ExpectItemsOf(int w) {
        TfrmMain& f = *form_;
        const QList<QAction*> top = f.dlgPopupMenu->actions();
        const QList<QAction*> screen = f.pmnuFullScreen->menu()->actions();
        // Each tuple joins the form's current item, the per-window array it must come from and the
        // action list that must hold it. The two single full-screen items are looked up in the
        // submenu, not at the top level.
        for (auto [shown, items, menu] :
             {std::tuple{f.pmnuPlayPause, f.PopupPlayPauseItems, &top},
              std::tuple{f.pmnuStop, f.PopupStopItems, &top},
              std::tuple{f.pmnuOpen, f.PopupOpenItems, &top},
              std::tuple{f.pmnuClose, f.PopupCloseItems, &top},
              std::tuple{f.pmnuFullScreenSingle, f.PopupFullScreenSingleItems, &screen},
              std::tuple{f.pmnuFullScreenNTSingle, f.PopupFullScreenNTSingleItems, &screen}}) {
            EXPECT_EQ(shown, items[w]);
            // For w = 1, items[1] must be in the menu and the items of the other windows must be
            // absent, so an item left over from an earlier opening is caught too.
            for (int other = 0; other < kWindowCount; ++other)
                EXPECT_EQ(menu->contains(items[other]), other == w) << other;
        }
        // Integer division gives the pair: windows 0 and 1 use CompareViewItems[0], windows 2 and
        // 3 use CompareViewItems[1].
        EXPECT_EQ(f.pmnuCompare->menu()->actions().first(), f.CompareViewItems[w / 2][0]);
    }

    std::unique_ptr<TfrmMain> form_;
};

TEST_F(MouseTest, RightPressOnAPlayerOpensTheMenuOfThatWindow) {
    TfrmMain& f = *form_;
    OpenIn(f, 1, AddMedium("b.mp4", {100, 320, 240}));
    f.MediaPlayer1->Pause();

    QTest::mousePress(f.MediaPlayer1, Qt::RightButton, {}, QPoint(20, 30));
    ASSERT_TRUE(MenuShown());
    // The position is compared without the screen-edge limit applied in the still-picture test, so
    // the press point must leave room for the whole menu below it.
    EXPECT_EQ(f.dlgPopupMenu->pos(), f.MediaPlayer1->mapToGlobal(QPoint(20, 30)));
    ExpectItemsOf(1);
    EXPECT_TRUE(f.pmnuPlayPause->isEnabled());
    EXPECT_TRUE(f.pmnuStop->isEnabled());
    EXPECT_TRUE(f.pmnuClose->isEnabled());
    EXPECT_TRUE(f.pmnuOpen->isEnabled());
    // A command chosen there acts on that window, whatever the target.
    f.btnSel1->click();
    f.pmnuStop->trigger();
    EXPECT_EQ(f.MediaPlayer1->PlayState(), Playback::Stopped);
    // trigger() runs the action without hiding the popup. Unless it is closed here, the next
    // MenuShown() could be true because of this opening.
    CloseMenu();

    // A closed window: only opening is offered.
    QTest::mousePress(f.MediaPlayer0, Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(MenuShown());
    ExpectItemsOf(0);
    EXPECT_FALSE(f.pmnuPlayPause->isEnabled());
    EXPECT_FALSE(f.pmnuStop->isEnabled());
    EXPECT_FALSE(f.pmnuClose->isEnabled());
    EXPECT_TRUE(f.pmnuOpen->isEnabled());
    CloseMenu();

    // Other buttons on a player do nothing here.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton}) {
        QTest::mousePress(f.MediaPlayer1, button, {}, QPoint(20, 30));
        QTest::mouseRelease(f.MediaPlayer1, button, {}, QPoint(20, 30));
        EXPECT_FALSE(MenuShown());
        // Stopped is what pmnuStop left behind above, so a button that started playback would show
        // here.
        EXPECT_EQ(f.MediaPlayer1->PlayState(), Playback::Stopped);
    }
}

TEST_F(MouseTest, NoMenuOutsideTheVideoWindows) {
    TfrmMain& f = *form_;
    struct Case {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    // The points are in each widget's own coordinates. The gap at x = 321 therefore depends on
    // where the windows lie inside ClientArea and has to follow a change of layout.
    const Case cases[] = {
        {"tool bar", f.pnlButtons, {10, 10}},
        {"a tool button", f.btnPlay, {5, 5}},
        {"seek bar", f.tbSeekBar, {100, 5}},
        {"gap between the windows", f.ClientArea, {321, 100}},
        {"status bar", f.sbStatusBar, {100, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The events go straight to the named widget, and Qt passes a press the widget ignores on
        // to its parents, so a menu opened by a parent's handler would be noticed as well.
        QTest::mousePress(c.widget, Qt::RightButton, {}, c.at);
        QTest::mouseRelease(c.widget, Qt::RightButton, {}, c.at);
        EXPECT_FALSE(MenuShown());
    }
}

TEST_F(MouseTest, MenuOffersWhatEachScreenModeAllows) {
    struct Case {
        const char* name;
        bool four;
        TMenuItem* TfrmMain::*mode; // null: windowed
        bool enabled[5];            // Off, Single, NTSingle, Tile, NTTile
        // Index of the one item that must be checked, counted in the order of enabled.
        int checked;
        int window; // whose window the click names
    };
    // Windowed, Off is checked but disabled, and the two tile items need four windows. In every
    // full-screen case only Off is enabled, while the check mark stays on the running mode, such
    // as index 3 for the tiled mode with tool bar.
    const Case cases[] = {
        {"windowed, two windows", false, nullptr, {false, true, true, false, false}, 0, 1},
        {"windowed, four windows", true, nullptr, {false, true, true, true, true}, 0, 3},
        {"single with tool bar",
         false,
         &TfrmMain::mnuControlFullScreenSingle1,
         {true, false, false, false, false},
         1,
         1},
        {"single without tool bar",
         true,
         &TfrmMain::mnuControlFullScreenNTSingle2,
         {true, false, false, false, false},
         2,
         2},
        {"tiled with tool bar",
         true,
         &TfrmMain::mnuControlFullScreenTile,
         {true, false, false, false, false},
         3,
         2},
        {"tiled without tool bar",
         true,
         &TfrmMain::mnuControlFullScreenNTTile,
         {true, false, false, false, false},
         4,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case starts windowed with two windows, so no mode carries over from
        // the case before.
        auto form = MakeForm();
        TfrmMain& f = *form;
        if (c.four) {
            f.btn4Window->click();
        }
        if (c.mode != nullptr) {
            (f.*c.mode)->trigger();
        }
        // In the single modes the window must be the one the mode shows: 1 for
        // mnuControlFullScreenSingle1, 2 for mnuControlFullScreenNTSingle2.
        QTest::mousePress(f.Players[c.window], Qt::RightButton, {}, QPoint(10, 10));
        ASSERT_TRUE(f.dlgPopupMenu->isVisible());
        EXPECT_EQ(f.pmnuPlayPause, f.PopupPlayPauseItems[c.window]);
        EXPECT_EQ(f.pmnuFullScreenNTSingle, f.PopupFullScreenNTSingleItems[c.window]);
        // Filled only after the press, because pmnuFullScreenSingle and pmnuFullScreenNTSingle
        // point at the items of the window clicked last. Pointers taken earlier could belong to
        // another window.
        TMenuItem* items[5] = {f.pmnuFullScreenOff, f.pmnuFullScreenSingle,
                               f.pmnuFullScreenNTSingle, f.pmnuFullScreenTile,
                               f.pmnuFullScreenNTTile};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(items[k]->isEnabled(), c.enabled[k]) << k;
            EXPECT_EQ(items[k]->isChecked(), k == c.checked) << k;
        }
        const bool windowed = c.mode == nullptr;
        EXPECT_EQ(f.pmnuZoom->isEnabled(), windowed);
        EXPECT_EQ(f.pmnu4WindowMode->isEnabled(), windowed);
        // The four-window item is disabled in full screen but still has to tell how many windows
        // are in use.
        EXPECT_EQ(f.pmnu4WindowMode->isChecked(), c.four);
        // This popup belongs to the local form, which CloseMenu() does not reach.
        f.dlgPopupMenu->close();
    }
}

TEST_F(MouseTest, InSingleFullScreenEveryClickNamesTheShownWindow) {
    TfrmMain& f = *form_;
    f.mnuControlFullScreenNTSingle1->trigger();
    TMediaPlayer2* shown = f.Players[1];
    const QSize size = shown->size();
    // The shown player fills the whole client area, so the points below, near two opposite corners
    // and in the left half, all lie on it although a tiled layout would divide that area among
    // several windows.
    ASSERT_EQ(size, f.ClientArea->size());
    for (QPoint p : {QPoint(1, 1), QPoint(size.width() / 4, size.height() / 2),
                     QPoint(size.width() - 2, size.height() - 2)}) {
        SCOPED_TRACE(p.x());
        QTest::mousePress(shown, Qt::RightButton, {}, p);
        ASSERT_TRUE(MenuShown());
        EXPECT_EQ(f.pmnuPlayPause, f.PopupPlayPauseItems[1]);
        CloseMenu();
    }
    // The context menu's way back restores the window.
    f.pmnuFullScreenOff->trigger();
    EXPECT_EQ(f.ScreenMode, kScreenWindowed);
}

TEST_F(MouseTest, StillPicturesPlayOnLeftClickAndOpenTheMenuOnRightRelease) {
    TfrmMain& f = *form_;
    f.btn4Window->click();
    struct Case {
        int window;
        QPoint at;
    };
    for (const Case& c : {Case{0, {40, 50}}, Case{2, {300, 10}}}) {
        SCOPED_TRACE(c.window);
        // The last two numbers are 0 here, against 320 and 240 for the video in the first test.
        // The window must then report AudioOnly as 1 and take its clicks on the image.
        OpenIn(f, c.window, AddMedium("sound" + std::to_string(c.window) + ".mp3", {100, 0, 0}));
        TImage* image = f.Images[c.window];
        ASSERT_EQ(f.AudioOnly[c.window], 1);
        // Also guarantees that both click points, up to x = 300, lie inside the image.
        ASSERT_EQ(image->size(), QSize(320, 240));
        TMediaPlayer2* player = f.Players[c.window];

        // A click toggles: the first one starts playback and the second, at the same point, pauses
        // it.
        QTest::mouseClick(image, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(player->PlayState(), Playback::Playing);
        QTest::mouseClick(image, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(player->PlayState(), Playback::Paused);
        EXPECT_FALSE(MenuShown());

        QTest::mouseClick(image, Qt::MiddleButton, {}, c.at);
        EXPECT_EQ(player->PlayState(), Playback::Paused);
        EXPECT_FALSE(MenuShown());

        QTest::mousePress(image, Qt::RightButton, {}, c.at);
        EXPECT_FALSE(MenuShown()); // on a still picture, on the release
        QTest::mouseRelease(image, Qt::RightButton, {}, c.at);
        ASSERT_TRUE(MenuShown());
        // At the release point, or as far up as the screen makes it go.
        const QPoint asked = image->mapToGlobal(c.at);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. With rows 0 to 1079
        // available and a menu 300 high, lowest is 780: a release at y = 900 expects the menu at
        // 780, one at y = 400 expects 400.
        const int lowest =
            f.dlgPopupMenu->screen()->availableGeometry().bottom() + 1 - f.dlgPopupMenu->height();
        EXPECT_EQ(f.dlgPopupMenu->pos(), QPoint(asked.x(), std::min(asked.y(), lowest)));
        ExpectItemsOf(c.window);
        EXPECT_TRUE(f.pmnuPlayPause->isEnabled());
        CloseMenu();
    }
}

TEST_F(MouseTest, LeftClickOnTheStillPictureOfAClosedWindowDoesNothing) {
    TfrmMain& f = *form_;
    // The handler is called directly, so the test does not depend on the image being visible while
    // its window is closed.
    f.imgImageMouseUp(f.imgImage1, Qt::LeftButton, 5, 5);
    EXPECT_EQ(f.MediaPlayer1->PlayState(), Playback::Stopped);
    // The state alone would not reveal a play request that had no effect, so the recorded player
    // calls are searched too.
    const std::vector<std::string>& calls = Fake(f.MediaPlayer1).calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "play"), 0);
}

} // namespace
} // namespace velarion::test
