// The presentation gate with render threads of its own: frames of players
// that play together go up on one tick, a late player holds the others back
// for its deadline only and catches up, a player joins at its own frame,
// players of different rates go up in the order of their frames' times, a
// player that goes round rejoins on the next tick (also when its last frame
// never came), one that seeks while playing moves by its step, and nothing
// goes up while the gate is frozen. A frame a late player leaves out is left
// out by all.

#include "PresentationGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace velarion {
namespace {

using namespace std::chrono_literals;
constexpr std::int64_t kPeriodUs = 33333;
const FrameClock kClock{0, 1e6 / kPeriodUs, nullptr};
constexpr std::int64_t kEndless = 1000000; // a last frame never reached

// A player's side of the gate: counts its pictures put up.
struct Player {
    explicit Player(PresentationGate& gate) : member(gate.join([this] { shown.fetch_add(1); })) {}
    std::shared_ptr<PresentationGate::Member> member;
    std::atomic<int> shown{0};
};

// Presents frame on a thread of its own, as a render thread does.
// shownAt: when the player's own clock means the frame to be seen (µs).
std::future<bool> Present(PresentationGate& gate, Player& player, std::int64_t frame,
                          std::chrono::milliseconds patience = 10s, std::int64_t shownAt = 0) {
    return std::async(std::launch::async, [&gate, &player, frame, patience, shownAt] {
        return gate.present(*player.member, frame, PresentationGate::Clock::now() + patience,
                            shownAt) != PresentationGate::Outcome::Stopped;
    });
}

bool Waits(std::future<bool>& f) {
    return f.wait_for(100ms) == std::future_status::timeout;
}

class PresentationGateTest : public ::testing::Test {
protected:
    std::shared_ptr<PresentationGate> gate = std::make_shared<PresentationGate>();
};

TEST_F(PresentationGateTest, FramesOfPlayersPlayingTogetherGoUpOnOneTick) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*b.member, true, 4, kClock, kEndless); // four frames ahead
    for (int k = 1; k <= 3; ++k) {
        auto first = Present(*gate, a, k);
        EXPECT_TRUE(Waits(first)) << "went up before the other player had its frame";
        EXPECT_EQ(a.shown, k - 1);
        auto second = Present(*gate, b, 4 + k);
        EXPECT_TRUE(first.get());
        EXPECT_TRUE(second.get());
        EXPECT_EQ(a.shown, k);
        EXPECT_EQ(b.shown, k);
    }
}

TEST_F(PresentationGateTest, ALatePlayerHoldsTheOthersForTheDeadlineOnlyAndCatchesUp) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*b.member, true, 0, kClock, kEndless);
    EXPECT_TRUE(Present(*gate, a, 1, 50ms).get()) << "alone after its deadline";
    EXPECT_EQ(a.shown, 1);
    EXPECT_EQ(b.shown, 0);
    // The late frame goes up at once; from the next tick on they are together.
    EXPECT_TRUE(Present(*gate, b, 1).get());
    EXPECT_EQ(b.shown, 1);
    auto first = Present(*gate, b, 2);
    EXPECT_TRUE(Waits(first));
    EXPECT_TRUE(Present(*gate, a, 2).get());
    EXPECT_TRUE(first.get());
    EXPECT_EQ(a.shown, 2);
    EXPECT_EQ(b.shown, 2);
}

// The late one leaves frame 1 out: so do the others, the one that waits for
// it and the one that comes later, and on frame 2 all go up together again.
TEST_F(PresentationGateTest, AFrameALatePlayerLeavesOutIsLeftOutByAll) {
    Player a(*gate), b(*gate), c(*gate);
    for (Player* p : {&a, &b, &c})
        gate->setActive(*p->member, true, 0, kClock, kEndless);
    using Outcome = PresentationGate::Outcome;
    auto waiting = std::async(std::launch::async, [&] {
        return gate->present(*b.member, 1, PresentationGate::Clock::now() + 10s, 0);
    });
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    gate->pass(*a.member, 1);
    EXPECT_EQ(waiting.get(), Outcome::LeftOut);
    EXPECT_EQ(gate->present(*c.member, 1, PresentationGate::Clock::now() + 10s, 0),
              Outcome::LeftOut);
    EXPECT_EQ(a.shown + b.shown + c.shown, 0);

    auto first = Present(*gate, a, 2);
    auto second = Present(*gate, b, 2);
    EXPECT_TRUE(Waits(first)) << "the clock went on without c";
    EXPECT_TRUE(Present(*gate, c, 2).get());
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(a.shown + b.shown + c.shown, 3);

    // Once the others went on without it, what it leaves out is its own.
    auto third = Present(*gate, b, 3, 50ms);
    EXPECT_TRUE(Present(*gate, c, 3, 50ms).get());
    EXPECT_TRUE(third.get());
    gate->pass(*a.member, 3);
    auto fourth = Present(*gate, b, 4);
    auto fifth = Present(*gate, c, 4);
    EXPECT_TRUE(Waits(fourth)) << "waits for a's frame 4";
    EXPECT_TRUE(Present(*gate, a, 4).get());
    EXPECT_TRUE(fourth.get());
    EXPECT_TRUE(fifth.get());
    EXPECT_EQ(a.shown, 2);
    EXPECT_EQ(b.shown, 3);
    EXPECT_EQ(c.shown, 3);

    // A pause for all reads every player's frame from the frozen clock.
    {
        const PresentationGate::Freeze freeze(*gate);
        gate->pass(*a.member, 5);
        EXPECT_EQ(gate->due(*b.member), 4) << "the clock moved while frozen";
    }
    EXPECT_EQ(gate->due(*b.member), 5);
}

TEST_F(PresentationGateTest, APlayerJoinsAtItsOwnFrameAndOneThatStopsLetsTheOthersGo) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 100, kClock, kEndless);
    EXPECT_TRUE(Present(*gate, a, 101).get()) << "alone, nobody to wait for";
    gate->setActive(*b.member, true, 7, kClock, kEndless);
    auto first = Present(*gate, a, 102);
    EXPECT_TRUE(Waits(first));
    EXPECT_TRUE(Present(*gate, b, 8).get());
    EXPECT_TRUE(first.get());

    auto waiting = Present(*gate, a, 103);
    EXPECT_TRUE(Waits(waiting));
    gate->setActive(*b.member, false, 8, kClock, kEndless); // b pauses
    EXPECT_TRUE(waiting.get());
    EXPECT_EQ(a.shown, 3);
    // Paused, a picture does not go up through the gate.
    EXPECT_FALSE(Present(*gate, b, 9).get());
}

// Clips of four frames that loop, the second two frames ahead: at its last
// frame it holds the first for its rewind, however long, and its first frame
// then goes up on the next tick with the first's.
TEST_F(PresentationGateTest, APlayerThatGoesRoundRejoinsOnTheNextTick) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, 3);
    gate->setActive(*b.member, true, 2, kClock, 3);
    auto first = Present(*gate, a, 1);
    EXPECT_TRUE(Present(*gate, b, 3).get());
    EXPECT_TRUE(first.get());
    auto held = Present(*gate, a, 2, 20ms);
    EXPECT_TRUE(Waits(held)) << "went on without the player at its end";
    gate->rejoin(*b.member, 0, kClock);
    EXPECT_TRUE(Present(*gate, b, 0).get());
    EXPECT_TRUE(held.get());
    EXPECT_EQ(a.shown, 2);
    EXPECT_EQ(b.shown, 2);
    // Both went round: their first frames go up together.
    first = Present(*gate, b, 1);
    EXPECT_TRUE(Waits(first));
    EXPECT_TRUE(Present(*gate, a, 3).get());
    EXPECT_TRUE(first.get());
    gate->rejoin(*a.member, 0, kClock);
    auto rewound = Present(*gate, a, 0);
    EXPECT_TRUE(Waits(rewound)) << "went up before the other's next frame";
    EXPECT_TRUE(Present(*gate, b, 2).get());
    EXPECT_TRUE(rewound.get());
    EXPECT_EQ(a.shown, 4);
    EXPECT_EQ(b.shown, 4);
}

// mpv may end a clip without handing out its last frame: the next round
// still begins where the last frame's time ends, not a tick early.
// A player that steps while it plays keeps its place on the clock moved by
// the step: the others wait for it, however long its seek takes, and go on
// beside it that many frames further apart.
TEST_F(PresentationGateTest, APlayerThatSeeksWhilePlayingMovesOnTheClockByItsStep) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*b.member, true, 0, kClock, kEndless);
    auto first = Present(*gate, a, 1);
    EXPECT_TRUE(Present(*gate, b, 1).get());
    EXPECT_TRUE(first.get());

    // b steps from 1 to 2, which it shows itself; on the clock it owes 3.
    // Its picture of before the step never goes up.
    auto before = Present(*gate, b, 2);
    EXPECT_TRUE(Waits(before));
    gate->shift(*b.member, +1, 3);
    EXPECT_FALSE(before.get());
    EXPECT_EQ(b.shown, 1);
    auto held = Present(*gate, a, 2, 20ms);
    EXPECT_TRUE(Waits(held)) << "went on without the player that seeks";
    EXPECT_TRUE(Present(*gate, b, 3).get());
    EXPECT_TRUE(held.get());
    EXPECT_EQ(a.shown, 2);
    EXPECT_EQ(b.shown, 2);

    // Two steps back, from 3 to 1: from then on one frame behind.
    gate->shift(*b.member, -2, 2);
    held = Present(*gate, a, 3, 20ms);
    EXPECT_TRUE(Waits(held));
    EXPECT_TRUE(Present(*gate, b, 2).get());
    EXPECT_TRUE(held.get());
    EXPECT_EQ(a.shown, 3);
    EXPECT_EQ(b.shown, 3);
}

TEST_F(PresentationGateTest, APlayerThatEndsBeforeItsLastFrameRejoinsOnItsOwnTime) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*b.member, true, 1, kClock, 3);
    auto first = Present(*gate, a, 1);
    EXPECT_TRUE(Present(*gate, b, 2).get());
    EXPECT_TRUE(first.get());
    auto second = Present(*gate, a, 2);
    EXPECT_TRUE(Waits(second)) << "went on without the player at its end";
    gate->rejoin(*b.member, 0, kClock); // frame 3 never came
    EXPECT_TRUE(second.get()) << "held for a frame the rewound player does not owe";
    auto rewound = Present(*gate, b, 0);
    EXPECT_TRUE(Waits(rewound)) << "its first frame went up a tick early";
    EXPECT_TRUE(Present(*gate, a, 3).get());
    EXPECT_TRUE(rewound.get());
    EXPECT_EQ(a.shown, 3);
    EXPECT_EQ(b.shown, 2);
}

// 30 and 25 frames a second from one start: each frame goes up once the
// frames of the other that come before it in time are up, never before.
TEST_F(PresentationGateTest, PlayersOfDifferentRatesGoUpInTheOrderOfTheirTimes) {
    const FrameClock k25{0, 25, nullptr};
    Player a(*gate), c(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*c.member, true, 0, k25, kEndless);
    auto c1 = Present(*gate, c, 1); // at 40 ms
    EXPECT_TRUE(Waits(c1)) << "went up before the frame at 33 ms";
    EXPECT_TRUE(Present(*gate, a, 1).get());
    EXPECT_TRUE(c1.get());
    EXPECT_TRUE(Present(*gate, a, 2).get()) << "67 ms comes before the other's 80 ms";
    auto a3 = Present(*gate, a, 3); // at 100 ms
    EXPECT_TRUE(Waits(a3)) << "went up before the frame at 80 ms";
    EXPECT_EQ(c.shown, 1);
    EXPECT_TRUE(Present(*gate, c, 2).get());
    EXPECT_TRUE(a3.get());
    EXPECT_EQ(a.shown, 3);
    EXPECT_EQ(c.shown, 2);
    EXPECT_EQ(gate->due(*a.member), 3);
    EXPECT_EQ(gate->due(*c.member), 2);
}

// The players' own clocks say when each means its frame to be seen: the one
// whose clock runs 50 ms behind the other's is told so, the other is not.
TEST_F(PresentationGateTest, APlayerWhoseClockRunsBehindIsToldByHowMuch) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*b.member, true, 10, kClock, kEndless); // ten frames ahead
    EXPECT_EQ(gate->lag(*b.member), 0) << "nothing known yet";
    constexpr std::int64_t kStart = 5000000;
    for (std::int64_t k = 1; k <= 2; ++k) {
        auto first = Present(*gate, a, k, 10s, kStart + k * kPeriodUs);
        EXPECT_TRUE(Present(*gate, b, 10 + k, 10s, kStart + k * kPeriodUs + 50000).get());
        EXPECT_TRUE(first.get());
    }
    EXPECT_EQ(gate->lag(*a.member), 0);
    EXPECT_EQ(gate->lag(*b.member), 50000);
    gate->setActive(*a.member, false, 2, kClock, kEndless);
    EXPECT_EQ(gate->lag(*b.member), 0) << "alone, it is behind nobody";
}

TEST_F(PresentationGateTest, NothingGoesUpWhileFrozen) {
    Player a(*gate), b(*gate);
    gate->setActive(*a.member, true, 0, kClock, kEndless);
    gate->setActive(*b.member, true, 0, kClock, kEndless);
    auto first = Present(*gate, a, 1);
    std::future<bool> second;
    {
        PresentationGate::Freeze freeze(*gate);
        second = Present(*gate, b, 1);
        EXPECT_TRUE(Waits(first));
        EXPECT_TRUE(Waits(second));
        EXPECT_EQ(a.shown + b.shown, 0);
    }
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_EQ(a.shown, 1);
    EXPECT_EQ(b.shown, 1);
}

} // namespace
} // namespace velarion
