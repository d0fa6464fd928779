/*
 * Takes the first window number, or the second if the first is 4, or 0 if both are.
 */
#include "KeyTable.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

TEST(KeyTable, FullScreenToggleWindow) {
    EXPECT_EQ(FullScreenToggleWindow(2, 0), 2);
    EXPECT_EQ(FullScreenToggleWindow(0, 1), 0);
    EXPECT_EQ(FullScreenToggleWindow(4, 1), 1);
    EXPECT_EQ(FullScreenToggleWindow(4, 4), 0);
}

} // namespace
} // namespace velarion
