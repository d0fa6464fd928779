#pragma once
// The main window's state, shared by every handler. Plain data, no platform.

#include "FrameSamples.h"
#include "Playback.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velarion {

constexpr int kWindowCount = 4;
// Window index 4 means "all windows" (target, sound source) or "no window".
constexpr int kAllWindows = 4;
constexpr int kNoWindow = 4;

struct Rect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

struct ScreenRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

// Screen modes.
enum : uint32_t {
    kScreenWindowed = 1,
    kScreenSingle = 2,
    kScreenSingleNoToolBar = 3,
    kScreenTile = 4,
    kScreenTileNoToolBar = 5,
};

// Repeat modes.
enum : int32_t { kRepeatNone = 0, kRepeatSingle = 1, kRepeatAll = 2, kRepeatRandom = 3 };

// Modal dialog that is up.
enum : int32_t { kNoDialog = 0, kDialogListEdit = 1, kDialogFrames = 2, kDialogAbout = 3 };

struct MainWindowState {
    // Per window.
    int32_t Opened[kWindowCount] = {0, 0, 0, 0};
    int32_t ZoomPercent[kWindowCount] = {100, 100, 100, 100};
    int32_t Muted[kWindowCount] = {0, 0, 0, 0};
    int32_t AudioOnly[kWindowCount] = {0, 0, 0, 0};
    Rect WndRect[kWindowCount] = {};
    // Paths exactly as they arrived: bytes, absolute or relative.
    std::vector<std::string> Playlists[kWindowCount];
    int32_t ListPos[kWindowCount] = {0, 0, 0, 0};
    int32_t DelayFrames[kWindowCount] = {0, 0, 0, 0};
    // FrameSamples[4][101] and SampleIndex, written by the sampler thread.
    FrameSampleRing FrameSamples;

    // Scalars.
    int32_t Target = kAllWindows;
    int32_t FirstOpened = kNoWindow;
    int32_t RepeatMode = kRepeatNone;
    uint32_t ScreenMode = kScreenWindowed;
    int32_t FullWindow = kNoWindow;
    int32_t ActiveDialog = kNoDialog;
    ScreenRect SavedRect;
    int32_t Activated = 0;
    std::vector<std::string> Extensions;
    uint32_t ExtensionCount = 0;
    std::string OpenFilter;

    // The lowest window whose Opened flag is 1, or kNoWindow.
    int32_t LowestOpened() const;
    // The entries of window w's playlist.
    int32_t ListCount(int w) const { return static_cast<int32_t>(Playlists[w].size()); }
};

} // namespace velarion
