/*
 * Scans the Opened flags upward and stops at the first 1.
 */
#include "WindowState.h"

namespace velarion {

int32_t MainWindowState::LowestOpened() const {
    for (int i = 0; i < kWindowCount; ++i) {
        if (Opened[i] == 1) {
            return i;
        }
    }
    return kNoWindow;
}

} // namespace velarion
