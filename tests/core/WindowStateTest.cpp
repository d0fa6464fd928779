/*
 * Checks what a newly built window state holds, both its single values and its per-window arrays,
 * and then that the lowest opened window is worked out from the open flags alone.
 */
#include "WindowState.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

TEST(WindowState, StartsFromTheDefaults) {
    const MainWindowState s;
    EXPECT_EQ(s.Target, 4);
    EXPECT_EQ(s.FirstOpened, 4);
    EXPECT_EQ(s.ScreenMode, 1u);
    EXPECT_EQ(s.FullWindow, 4);
    EXPECT_EQ(s.RepeatMode, 0);
    EXPECT_EQ(s.ActiveDialog, 0);
    EXPECT_EQ(s.Activated, 0);
    EXPECT_EQ(s.ExtensionCount, 0u);
    EXPECT_TRUE(s.Extensions.empty());
    EXPECT_TRUE(s.OpenFilter.empty());
    EXPECT_EQ(s.SavedRect.Left, 0);
    EXPECT_EQ(s.SavedRect.Bottom, 0);
    EXPECT_EQ(s.FrameSamples.SampleIndex(), 0);
    for (int i = 0; i < kWindowCount; ++i) {
        // The same expectations run for each window, so the trace tells which index failed.
        SCOPED_TRACE(i);
        EXPECT_EQ(s.ZoomPercent[i], 100);
        EXPECT_EQ(s.Opened[i], 0);
        EXPECT_EQ(s.Muted[i], 0);
        EXPECT_EQ(s.AudioOnly[i], 0);
        EXPECT_EQ(s.ListCount(i), 0);
        EXPECT_EQ(s.ListPos[i], 0);
        EXPECT_EQ(s.DelayFrames[i], 0);
        EXPECT_TRUE(s.Playlists[i].empty());
        EXPECT_EQ(s.WndRect[i].Width, 0);
        for (int slot = 0; slot < kSampleSlots; ++slot) {
            EXPECT_EQ(s.FrameSamples.Slot(i, slot), 0);
        }
    }
}

// Only Opened is written between the calls. Flags 0 and 2 give 0, clearing 0 gives 2, and moving
// the last flag to 3 gives 3, so gaps are skipped.
TEST(WindowState, LowestOpenedFollowsTheOpenFlags) {
    MainWindowState s;
    EXPECT_EQ(s.LowestOpened(), kNoWindow);
    s.Opened[0] = 1;
    s.Opened[2] = 1;
    EXPECT_EQ(s.LowestOpened(), 0);
    s.Opened[0] = 0;
    EXPECT_EQ(s.LowestOpened(), 2);
    s.Opened[2] = 0;
    s.Opened[3] = 1;
    EXPECT_EQ(s.LowestOpened(), 3);
}

} // namespace
} // namespace velarion
