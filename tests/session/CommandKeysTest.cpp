// The commands' keys: exact modifier sets, the conditions of window 3 and 4,
// and the target a key names.

#include "Commands.h"
#include "WindowState.h"

#include <gtest/gtest.h>

#include <optional>

namespace velarion {
namespace {

using I = CommandId;
// Fills the target column for keys that name no window or pair. On rows that expect no command it
// is only filler, as the target is compared only when a command is expected.
constexpr int kChosen = kChosenTarget;

TEST(CommandKeys, ExactModifierSetsConditionsAndTargets) {
    // The number is the screen mode: the zoom keys work in mode 1 and find nothing in the rows
    // with 2 and 3. The flags open windows 3 and 4 one by one: with {1, true, false}, Ctrl+3
    // selects target 2 while Ctrl+4 finds nothing.
    const KeyContext windowed{1, false, false};
    const KeyContext four{1, true, true};
    const KeyContext full{3, true, true};
    const struct {
        // Windows virtual key codes: 48 to 57 are the digits of the main row, 96 to 105 those of
        // the keypad, so Ctrl+1 appears both as 49 and as 97.
        uint16_t key;
        uint8_t shift;
        KeyContext ctx;
        std::optional<CommandId> command;
        // Counted from zero for windows but from one for pairs: key 50 with Ctrl selects target 1,
        // the second window, while plain V names pair 1.
        int target;
    } cases[] = {
        {VK_SPACE, 0, windowed, I::PlayOrPause, kChosen},
        {VK_SPACE, kShift, windowed, {}, kChosen},
        {VK_SPACE, kCtrl, windowed, {}, kChosen},
        {VK_DECIMAL, 0, windowed, I::Stop, kChosen},
        {VK_OEM_PERIOD, 0, full, I::Stop, kChosen},
        {VK_PRIOR, 0, windowed, I::FrameBack, kChosen},
        {VK_NEXT, 0, windowed, I::FrameForward, kChosen},
        {VK_PRIOR, kCtrl, windowed, {}, kChosen},
        {VK_LEFT, kCtrl, windowed, I::Rewind, kChosen},
        {VK_RIGHT, kCtrl, windowed, I::FastForward, kChosen},
        {VK_LEFT, 0, windowed, {}, kChosen},
        {VK_LEFT, kCtrl | kShift, windowed, {}, kChosen},
        {48, kCtrl, windowed, I::Select, kAllWindows},
        {96, kCtrl, windowed, I::Select, kAllWindows},
        {49, kCtrl, windowed, I::Select, 0},
        {97, kCtrl, windowed, I::Select, 0},
        {50, kCtrl, full, I::Select, 1},
        {98, kCtrl, windowed, I::Select, 1},
        {51, kCtrl, windowed, {}, kChosen},
        {99, kCtrl, windowed, {}, kChosen},
        {52, kCtrl, windowed, {}, kChosen},
        {100, kCtrl, windowed, {}, kChosen},
        {51, kCtrl, four, I::Select, 2},
        {99, kCtrl, four, I::Select, 2},
        {52, kCtrl, four, I::Select, 3},
        {100, kCtrl, four, I::Select, 3},
        {51, kCtrl, KeyContext{1, true, false}, I::Select, 2},
        {52, kCtrl, KeyContext{1, true, false}, {}, kChosen},
        {49, 0, windowed, {}, kChosen},
        {53, kCtrl, four, {}, kChosen},
        {'V', 0, full, I::NextView, 1},
        {'V', kShift, windowed, {}, kChosen},
        {'V', kShift, four, I::NextView, 2},
        {'V', kCtrl, four, {}, kChosen},
        {'G', 0, windowed, I::NextGain, 1},
        {'G', kShift, windowed, {}, kChosen},
        {'G', kShift, four, I::NextGain, 2},
        {VK_RETURN, kAlt, windowed, I::FullScreenToggle, kChosen},
        {VK_RETURN, kAlt, full, I::FullScreenToggle, kChosen},
        {VK_RETURN, kAlt | kCtrl, windowed, {}, kChosen},
        {VK_RETURN, 0, windowed, {}, kChosen},
        {VK_ADD, 0, windowed, I::ZoomIn, kChosen},
        {VK_OEM_PLUS, kShift, windowed, I::ZoomIn, kChosen},
        {VK_OEM_PLUS, 0, windowed, {}, kChosen},
        {VK_SUBTRACT, 0, windowed, I::ZoomOut, kChosen},
        {VK_OEM_MINUS, 0, windowed, I::ZoomOut, kChosen},
        {VK_ADD, 0, full, {}, kChosen},
        {VK_OEM_MINUS, 0, full, {}, kChosen},
        {VK_OEM_PLUS, kShift, KeyContext{2, false, false}, {}, kChosen},
        {65, 0, windowed, {}, kChosen},
        {'S', 0, full, I::Snapshot, kChosen},
        {'S', kCtrl, windowed, {}, kChosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << int{c.shift} << " mode "
                                        << c.ctx.screenMode);
        const KeyCommand found = CommandOfKey(c.key, c.shift, c.ctx);
        // Stops the whole test on a mismatch, because the id is read through the pointer below and
        // a null one would crash.
        ASSERT_EQ(found.command != nullptr, c.command.has_value());
        if (c.command) {
            EXPECT_EQ(found.command->id, *c.command);
            EXPECT_EQ(found.target, c.target);
        }
    }
}

// No key is taken by two commands.
TEST(CommandKeys, NoKeyIsTakenTwice) {
    // Mode 1 with both flags set, so no key is turned away for its context; in mode 3 the zoom
    // keys would find nothing.
    const KeyContext four{1, true, true};
    for (const Command& command : Commands()) {
        for (const CommandKey& key : command.keys) {
            SCOPED_TRACE(testing::Message() << "key " << key.key << " shift " << int{key.shift});
            // Compares addresses, so the lookup must return entries of the Commands() table
            // itself. If two commands listed the same key and modifiers, the lookup could return
            // only one of them and the check would fail for the other.
            EXPECT_EQ(CommandOfKey(key.key, key.shift, four).command, &command);
        }
    }
}

} // namespace
} // namespace velarion
