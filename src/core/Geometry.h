#pragma once
// Layout arithmetic of the main window: where each video window goes in each
// screen mode and how large the main window is in windowed mode.

#include "WindowState.h"

#include <cstdint>

namespace velarion {

// Layout constants, in pixels.
constexpr int kVideoTop = 60;
constexpr int kEmptyWidth = 320;
constexpr int kEmptyHeight = 240;
constexpr int kGap = 3;
constexpr int kMinOuterWidth2 = 465;
constexpr int kMinOuterWidth4 = 559;
constexpr int kExtraOuterHeight = 65;
constexpr int kSeekBarInset = 8;
// The measurement graph under the seek bar, while it is shown.
constexpr int kMetricsGraphHeight = 56;

// Unsigned 32-bit maximum and minimum: a negative value counts as very large.
uint32_t Larger(uint32_t a, uint32_t b);
uint32_t Smaller(uint32_t a, uint32_t b);

int32_t GetBestLeft(const Rect wnd[kWindowCount], int i);
int32_t GetBestTop(const Rect wnd[kWindowCount], int i);

// What the layout reads from the players and the window system.
struct LayoutInput {
    bool present[kWindowCount] = {true, true, false, false}; // player exists
    int32_t pictureWidth[kWindowCount] = {};
    int32_t pictureHeight[kWindowCount] = {};
    int32_t captionHeight = 0; // windowed mode
    int32_t menuHeight = 0;    // windowed mode
    int32_t statusBarHeight = 19;
    // Where the tool bar shows: the measurement graph's, 0 while hidden.
    int32_t graphHeight = 0;
    int32_t clientWidth = 0;  // full-screen modes: client area after filling the screen
    int32_t clientHeight = 0; // full-screen modes
};

struct LayoutOutput {
    bool sizeWindow = false; // windowed mode: the main window takes the outer size below
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
};

// Step 1 of the layout pass: writes WndRect of present windows (and AudioOnly
// in windowed mode) for state.ScreenMode. Zoom values are clamped to 10..1000.
LayoutOutput ComputeLayout(MainWindowState& state, const LayoutInput& in);

// The zoom at which the windowed main window fits an area of areaWidth x
// areaHeight (the screen's, less its panels): the largest zoom of the present
// windows when it fits, else the largest multiple of kZoomStep below it that
// does, each window then at the smaller of its own zoom and that one; the
// least zoom when none fits.
constexpr int32_t kZoomStep = 10;
constexpr int32_t kMinZoom = 10;
constexpr int32_t kMaxZoom = 1000;
int32_t FittingZoom(const MainWindowState& state, const LayoutInput& in, int32_t areaWidth,
                    int32_t areaHeight);

// Where a window whose outer rectangle is outer goes so that it lies inside
// area: along each axis on which it fits, moved in as little as it must;
// along one on which it does not, its left or top edge at the area's, so that
// the caption and the menu stay reachable. A window inside already stays.
struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};
ScreenPoint PlaceInside(const ScreenRect& outer, const ScreenRect& area);

// Index of the window whose rectangle strictly contains (x, y), or 4.
int GetWndPos(const Rect wnd[kWindowCount], const bool present[kWindowCount], int32_t x, int32_t y);

} // namespace velarion
