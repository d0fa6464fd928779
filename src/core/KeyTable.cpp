#include "KeyTable.h"

#include "WindowState.h"

namespace velarion {

namespace {

constexpr uint8_t kNone = 0;
constexpr uint16_t kDigit0 = 48;

enum class Condition { Always, Windowed, Player2, Player3 };

struct Shortcut {
    uint16_t key;
    uint8_t shift;
    Condition condition;
    KeyAction action;
};

constexpr Shortcut kShortcuts[] = {
    {VK_SPACE, kNone, Condition::Always, KeyAction::PlayOrPause},
    {VK_DECIMAL, kNone, Condition::Always, KeyAction::Stop},
    {VK_OEM_PERIOD, kNone, Condition::Always, KeyAction::Stop},
    {VK_PRIOR, kNone, Condition::Always, KeyAction::FrameBack},
    {VK_NEXT, kNone, Condition::Always, KeyAction::FrameForward},
    {VK_LEFT, kCtrl, Condition::Always, KeyAction::Rewind},
    {VK_RIGHT, kCtrl, Condition::Always, KeyAction::FastForward},
    {VK_ADD, kNone, Condition::Windowed, KeyAction::ZoomUp},
    {VK_OEM_PLUS, kShift, Condition::Windowed, KeyAction::ZoomUp},
    {VK_SUBTRACT, kNone, Condition::Windowed, KeyAction::ZoomDown},
    {VK_OEM_MINUS, kNone, Condition::Windowed, KeyAction::ZoomDown},
    {kDigit0 + 0, kCtrl, Condition::Always, KeyAction::SelAll},
    {VK_NUMPAD0 + 0, kCtrl, Condition::Always, KeyAction::SelAll},
    {kDigit0 + 1, kCtrl, Condition::Always, KeyAction::Sel1},
    {VK_NUMPAD0 + 1, kCtrl, Condition::Always, KeyAction::Sel1},
    {kDigit0 + 2, kCtrl, Condition::Always, KeyAction::Sel2},
    {VK_NUMPAD0 + 2, kCtrl, Condition::Always, KeyAction::Sel2},
    {kDigit0 + 3, kCtrl, Condition::Player2, KeyAction::Sel3},
    {VK_NUMPAD0 + 3, kCtrl, Condition::Player2, KeyAction::Sel3},
    {kDigit0 + 4, kCtrl, Condition::Player3, KeyAction::Sel4},
    {VK_NUMPAD0 + 4, kCtrl, Condition::Player3, KeyAction::Sel4},
    {VK_RETURN, kAlt, Condition::Always, KeyAction::FullScreenToggle},
    {'V', kNone, Condition::Always, KeyAction::CompareView1},
    {'V', kShift, Condition::Player2, KeyAction::CompareView2},
    {'G', kNone, Condition::Always, KeyAction::CompareGain1},
    {'G', kShift, Condition::Player2, KeyAction::CompareGain2},
    {'S', kNone, Condition::Always, KeyAction::Snapshot},
};

bool Holds(Condition condition, const KeyContext& ctx) {
    switch (condition) {
    case Condition::Always:
        return true;
    case Condition::Windowed:
        return ctx.screenMode == 1;
    case Condition::Player2:
        return ctx.player2;
    case Condition::Player3:
        return ctx.player3;
    }
    return false;
}

} // namespace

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
