// The key table behind the Qt key mapping: any key with any modifiers and any
// window context. The input's bytes are read in order as the Qt key (4), the
// modifiers (4), the screen mode, the players 2 and 3, the target and the
// first open window.
#include "Commands.h"
#include "FuzzCheck.h"
#include "KeyTable.h"
#include "VirtualKey.h"
#include "WindowState.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace velarion;

template <typename T> T Take(const uint8_t*& data, size_t& size) {
    T value{};
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto qtKey = Take<int32_t>(data, size);
    const auto modifiers = Qt::KeyboardModifiers::fromInt(Take<int32_t>(data, size));
    KeyContext ctx;
    ctx.screenMode = Take<uint8_t>(data, size) % 4;
    const auto players = Take<uint8_t>(data, size);
    ctx.player2 = (players & 1) != 0;
    ctx.player3 = (players & 2) != 0;
    const int32_t target = Take<uint8_t>(data, size) % (kWindowCount + 1);
    const int32_t firstOpened = Take<uint8_t>(data, size) % (kWindowCount + 1);

    const uint16_t key = VirtualKeyOf(qtKey, modifiers);
    const uint8_t shift = ShiftStateOf(modifiers);
    FUZZ_CHECK((shift & ~(kShift | kAlt | kCtrl)) == 0);
    const KeyCommand command = CommandOfKey(key, shift, ctx);
    if (command.command != nullptr &&
        (command.command->id == CommandId::ZoomIn || command.command->id == CommandId::ZoomOut)) {
        FUZZ_CHECK(ctx.screenMode == 1);
    }
    FUZZ_CHECK(key != 0 || command.command == nullptr);
    FUZZ_CHECK(command.target != 2 || ctx.player2);
    FUZZ_CHECK(command.target != 3 || ctx.player3);
    // Transport keys act without modifiers or with Ctrl, window choice with Ctrl alone.
    if (command.command != nullptr && command.command->id == CommandId::Select) {
        FUZZ_CHECK(shift == kCtrl);
    }
    const int32_t full = FullScreenToggleWindow(target, firstOpened);
    FUZZ_CHECK(full >= 0 && full < kWindowCount);
    return 0;
}
