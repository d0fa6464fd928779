/*
 * Checks how the picture windows are laid out in pixels. ComputeLayout reads the opened flags,
 * zooms and screen mode from the state and the measured sizes from the input, writes the window
 * rectangles back into the state and returns the outer size of the main window. The windowed cases
 * share a fixture, the full-screen ones set up the client area themselves. Further tests cover the
 * zoom that fits a screen area, moving the main window inside that area, and the helpers for
 * offsets and hit testing.
 */
#include "Geometry.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

constexpr int32_t kCaption = 23;
constexpr int32_t kMenu = 20;
constexpr int32_t kStatus = 19;

void ExpectRect(const Rect& r, int32_t left, int32_t top, int32_t width, int32_t height) {
    EXPECT_EQ(r.Left, left);
    EXPECT_EQ(r.Top, top);
    EXPECT_EQ(r.Width, width);
    EXPECT_EQ(r.Height, height);
}

// The state keeps its default screen mode, which gives the windowed layout, with windows 0 and 1
// present. Run changes state, so a test that runs the layout twice goes on from what the first run
// left.
class WindowedLayout : public testing::Test {
protected:
    WindowedLayout() {
        in.captionHeight = kCaption;
        in.menuHeight = kMenu;
        in.statusBarHeight = kStatus;
    }
    void Open(int w, int32_t width, int32_t height, int32_t zoom = 100) {
        state.Opened[w] = 1;
        in.pictureWidth[w] = width;
        in.pictureHeight[w] = height;
        state.ZoomPercent[w] = zoom;
    }
    void FourWindows() { in.present[2] = in.present[3] = true; }
    LayoutOutput Run() { return ComputeLayout(state, in); }

    MainWindowState state;
    LayoutInput in;
};

// A closed window still takes 320 x 240. The outer width is 320 + 3 + 320 = 643, where 3 is the
// gap between neighbours.
TEST_F(WindowedLayout, TwoClosedWindows) {
    const LayoutOutput out = Run();
    ExpectRect(state.WndRect[0], 0, 60, 320, 240);
    ExpectRect(state.WndRect[1], 323, 60, 320, 240);
    EXPECT_TRUE(out.sizeWindow);
    EXPECT_EQ(out.outerWidth, 643);
    EXPECT_EQ(out.outerHeight, kCaption + kMenu + 240 + kStatus + 65);
}

TEST_F(WindowedLayout, PictureTimesZoom) {
    Open(0, 640, 480, 50);
    Run();
    ExpectRect(state.WndRect[0], 0, 60, 320, 240);
    EXPECT_EQ(state.WndRect[1].Left, 323);

    // Opening the window again simply replaces its size and zoom. The width becomes 160 + 3 + 320
    // = 483, still above the least width of 465.
    Open(0, 160, 120);
    const LayoutOutput out = Run();
    EXPECT_EQ(state.WndRect[1].Left, 163);
    EXPECT_EQ(out.outerWidth, 483);
}

// 100 + 3 + 100 = 203 is raised to the least width for two windows, while the height still follows
// the pictures.
TEST_F(WindowedLayout, SmallPicturesKeepTheLeastWidth) {
    Open(0, 100, 80);
    Open(1, 100, 80);
    const LayoutOutput out = Run();
    EXPECT_EQ(out.outerWidth, 465);
    EXPECT_EQ(out.outerHeight, kCaption + kMenu + 80 + kStatus + 65);
}

TEST_F(WindowedLayout, FourClosedWindows) {
    FourWindows();
    const LayoutOutput out = Run();
    ExpectRect(state.WndRect[2], 0, 303, 320, 240);
    ExpectRect(state.WndRect[3], 323, 303, 320, 240);
    EXPECT_EQ(out.outerWidth, 643);
    EXPECT_EQ(out.outerHeight, kCaption + kMenu + 480 + kStatus + 65);
}

// Each row is measured by itself: 100 + 3 + 320 = 423 above and 320 + 3 + 200 = 523 below, and the
// wider one counts. The taller window of the upper row, 240, puts the lower row at 60 + 240 + 3 =
// 303.
TEST_F(WindowedLayout, FourWindowsTakeTheWiderColumnAndTallerRows) {
    FourWindows();
    Open(0, 100, 50);
    Open(3, 200, 400);
    const LayoutOutput out = Run();
    ExpectRect(state.WndRect[1], 103, 60, 320, 240);
    ExpectRect(state.WndRect[2], 0, 303, 320, 240);
    ExpectRect(state.WndRect[3], 323, 303, 200, 400);
    EXPECT_EQ(out.outerWidth, 559); // 523 < the least width with four windows
    EXPECT_EQ(out.outerHeight, kCaption + kMenu + 240 + 400 + kStatus + 65);
}

// An open medium whose picture width is 0 sets AudioOnly and takes the size of a closed window.
// The flag is worked out anew for both windows on each run.
TEST_F(WindowedLayout, MediumWithoutPictureShowsTheStillImage) {
    Open(0, 0, 480);
    state.AudioOnly[1] = 1; // stale flag of a closed window is cleared
    Run();
    EXPECT_EQ(state.AudioOnly[0], 1);
    EXPECT_EQ(state.AudioOnly[1], 0);
    ExpectRect(state.WndRect[0], 0, 60, 320, 240);
}

// The layout limits the zoom to 10 to 1000 percent: 640 pixels become 64 at the least and 6400 at
// the most. Within the limits the result is truncated, so 33 percent gives 211 from 211.2.
TEST_F(WindowedLayout, ZoomIsClampedWhereItReachesTheLayout) {
    const struct {
        int32_t zoom;
        int32_t width;
    } cases[] = {{0, 64}, {3, 64}, {10, 64}, {-50, 64}, {1000, 6400}, {5000, 6400}, {33, 211}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Open(0, 640, 480, c.zoom);
        Run();
        EXPECT_EQ(state.WndRect[0].Width, c.width);
        EXPECT_EQ(state.ZoomPercent[0], c.zoom); // the state keeps what the field gave
    }
}

TEST_F(WindowedLayout, AbsentWindowsKeepTheirRectangles) {
    state.WndRect[2] = {1, 2, 3, 4};
    Run();
    ExpectRect(state.WndRect[2], 1, 2, 3, 4);
}

// The window that would not fit the screen takes the largest zoom step that
// fits; one that fits keeps the zoom asked for.
TEST_F(WindowedLayout, FittingZoomIsTheLargestStepThatFitsTheArea) {
    struct Case {
        const char* name;
        int32_t width0, height0, zoom0; // width 0: window 0 closed
        int32_t width1, height1, zoom1;
        int32_t areaWidth, areaHeight;
        int32_t fitting;
    };
    const Case cases[] = {
        {"two 1080p on 1600x1200", 1920, 1080, 100, 1920, 1080, 100, 1600, 1200, 40},
        {"two 720p on 1600x1200", 1280, 720, 100, 1280, 720, 100, 1600, 1200, 60},
        {"two 720p fit 1920x1080", 1280, 720, 70, 1280, 720, 70, 1920, 1080, 70},
        {"fits as asked, at 150", 320, 240, 150, 320, 240, 150, 1600, 1200, 150},
        {"off the steps: the step below", 1280, 720, 95, 1280, 720, 95, 1600, 1200, 60},
        {"exactly the area", 640, 480, 100, 0, 0, 100, 963, 23 + 20 + 480 + 19 + 65, 100},
        {"one pixel short", 640, 480, 100, 0, 0, 100, 962, 2000, 90},
        {"the height decides", 1920, 1080, 100, 0, 0, 100, 4000, 600, 40},
        {"each at most its own zoom", 1920, 1080, 200, 1920, 1080, 30, 1600, 1200, 50},
        {"nothing fits: the least", 1920, 1080, 100, 1920, 1080, 100, 100, 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole table, so what the previous case opened has to be
        // cleared first.
        for (int i = 0; i < kWindowCount; ++i) {
            state.Opened[i] = 0;
            in.pictureWidth[i] = in.pictureHeight[i] = 0;
        }
        state.ZoomPercent[0] = c.zoom0;
        if (c.width0 != 0) {
            Open(0, c.width0, c.height0, c.zoom0);
        }
        Open(1, c.width1, c.height1, c.zoom1);
        // Width 0 means a closed window in this table. Open has just set the flag, and leaving it
        // would turn the window into an open medium without a picture.
        if (c.width1 == 0) {
            state.Opened[1] = 0;
        }
        EXPECT_EQ(FittingZoom(state, in, c.areaWidth, c.areaHeight), c.fitting);
        EXPECT_EQ(state.ZoomPercent[0], c.zoom0); // only a trial
    }
}

// A portrait clip beside a 4K one, opened with the window at x=640 on a
// 1920-wide screen, ran off its right side.
TEST(PlaceInside, MovesTheWindowInOnlyAsFarAsItMust) {
    struct Case {
        const char* name;
        ScreenRect outer;
        int32_t x, y;
    };
    const ScreenRect area{0, 0, 1920, 1050}; // less a panel at the bottom
    const Case cases[] = {
        {"inside: stays", {100, 50, 1100, 850}, 100, 50},
        {"exactly the area: stays", {0, 0, 1920, 1050}, 0, 0},
        {"past the right edge", {640, 100, 2560, 900}, 0, 100},
        {"past the right and bottom edges", {1500, 600, 2500, 1200}, 920, 450},
        {"past the left and top edges", {-300, -40, 700, 560}, 0, 0},
        {"wider than the area: left edge at the area's", {500, 100, 3500, 900}, 0, 100},
        {"taller than the area: top edge at the area's", {100, 300, 900, 1500}, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint at = PlaceInside(c.outer, area);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
    // A second screen to the left, panels at the top.
    const ScreenPoint at = PlaceInside({-500, 10, 300, 610}, {-1280, 32, 0, 1024});
    // The right edge at 300 has to come back to 0, which moves the left edge from -500 to -800.
    // The area's own origin, not 0, is the limit on the left and at the top.
    EXPECT_EQ(at.x, -800);
    EXPECT_EQ(at.y, 32);
}

TEST(FullScreenLayout, EveryModeFillsTheClientArea) {
    MainWindowState state;
    LayoutInput in;
    in.present[2] = in.present[3] = true;
    in.clientWidth = 1915;
    in.clientHeight = 1037;
    in.statusBarHeight = kStatus;
    state.Opened[0] = 1;
    in.pictureWidth[0] = 10;
    in.pictureHeight[0] = 0; // full-screen modes ignore picture size and AudioOnly
    state.FullWindow = 1;

    state.ScreenMode = kScreenSingle;
    EXPECT_FALSE(ComputeLayout(state, in).sizeWindow);
    // FullWindow names the window that gets the whole area; the others shrink to nothing at its
    // top left corner. The modes without a tool bar start at 0 instead of 60 and leave out the
    // status bar as well.
    ExpectRect(state.WndRect[1], 0, 60, 1915, 1037 - 60 - kStatus);
    for (int i : {0, 2, 3}) {
        ExpectRect(state.WndRect[i], 0, 60, 0, 0);
    }
    EXPECT_EQ(state.AudioOnly[0], 0);

    state.ScreenMode = kScreenSingleNoToolBar;
    ComputeLayout(state, in);
    ExpectRect(state.WndRect[1], 0, 0, 1915, 1037);
    ExpectRect(state.WndRect[0], 0, 0, 0, 0);

    state.ScreenMode = kScreenTile;
    ComputeLayout(state, in);
    // (1037 - 60 - 19) / 2 = 958 / 2 = 479, and the width is 1915 / 2 = 957. The second column
    // starts 3 pixels after the first, at 960.
    const int32_t tileH = (1037 - 60 - kStatus) / 2; // 479
    ExpectRect(state.WndRect[0], 0, 60, 957, tileH);
    ExpectRect(state.WndRect[1], 960, 60, 957, tileH);
    ExpectRect(state.WndRect[2], 0, 60 + tileH + 3, 957, tileH);
    ExpectRect(state.WndRect[3], 960, 60 + tileH + 3, 957, tileH);

    state.ScreenMode = kScreenTileNoToolBar;
    ComputeLayout(state, in);
    ExpectRect(state.WndRect[0], 0, 0, 957, 518);
    ExpectRect(state.WndRect[3], 960, 521, 957, 518);
}

TEST(FullScreenLayout, HalvingTruncatesTowardZero) {
    MainWindowState state;
    LayoutInput in;
    in.clientWidth = 11;
    in.clientHeight = 50; // 50 - 60 - 19 = -29, halved to -14
    in.statusBarHeight = kStatus;
    state.ScreenMode = kScreenTile;
    ComputeLayout(state, in);
    // Integer division turns -29 / 2 into -14, where an arithmetic shift would give -15. The width
    // is 11 / 2 = 5, so the right column starts at 5 + 3 = 8.
    ExpectRect(state.WndRect[1], 8, 60, 5, -14);
}

// A negative number passed in counts as a very large one: -1 becomes 4294967295 and is the larger
// of any pair here.
TEST(Geometry, LargerAndSmallerCompareUnsigned) {
    EXPECT_EQ(Larger(465, 483), 483u);
    EXPECT_EQ(Larger(483, 465), 483u);
    EXPECT_EQ(Smaller(465, 483), 465u);
    EXPECT_EQ(Smaller(7, 7), 7u);
    const uint32_t minusOne = static_cast<uint32_t>(-1);
    EXPECT_EQ(Larger(465, minusOne), minusOne);
    EXPECT_EQ(Smaller(465, minusOne), 465u);
}

// The left offset comes from the neighbour in the same row, 100 + 3 = 103 and 30 + 3 = 33. The top
// offset of the lower row comes from the taller upper window, 70 + 3 = 73, and does not include
// the 60 pixels above the windows.
TEST(Geometry, BestLeftAndTopReadTheLowerWindows) {
    Rect wnd[kWindowCount] = {{0, 0, 100, 50}, {0, 0, 200, 70}, {0, 0, 30, 0}, {}};
    EXPECT_EQ(GetBestLeft(wnd, 0), 0);
    EXPECT_EQ(GetBestLeft(wnd, 1), 103);
    EXPECT_EQ(GetBestLeft(wnd, 2), 0);
    EXPECT_EQ(GetBestLeft(wnd, 3), 33);
    EXPECT_EQ(GetBestTop(wnd, 1), 0);
    EXPECT_EQ(GetBestTop(wnd, 2), 73);
    EXPECT_EQ(GetBestTop(wnd, 3), 73);
}

// A point exactly on an edge belongs to no window, and 4 is the answer for none. Window 0 spans 0
// to 320, so x = 319 hits it, 320 is its edge and 321 lies in the gap. A window that is not
// present is never hit, whatever its rectangle says.
TEST(Geometry, WndPosUsesStrictEdges) {
    const Rect wnd[kWindowCount] = {
        {0, 60, 320, 240}, {323, 60, 320, 240}, {0, 303, 320, 240}, {323, 303, 320, 240}};
    const bool two[kWindowCount] = {true, true, false, false};
    const bool four[kWindowCount] = {true, true, true, true};
    const struct {
        int32_t x, y;
        const bool* present;
        int expected;
    } cases[] = {
        {0, 100, two, 4},   {1, 100, two, 0},  {321, 100, two, 4}, {319, 100, two, 0},
        {320, 100, two, 4}, {324, 61, two, 1}, {324, 60, two, 4},  {10, 299, two, 0},
        {10, 300, two, 4},  {10, 400, two, 4}, {10, 400, four, 2}, {400, 400, four, 3},
        {-5, -5, four, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(GetWndPos(wnd, c.present, c.x, c.y), c.expected);
    }
}

} // namespace
} // namespace velarion
