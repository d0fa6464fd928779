// Full screen in its four modes and back, and the zoom of the target windows
// from the menus and the zoom field.

#include "MainFixture.h"

#include <QFocusEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace velarion::test {
namespace {

// Runs the main window through its full-screen modes and its zoom controls and compares the
// resulting geometry with sizes worked out here. The full-screen test walks a table of cases; each
// case makes a new form, enters a mode through a menu item, checks layout and menu states, then
// goes back and checks that the windowed state returned. ExpectedRect gives the rectangle a player
// must have in a mode. The zoom tests share a fixture with a clip open in windows 0 and 1, and
// follow a value from menu or field into ZoomPercent and on to the size of the player.
struct FullScreenCase {
    const char* name;
    bool four;
    // A pointer to member, so the table can be built before a form exists; each case applies it to
    // its own new form.
    TMenuItem* TfrmMain::*item;
    uint32_t mode;
    // The window that fills the screen in a single mode, or kNoWindow in the tiled ones.
    int fullWindow;
};

// Where window i goes in a full-screen mode, from the client area's size.
QRect ExpectedRect(const FullScreenCase& c, int i, QSize client) {
    const int w = client.width();
    const int h = client.height();
    // Height left for pictures between the 60 pixels above and the 19 below. A client area 700
    // high leaves 621.
    const int below = h - 60 - 19;
    switch (c.mode) {
    case kScreenSingle:
        // The other windows are not hidden but shrink to nothing at the same corner.
        return i == c.fullWindow ? QRect(0, 60, w, below) : QRect(0, 60, 0, 0);
    case kScreenSingleNoToolBar:
        return i == c.fullWindow ? QRect(0, 0, w, h) : QRect(0, 0, 0, 0);
    case kScreenTile:
        // Odd windows go in the right column, 2 and 3 in the lower row, with 3 pixels between. For
        // a client area of 1280 x 700, window 3 gets x 640 + 3 = 643, y 60 + 310 + 3 = 373 and the
        // size 640 x 310.
        return {i % 2 == 1 ? w / 2 + 3 : 0, 60 + (i >= 2 ? below / 2 + 3 : 0), w / 2, below / 2};
    default:
        return {i % 2 == 1 ? w / 2 + 3 : 0, i >= 2 ? h / 2 + 3 : 0, w / 2, h / 2};
    }
}

TEST_F(MainWindowTest, FullScreenModesCoverTheScreenAndComeBack) {
    const FullScreenCase cases[] = {
        {"single 1 with tool bar", false, &TfrmMain::mnuControlFullScreenSingle1, kScreenSingle, 1},
        {"single 0 without tool bar", false, &TfrmMain::mnuControlFullScreenNTSingle0,
         kScreenSingleNoToolBar, 0},
        {"single 3 without tool bar", true, &TfrmMain::mnuControlFullScreenNTSingle3,
         kScreenSingleNoToolBar, 3},
        {"tiled with tool bar", true, &TfrmMain::mnuControlFullScreenTile, kScreenTile, kNoWindow},
        {"tiled without tool bar", true, &TfrmMain::pmnuFullScreenNTTile, kScreenTileNoToolBar,
         kNoWindow},
    };
    for (const FullScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = MakeForm();
        TfrmMain& f = *form;
        if (c.four) {
            // The tiles and window 3 exist only in four-window mode, so it has to be on before the
            // item is triggered.
            f.btn4Window->click();
        }
        f.show();
        f.move(37, 41);
        f.WindowRedraw(); // now with the frame that showing gave the window
        // Taken after the redraw, because both SavedRect and the geometry after the return are
        // compared with it.
        const QRect windowed = f.frameGeometry();
        // What the frame adds around the inside. In full screen the frame covers the screen, so
        // the client area is smaller than the screen by this much.
        const QSize margins = windowed.size() - f.geometry().size();
        const QRect screen = f.screen()->geometry();
        (f.*c.item)->trigger();

        EXPECT_EQ(f.ScreenMode, c.mode);
        EXPECT_EQ(f.FullWindow, c.fullWindow);
        EXPECT_EQ(f.frameGeometry(), screen);
        EXPECT_EQ(f.SavedRect.Left, windowed.left());
        EXPECT_EQ(f.SavedRect.Top, windowed.top());
        // Right and Bottom are the edges just past the frame, one more than QRect::right() and
        // bottom(). A frame 643 wide at x 37 has Right 680, while QRect::right() gives 679.
        EXPECT_EQ(f.SavedRect.Right, windowed.left() + windowed.width());
        EXPECT_EQ(f.SavedRect.Bottom, windowed.top() + windowed.height());
        const bool toolBar = c.mode == kScreenSingle || c.mode == kScreenTile;
        EXPECT_EQ(f.dlgMainMenu->isVisible(), toolBar);
        EXPECT_EQ(f.pnlButtons->isVisible(), toolBar);
        EXPECT_EQ(f.tbSeekBar->isVisible(), toolBar);
        EXPECT_EQ(f.sbStatusBar->isVisible(), toolBar);
        EXPECT_EQ(f.pnlFrameCount->isVisible(), toolBar && c.four);
        // The menu bar takes height from the client area only in the modes that show it.
        const int menu = toolBar ? f.dlgMainMenu->sizeHint().height() : 0;
        EXPECT_EQ(f.ClientArea->geometry(),
                  QRect(QPoint(0, menu), screen.size() - margins - QSize(0, menu)));
        for (int i = 0; i < kWindowCount; ++i) {
            // Windows 2 and 3 have no player in the cases without four windows.
            if (f.Players[i] != nullptr) {
                EXPECT_EQ(f.Players[i]->geometry(), ExpectedRect(c, i, f.ClientArea->size())) << i;
            }
        }
        EXPECT_FALSE(f.mnuControl4WindowMode->isEnabled());
        EXPECT_FALSE(f.mnuControlZoom->isEnabled());
        for (int k = 0; k < 5; ++k) {
            // From full screen the only way on in this row is item 0, back to the window. Item k
            // belongs to mode k + 1, so the tick sits one below the mode's number.
            EXPECT_EQ(f.FullScreenItems[k]->isEnabled(), k == 0) << k;
            EXPECT_EQ(f.FullScreenItems[k]->isChecked(), static_cast<uint32_t>(k) + 1 == c.mode)
                << k;
        }

        // Back from the context menu, or from the main menu where it is shown.
        (toolBar ? f.mnuControlFullScreenOff : f.pmnuFullScreenOff)->trigger();
        EXPECT_EQ(f.ScreenMode, kScreenWindowed);
        EXPECT_EQ(f.FullWindow, kNoWindow);
        EXPECT_EQ(f.frameGeometry(), windowed);
        EXPECT_TRUE(f.dlgMainMenu->isVisible());
        EXPECT_TRUE(f.pnlButtons->isVisible());
        EXPECT_TRUE(f.tbSeekBar->isVisible());
        EXPECT_TRUE(f.sbStatusBar->isVisible());
        EXPECT_EQ(f.pnlFrameCount->isVisible(), c.four);
        EXPECT_EQ(f.MediaPlayer0->geometry(), QRect(0, 60, 320, 240));
        EXPECT_TRUE(f.mnuControl4WindowMode->isEnabled());
        EXPECT_TRUE(f.mnuControlZoom->isEnabled());
        // In the window, item 0 has nothing to leave, and the two tiled modes are offered only
        // with four windows.
        const bool enabled[5] = {false, true, true, c.four, c.four};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(f.FullScreenItems[k]->isEnabled(), enabled[k]) << k;
            EXPECT_EQ(f.FullScreenItems[k]->isChecked(), k == 0) << k;
        }
    }
}

// Going from one full-screen mode to another must not save the position again: SavedRect would
// then hold the full-screen frame, and the return would put the window there.
TEST_F(MainWindowTest, TilingFromSingleFullScreenKeepsTheWindowedCorner) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    f.show();
    f.move(50, 70);
    f.WindowRedraw();
    const QRect windowed = f.frameGeometry();
    f.mnuControlFullScreenSingle0->trigger();
    ASSERT_FALSE(f.FullScreenItems[3]->isEnabled());

    // The tool bar's button still switches four-window mode here, which
    // offers the tiles again.
    f.btn4Window->click();
    ASSERT_TRUE(f.FullScreenItems[3]->isEnabled());
    f.mnuControlFullScreenTile->trigger();
    EXPECT_EQ(f.ScreenMode, kScreenTile);
    EXPECT_TRUE(f.mnuControlFullScreenTile->isChecked());
    EXPECT_FALSE(f.mnuControlFullScreenSingle->isChecked());
    EXPECT_EQ(f.SavedRect.Left, windowed.left());
    EXPECT_EQ(f.SavedRect.Top, windowed.top());

    f.mnuControlFullScreenOff->trigger();
    // Only the corner is compared, since the window comes back with a second row it did not have
    // before.
    EXPECT_EQ(f.frameGeometry().topLeft(), windowed.topLeft());
    // Window 3 lies one picture and one gap from window 0 each way: 0 + 320 + 3 = 323 and 60 + 240
    // + 3 = 303.
    EXPECT_EQ(f.Players[3]->geometry(), QRect(323, 303, 320, 240));
}

class ZoomTest : public MainWindowTest {
protected:
    ZoomTest() {
        form_ = MakeForm();
        const std::string a = AddMedium("a.mp4", {100, 320, 240});
        const std::string b = AddMedium("b.mp4", {100, 320, 240});
        OpenIn(*form_, 0, a);
        OpenIn(*form_, 1, b);
        form_->show();
    }

    // Ctrl+A selects the old text, so the first key replaces it and the rest append. Each key
    // changes the field by itself: "200" passes through 2 and 20.
    void Type(const char* text) {
        QTest::keyClick(form_->cseZoom, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form_->cseZoom, QString::fromUtf8(text));
    }
    QSize Size(int w) const { return form_->Players[w]->size(); }

    std::unique_ptr<TfrmMain> form_;
};

TEST_F(ZoomTest, ZoomItemsSetEveryTargetWindow) {
    TfrmMain& f = *form_;
    f.mnuControlZoom150->trigger();
    EXPECT_EQ(f.cseZoom->text(), QStringLiteral("150"));
    for (int i = 0; i < kWindowCount; ++i) {
        EXPECT_EQ(f.ZoomPercent[i], 150) << i; // absent windows too
    }
    // 150 % of 320 x 240.
    EXPECT_EQ(Size(0), QSize(480, 360));
    EXPECT_EQ(Size(1), QSize(480, 360));

    // The field's own menu and the context menu do the same.
    f.pmnuZoom050A->trigger();
    EXPECT_EQ(Size(1), QSize(160, 120));
    f.pmnuZoom200->trigger();
    EXPECT_EQ(Size(0), QSize(640, 480));
}

TEST_F(ZoomTest, TypingReachesOnlyTheTargetThroughEveryIntermediateValue) {
    TfrmMain& f = *form_;
    f.btnSel2->click();
    ASSERT_EQ(f.Target, 1);
    struct Step {
        const char* typed;
        int zoom;
        QSize size; // the layout keeps to 10..1000 %
    };
    // Below 10 % the stored zoom and the size part ways: 3 is kept as typed, but the picture is
    // laid out at 10 %, 32 x 24. From 30 on they agree: 96 x 72, then 960 x 720.
    const Step steps[] = {{"3", 3, {32, 24}}, {"0", 30, {96, 72}}, {"0", 300, {960, 720}}};
    // Selected once only, so that the three steps build up 3, 30 and 300 in the same field.
    QTest::keyClick(f.cseZoom, Qt::Key_A, Qt::ControlModifier);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.zoom);
        QTest::keyClicks(f.cseZoom, QString::fromUtf8(s.typed));
        EXPECT_EQ(f.ZoomPercent[1], s.zoom);
        EXPECT_EQ(Size(1), s.size);
        EXPECT_EQ(f.ZoomPercent[0], 100);
        EXPECT_EQ(Size(0), QSize(320, 240));
    }

    Type("3000");
    EXPECT_EQ(f.ZoomPercent[1], 3000);
    // Laid out at the upper limit, ten times 320 x 240, while ZoomPercent still holds 3000.
    EXPECT_EQ(Size(1), QSize(3200, 2400));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    // Leaving the field is what brings both its text and the stored zoom into range. The event is
    // sent directly, so no other widget has to take the focus.
    QApplication::sendEvent(f.cseZoom, &focusOut);
    EXPECT_EQ(f.cseZoom->text(), QStringLiteral("1000"));
    EXPECT_EQ(f.ZoomPercent[1], 1000);
}

TEST_F(ZoomTest, AnEmptyFieldReadsTheMinimum) {
    TfrmMain& f = *form_;
    QTest::keyClick(f.cseZoom, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.cseZoom, Qt::Key_Backspace);
    // No focus change is needed here: clearing the text puts in 10 at once, and it reaches both
    // windows since all are the target.
    EXPECT_EQ(f.cseZoom->text(), QStringLiteral("10"));
    EXPECT_EQ(f.ZoomPercent[0], 10);
    EXPECT_EQ(f.ZoomPercent[1], 10);
    EXPECT_EQ(Size(0), QSize(32, 24));
}

TEST_F(ZoomTest, AnUnchangedTextChangesNoWindow) {
    TfrmMain& f = *form_;
    f.btnSel2->click();
    f.mnuControlZoom200->trigger();
    ASSERT_EQ(f.ZoomPercent[1], 200);
    f.btnSelAll->click();
    EXPECT_EQ(f.cseZoom->text(), QStringLiteral("200"));
    // The field already reads 200 from window 1, so choosing 200 changes no text, and window 0
    // stays at 100 although it is now a target too.
    f.pmnuZoom200->trigger();
    EXPECT_EQ(f.ZoomPercent[0], 100);
    EXPECT_EQ(Size(0), QSize(320, 240));
}

TEST_F(ZoomTest, ZoomSetInFullScreenWaitsForTheWindowedMode) {
    TfrmMain& f = *form_;
    f.mnuControlFullScreenSingle0->trigger();
    const QSize full = Size(0);
    Type("200"); // the field is on the tool bar, which this mode shows
    EXPECT_EQ(f.ZoomPercent[0], 200);
    EXPECT_EQ(Size(0), full);
    f.mnuControlFullScreenOff->trigger();
    // The stored 200 % takes effect with the windowed layout.
    EXPECT_EQ(Size(0), QSize(640, 480));
    // Window 1 was a target as well. It starts at 640 + 3 = 643, moved right by the wider picture
    // of window 0.
    EXPECT_EQ(f.Players[1]->geometry(), QRect(643, 60, 640, 480));
}

} // namespace
} // namespace velarion::test
