#pragma once
// What a window does when its medium has played to the end.

#include <cstdint>

namespace velarion {

struct EndOfMediumStep {
    bool load = false;      // FileName := entry newListPos - 1
    int32_t newListPos = 0; // valid when load
    bool play = false;      // Play afterwards
};

// randomValue is a pseudo-random integer (rand()), used in random mode only.
EndOfMediumStep ChooseAtEnd(int32_t repeatMode, int32_t listPos, int32_t listCount,
                            int randomValue);

} // namespace velarion
