#include "KeyTable.h"

#include "WindowState.h"

namespace velarion {

namespace {

constexpr uint8_t kNone = 0;
using Condition = KeyCondition;

struct Shortcut {
    uint16_t key;
    uint8_t shift;
    Condition condition;
    KeyAction action;
};

constexpr Shortcut kShortcuts[] = {
    {'S', kNone, Condition::Always, KeyAction::Snapshot},
};

} // namespace

bool Holds(KeyCondition condition, const KeyContext& ctx) {
    switch (condition) {
    case KeyCondition::Always:
        return true;
    case KeyCondition::Windowed:
        return ctx.screenMode == 1;
    case KeyCondition::Player2:
        return ctx.player2;
    case KeyCondition::Player3:
        return ctx.player3;
    }
    return false;
}

KeyAction LookupKey(uint16_t key, uint8_t shift, const KeyContext& ctx) {
    for (const Shortcut& s : kShortcuts) {
        if (s.key == key && s.shift == shift) {
            return Holds(s.condition, ctx) ? s.action : KeyAction::None;
        }
    }
    return KeyAction::None;
}

int32_t FullScreenToggleWindow(int32_t target, int32_t firstOpened) {
    if (target >= 0 && target < kWindowCount) {
        return target;
    }
    return firstOpened == kNoWindow ? 0 : firstOpened;
}

} // namespace velarion
