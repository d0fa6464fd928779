#include "RepeatChoice.h"
#include "WindowState.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

struct EndCase {
    int32_t mode;
    int32_t pos;
    int32_t count;
    int random;
    bool load;
    int32_t newPos;
    bool play;
};

TEST(RepeatChoice, EveryModeAtTheEndOfAMedium) {
    const EndCase cases[] = {
        // No repeat: on to the next entry and play it; after the last, load the first and stay.
        {kRepeatNone, 2, 3, 0, true, 3, true},
        {kRepeatNone, 3, 3, 0, true, 1, false},
        {kRepeatNone, 1, 1, 0, false, 0, false},
        // Repeat one: play again without reloading, whatever the list.
        {kRepeatSingle, 2, 3, 0, false, 0, true},
        {kRepeatSingle, 1, 1, 0, false, 0, true},
        // Repeat all: next entry, wrapping, and play; a single entry just plays again.
        {kRepeatAll, 3, 3, 0, true, 1, true},
        {kRepeatAll, 1, 3, 0, true, 2, true},
        {kRepeatAll, 1, 1, 0, false, 0, true},
        // Random: rand() % count + 1, the current entry may come again and is reloaded.
        {kRepeatRandom, 2, 4, 7, true, 4, true},
        {kRepeatRandom, 2, 4, 5, true, 2, true},
        {kRepeatRandom, 1, 1, 12345, true, 1, true},
        // No entry chosen yet (position 0): the first entry is loaded.
        {kRepeatNone, 0, 3, 0, true, 1, false},
        // An unknown mode does nothing.
        {7, 1, 3, 0, false, 0, false},
        // An empty playlist has nothing to load (and must not divide by zero).
        {kRepeatNone, 1, 0, 0, false, 0, false},
        {kRepeatAll, 1, 0, 0, false, 0, true},
        {kRepeatRandom, 1, 0, 3, false, 0, false},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pos " << c.pos << " count "
                                        << c.count << " random " << c.random);
        const EndOfMediumStep step = ChooseAtEnd(c.mode, c.pos, c.count, c.random);
        EXPECT_EQ(step.load, c.load);
        if (c.load) {
            EXPECT_EQ(step.newListPos, c.newPos);
        }
        EXPECT_EQ(step.play, c.play);
    }
}

} // namespace
} // namespace velarion
