/*
 * Decides whether a key's condition holds in the current context and which window a full-screen
 * toggle shows.
 */
#include "KeyTable.h"

#include "WindowState.h"

namespace velarion {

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
    // Reached only by a value outside the enumerators, which counts as not holding.
    return false;
}

int32_t FullScreenToggleWindow(int32_t target, int32_t firstOpened) {
    if (target >= 0 && target < kWindowCount) {
        return target;
    }
    return firstOpened == kNoWindow ? 0 : firstOpened;
}

} // namespace velarion
