#pragma once
// What the commands' keys are made of (their rows hold them): virtual-key
// codes, modifier sets and the conditions under which a key is taken.

#include <cstdint>

namespace velarion {

enum ShiftState : uint8_t { kShift = 1, kAlt = 2, kCtrl = 4 };

// Virtual-key codes used by the table.
enum : uint16_t {
    VK_RETURN = 13,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_LEFT = 37,
    VK_RIGHT = 39,
    VK_NUMPAD0 = 96,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_OEM_PLUS = 187,
    VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190,
};

struct KeyContext {
    uint32_t screenMode = 1;
    bool player2 = false;
    bool player3 = false;
};

// When a key is taken: always, in the window only, or with window 3 or 4 there.
enum class KeyCondition { Always, Windowed, Player2, Player3 };
bool Holds(KeyCondition condition, const KeyContext& ctx);

// The window that Alt+Enter shows alone on the full screen: the target, or
// with all windows targeted the lowest open one, or window 0 when none is.
int32_t FullScreenToggleWindow(int32_t target, int32_t firstOpened);

} // namespace velarion
