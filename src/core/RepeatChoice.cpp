/*
 * Picks the playlist entry to load, and whether to play it, when a medium has ended. Positions
 * count from 1; an unknown repeat mode gives a step that does nothing.
 */
#include "RepeatChoice.h"

#include "WindowState.h"

namespace velarion {

namespace {

// Wraps round: of 3 entries, 2 leads to 3 and 3 to 1. listCount must not be 0.
int32_t NextPos(int32_t listPos, int32_t listCount) {
    return listPos % listCount + 1;
}

} // namespace

EndOfMediumStep ChooseAtEnd(int32_t repeatMode, int32_t listPos, int32_t listCount,
                            int randomValue) {
    EndOfMediumStep step;
    // An empty playlist has no entry to move to (and the modulo would divide by 0).
    const bool canMove = listCount > 1;
    switch (repeatMode) {
    case kRepeatNone:
        if (canMove) {
            step.load = true;
            step.newListPos = NextPos(listPos, listCount);
            // Back at entry 1 the list is through: it is loaded but not played.
            step.play = step.newListPos != 1;
        }
        break;
    case kRepeatSingle:
        step.play = true;
        break;
    case kRepeatAll:
        if (canMove) {
            step.load = true;
            step.newListPos = NextPos(listPos, listCount);
        }
        step.play = true;
        break;
    case kRepeatRandom:
        if (listCount > 0) {
            step.load = true;
            step.newListPos = randomValue % listCount + 1;
            step.play = true;
        }
        break;
    default:
        break;
    }
    return step;
}

} // namespace velarion
