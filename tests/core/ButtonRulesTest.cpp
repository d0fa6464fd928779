/*
 * Checks the rules that turn the windows' presence, open flags, play states and lengths into
 * enabled commands, label resets and the seek range, and the rule that writes numbers as text. The
 * rules are called directly with arrays indexed by window, so no player is needed. A target is a
 * window from 0 to 3, or 4 for all of them. The tests share only the two constant presence arrays
 * and can run in any order.
 */
#include "ButtonRules.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

constexpr bool kTwo[kWindowCount] = {true, true, false, false};
constexpr bool kFour[kWindowCount] = {true, true, true, true};

// A command is enabled when at least one present, open target window can take it. In the first row
// the playing window 0 brings pause and the paused window 1 brings play; the next two rows target
// each alone and lose the other's command.
TEST(ButtonRedrawRule, EnablesWhatSomeTargetWindowCanDo) {
    const struct {
        int target;
        const bool* present;
        int32_t opened[kWindowCount];
        Playback state[kWindowCount];
        bool play, pause, stop, frame;
    } cases[] = {
        // Window 0 playing, window 1 paused: everything.
        {4,
         kTwo,
         {1, 1, 0, 0},
         {Playback::Playing, Playback::Paused, Playback::Stopped, Playback::Stopped},
         true,
         true,
         true,
         true},
        {0,
         kTwo,
         {1, 1, 0, 0},
         {Playback::Playing, Playback::Paused, Playback::Stopped, Playback::Stopped},
         false,
         true,
         true,
         true},
        {1,
         kTwo,
         {1, 1, 0, 0},
         {Playback::Playing, Playback::Paused, Playback::Stopped, Playback::Stopped},
         true,
         false,
         true,
         true},
        // Stop takes a stopped window back to frame 0.
        {4,
         kTwo,
         {1, 0, 0, 0},
         {Playback::Stopped, Playback::Stopped, Playback::Stopped, Playback::Stopped},
         true,
         false,
         true,
         true},
        // A transitional state only enables the frame commands.
        {4,
         kTwo,
         {1, 0, 0, 0},
         {Playback::Waiting, Playback::Stopped, Playback::Stopped, Playback::Stopped},
         false,
         false,
         false,
         true},
        // Nothing open.
        {4,
         kTwo,
         {0, 0, 0, 0},
         {Playback::Playing, Playback::Playing, Playback::Stopped, Playback::Stopped},
         false,
         false,
         false,
         false},
        // Absent windows count for nothing even when their flags say open.
        {4,
         kTwo,
         {0, 0, 1, 1},
         {Playback::Stopped, Playback::Stopped, Playback::Playing, Playback::Playing},
         false,
         false,
         false,
         false},
        {3,
         kFour,
         {0, 0, 1, 1},
         {Playback::Stopped, Playback::Stopped, Playback::Playing, Playback::Stopped},
         true,
         false,
         true,
         true},
    };
    for (const auto& c : cases) {
        // The rows have no names, so a failure is told by its target and the numbers of its
        // states.
        SCOPED_TRACE(testing::Message() << "target " << c.target << " states " << int(c.state[0])
                                        << int(c.state[1]) << int(c.state[2]) << int(c.state[3]));
        const TransportEnable e = ButtonRedrawRule(c.target, c.present, c.opened, c.state);
        EXPECT_EQ(e.play, c.play);
        EXPECT_EQ(e.pause, c.pause);
        EXPECT_EQ(e.stop, c.stop);
        EXPECT_EQ(e.frame, c.frame);
    }
}

TEST(ButtonRedrawRule, ZeroesTheLabelsOfClosedTargetWindowsOnly) {
    const int32_t opened[kWindowCount] = {1, 0, 0, 0};
    const Playback state[kWindowCount] = {Playback::Playing, Playback::Stopped, Playback::Stopped,
                                          Playback::Stopped};
    // Window 0 plays but is not the target, so it enables nothing and keeps its label.
    TransportEnable e = ButtonRedrawRule(1, kTwo, opened, state);
    EXPECT_FALSE(e.play || e.pause || e.stop || e.frame);
    EXPECT_FALSE(e.zeroLabels[0]);
    EXPECT_TRUE(e.zeroLabels[1]);

    e = ButtonRedrawRule(4, kFour, opened, state);
    EXPECT_FALSE(e.zeroLabels[0]);
    EXPECT_TRUE(e.zeroLabels[1] && e.zeroLabels[2] && e.zeroLabels[3]);

    // Windows 2 and 3 are closed here too, but absent, so their labels are left alone.
    e = ButtonRedrawRule(4, kTwo, opened, state);
    EXPECT_FALSE(e.zeroLabels[2] || e.zeroLabels[3]);
}

TEST(SeekMaxRule, LastFrameOfTheLongestAndLengthLabels) {
    const int32_t none[kWindowCount] = {};
    const double zero[kWindowCount] = {};
    // With nothing open the maximum is still 1, and the present windows are labelled 0.
    SeekRange r = SeekMaxRule(kTwo, none, zero);
    EXPECT_EQ(r.max, 1);
    EXPECT_TRUE(r.setLabel[0] && r.setLabel[1]);
    EXPECT_FALSE(r.setLabel[2] || r.setLabel[3]);
    EXPECT_EQ(r.maxLabel[0], "0");
    EXPECT_EQ(r.maxLabel[1], "0");

    const int32_t opened[kWindowCount] = {1, 1, 1, 0};
    const double lengths[kWindowCount] = {300.0, 1200.5, 5000.0, 0};
    // Window 2 is the longest but absent, so window 1 decides: 1200.5 less one, without its
    // fraction, is 1199. The label keeps the fraction.
    r = SeekMaxRule(kTwo, opened, lengths);
    EXPECT_EQ(r.max, 1199);
    EXPECT_EQ(r.maxLabel[0], "300");
    EXPECT_EQ(r.maxLabel[1], "1200.5");

    // Now window 2 is present and gives 5000 - 1 = 4999; the closed window 3 gets the label 0.
    r = SeekMaxRule(kFour, opened, lengths);
    EXPECT_EQ(r.max, 4999);
    EXPECT_EQ(r.maxLabel[3], "0");

    // Lengths of 0.5 and 1 would put the last frame at 0 or below; the maximum does not go under
    // 1.
    const double shortOnes[kWindowCount] = {0.5, 1, 0, 0};
    EXPECT_EQ(SeekMaxRule(kTwo, opened, shortOnes).max, 1);
}

// Rounding to 15 digits hides the binary error of 0.1 + 0.2. A value with 16 digits before the
// point no longer fits and takes the exponent form, as does one as small as 1e-5.
TEST(FormatGeneral, FifteenSignificantDigitsInGeneralForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {300.0, "300"},
        {1200.5, "1200.5"},
        {-7.25, "-7.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346e+15"},
        {29.9700298, "29.9700298"},
        {0.1 + 0.2, "0.3"},
        {1e-5, "1e-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatGeneral(c.value), c.text);
    }
}

} // namespace
} // namespace velarion
