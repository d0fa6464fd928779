/*
 * Turns a Qt key and its modifiers into the key code and shift bits of the key table. The two
 * functions keep no state and don't depend on each other. Digits, letters and function keys are
 * worked out by their offset in a run, the rest by a switch. The keypad flag affects only the
 * code, not the shift bits.
 */
#include "VirtualKey.h"

#include "KeyTable.h"

namespace velarion {

uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // With the keypad flag Key_7 gives VK_NUMPAD0 + 7, without it '0' + 7 = 55.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        const int digit = qtKey - Qt::Key_0;
        return static_cast<uint16_t>((keypad ? int{VK_NUMPAD0} : int{'0'}) + digit);
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return static_cast<uint16_t>('A' + (qtKey - Qt::Key_A));
    }
    // Qt numbers these keys in a row, so F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return static_cast<uint16_t>(112 + (qtKey - Qt::Key_F1));
    }
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // Only the keypad's asterisk has a code; any other gives 0, like an unknown key.
    case Qt::Key_Asterisk:
        return keypad ? 106 : 0;
    case Qt::Key_Slash:
        return keypad ? 111 : 191;
    // Qt names the character typed, so two characters can share one code; ShiftStateOf tells the
    // shift apart.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Comma:
        // The keypad's decimal key types a comma in some layouts.
        return keypad ? VK_DECIMAL : 188;
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    default:
        return 0;
    }
}

uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    uint8_t shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        shift |= kShift;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        shift |= kAlt;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        shift |= kCtrl;
    }
    return shift;
}

} // namespace velarion
