/*
 * Places up to four video windows in two rows of two and, in windowed mode, derives the main
 * window's outer size from them. ComputeLayout picks a helper by ScreenMode, and the helper fills
 * WndRect in index order, because a window's position comes from the sizes of those before it.
 * FittingZoom repeats that pass on a trial state, so its search leaves the caller's state alone.
 * The rest moves a rectangle into an area and finds the window under a point.
 */
#include "Geometry.h"

#include <algorithm>

namespace velarion {

namespace {

// Sums of rectangle edges wrap like the 32-bit arithmetic they model instead
// of overflowing.
int32_t Add(int64_t a, int64_t b) {
    // The sum is exact in 64 bits and the cast keeps its low 32: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<int32_t>(a + b);
}

int32_t Scaled(int32_t size, int32_t zoom) {
    // The product is cut to 32 bits before the division, which rounds toward zero: 33 at 50
    // percent gives 1650 / 100 = 16.
    const int32_t product =
        static_cast<int32_t>(int64_t{size} * std::clamp(zoom, kMinZoom, kMaxZoom));
    return product / 100;
}

void LayoutWindowed(MainWindowState& state, const LayoutInput& in) {
    for (int i = 0; i < kWindowCount; ++i) {
        // An absent window keeps its old rectangle, and the sums for other windows still read it.
        if (!in.present[i]) {
            continue;
        }
        Rect& r = state.WndRect[i];
        r.Left = GetBestLeft(state.WndRect, i);
        // With no graph and an upper row 240 high, window 2 starts at 240 + 3 + 60 = 303.
        r.Top = Add(GetBestTop(state.WndRect, i), kVideoTop + int64_t{in.graphHeight});
        if (state.Opened[i] == 0) {
            state.AudioOnly[i] = 0;
            r.Width = kEmptyWidth;
            r.Height = kEmptyHeight;
        } else if (in.pictureWidth[i] != 0 && in.pictureHeight[i] != 0) {
            state.AudioOnly[i] = 0;
            r.Width = Scaled(in.pictureWidth[i], state.ZoomPercent[i]);
            r.Height = Scaled(in.pictureHeight[i], state.ZoomPercent[i]);
        } else {
            // Open but without a picture size: it takes the same room as an empty window, and only
            // this flag tells them apart.
            state.AudioOnly[i] = 1;
            r.Width = kEmptyWidth;
            r.Height = kEmptyHeight;
        }
    }
}

LayoutOutput WindowedOuterSize(const MainWindowState& state, const LayoutInput& in) {
    const Rect* r = state.WndRect;
    const uint32_t chrome =
        static_cast<uint32_t>(in.captionHeight) + static_cast<uint32_t>(in.menuHeight);
    const uint32_t upperRow = Larger(r[0].Height, r[1].Height);
    LayoutOutput out;
    out.sizeWindow = true;
    uint32_t width = 0;
    uint32_t height = 0;
    if (in.present[2] && in.present[3]) {
        width =
            Larger(kMinOuterWidth4, Larger(Add(r[1].Left, r[1].Width), Add(r[3].Left, r[3].Width)));
        height = chrome + upperRow + Larger(r[2].Height, r[3].Height);
    } else {
        // Two empty windows reach 320 + 3 + 320 = 643, above the minimum of 465.
        width = Larger(kMinOuterWidth2, Add(r[1].Left, r[1].Width));
        height = chrome + upperRow;
    }
    out.outerWidth = static_cast<int32_t>(width);
    out.outerHeight =
        static_cast<int32_t>(height + static_cast<uint32_t>(in.statusBarHeight) +
                             static_cast<uint32_t>(in.graphHeight) + kExtraOuterHeight);
    return out;
}

void LayoutSingle(MainWindowState& state, const LayoutInput& in, int32_t top, int32_t height) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (!in.present[i]) {
            continue;
        }
        Rect& r = state.WndRect[i];
        r.Left = 0;
        r.Top = top;
        // The other windows get size zero, and GetWndPos cannot hit them because no point lies
        // strictly inside.
        const bool shown = i == state.FullWindow;
        r.Width = shown ? in.clientWidth : 0;
        r.Height = shown ? height : 0;
    }
}

void LayoutTiles(MainWindowState& state, const LayoutInput& in, int32_t top, int32_t height) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (!in.present[i]) {
            continue;
        }
        Rect& r = state.WndRect[i];
        r.Left = GetBestLeft(state.WndRect, i);
        r.Top = Add(GetBestTop(state.WndRect, i), top);
        // The size must be set before the next window is placed: in a client 1920 wide a tile is
        // 960 wide and the right column starts at 963.
        r.Width = in.clientWidth / 2;
        r.Height = height / 2;
    }
}

} // namespace

uint32_t Larger(uint32_t a, uint32_t b) {
    return b >= a ? b : a;
}

uint32_t Smaller(uint32_t a, uint32_t b) {
    return b >= a ? a : b;
}

int32_t GetBestLeft(const Rect wnd[kWindowCount], int i) {
    // Windows 1 and 3 stand to the right of the even one before them, whose width must already be
    // set.
    return i % 2 == 1 ? Add(wnd[i - 1].Width, kGap) : 0;
}

int32_t GetBestTop(const Rect wnd[kWindowCount], int i) {
    if (i < 2) {
        return 0;
    }
    return static_cast<int32_t>(Larger(wnd[0].Height, wnd[1].Height) + kGap);
}

LayoutOutput ComputeLayout(MainWindowState& state, const LayoutInput& in) {
    const int32_t videoTop = Add(kVideoTop, in.graphHeight);
    // A client 1080 high with a status bar of 19 and no graph leaves 1080 - 60 - 19 = 1001.
    const int32_t belowToolBar =
        Add(Add(in.clientHeight, -int64_t{videoTop}), -int64_t{in.statusBarHeight});
    switch (state.ScreenMode) {
    case kScreenWindowed:
        LayoutWindowed(state, in);
        return WindowedOuterSize(state, in);
    case kScreenSingle:
        LayoutSingle(state, in, videoTop, belowToolBar);
        break;
    case kScreenSingleNoToolBar:
        LayoutSingle(state, in, 0, in.clientHeight);
        break;
    case kScreenTile:
        LayoutTiles(state, in, videoTop, belowToolBar);
        break;
    case kScreenTileNoToolBar:
        LayoutTiles(state, in, 0, in.clientHeight);
        break;
    default:
        break;
    }
    return {};
}

int32_t FittingZoom(const MainWindowState& state, const LayoutInput& in, int32_t areaWidth,
                    int32_t areaHeight) {
    int32_t asked = kMinZoom;
    // ScreenMode is not copied, so the trial relies on its default being the windowed mode; other
    // modes report no outer size to compare.
    MainWindowState trial;
    for (int i = 0; i < kWindowCount; ++i) {
        trial.Opened[i] = state.Opened[i];
        if (in.present[i]) {
            asked = std::max(asked, std::clamp(state.ZoomPercent[i], kMinZoom, kMaxZoom));
        }
    }
    // Subtracting 1 first makes each step go down: 125 leads to 120, and 120 to 119 / 10 * 10 =
    // 110. The steps reach kMinZoom, which is returned even if it does not fit, so the loop ends.
    for (int32_t zoom = asked;; zoom = (zoom - 1) / kZoomStep * kZoomStep) {
        for (int i = 0; i < kWindowCount; ++i) {
            trial.ZoomPercent[i] = std::min(state.ZoomPercent[i], zoom);
        }
        const LayoutOutput out = ComputeLayout(trial, in);
        if ((out.outerWidth <= areaWidth && out.outerHeight <= areaHeight) || zoom <= kMinZoom) {
            return zoom;
        }
    }
}

ScreenPoint PlaceInside(const ScreenRect& outer, const ScreenRect& area) {
    const auto axis = [](int64_t start, int64_t end, int64_t areaStart, int64_t areaEnd) {
        const int64_t size = end - start;
        // In an area from 0 to 1000, a window from 900 to 1300 moves to min(900, 600) = 600. One
        // 1200 long would get -200, and the outer max puts it at 0.
        return static_cast<int32_t>(std::max(areaStart, std::min(start, areaEnd - size)));
    };
    return {axis(outer.Left, outer.Right, area.Left, area.Right),
            axis(outer.Top, outer.Bottom, area.Top, area.Bottom)};
}

int GetWndPos(const Rect wnd[kWindowCount], const bool present[kWindowCount], int32_t x,
              int32_t y) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (!present[i]) {
            continue;
        }
        const Rect& r = wnd[i];
        const int32_t right = Add(r.Left, r.Width);
        const int32_t bottom = Add(r.Top, r.Height);
        // A point on an edge or in the gap belongs to no window; where rectangles overlap, the
        // lowest index wins.
        if (r.Left < x && x < right && r.Top < y && y < bottom) {
            return i;
        }
    }
    return kNoWindow;
}

} // namespace velarion
