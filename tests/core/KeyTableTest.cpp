#include "KeyTable.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

using A = KeyAction;

TEST(KeyTable, ExactModifierSetsAndConditions) {
    const KeyContext windowed{1, false, false};
    const KeyContext full{3, true, true};
    const struct {
        uint16_t key;
        uint8_t shift;
        KeyContext ctx;
        KeyAction action;
    } cases[] = {
        {65, 0, windowed, A::None},
        {'S', 0, full, A::Snapshot},
        {'S', kCtrl, windowed, A::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LookupKey(c.key, c.shift, c.ctx), c.action)
            << "key " << c.key << " shift " << int{c.shift} << " mode " << c.ctx.screenMode;
    }
}

TEST(KeyTable, FullScreenToggleWindow) {
    EXPECT_EQ(FullScreenToggleWindow(2, 0), 2);
    EXPECT_EQ(FullScreenToggleWindow(0, 1), 0);
    EXPECT_EQ(FullScreenToggleWindow(4, 1), 1);
    EXPECT_EQ(FullScreenToggleWindow(4, 4), 0);
}

} // namespace
} // namespace velarion
