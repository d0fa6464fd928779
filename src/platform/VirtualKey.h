#pragma once
// Qt keys as the virtual-key codes and shift states of the key table.

#include <Qt>

#include <cstdint>

namespace velarion {

// 0 for a key the table has no code for.
uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// kShift | kAlt | kCtrl of the modifiers held; the keypad flag is not one.
uint8_t ShiftStateOf(Qt::KeyboardModifiers modifiers);

} // namespace velarion
