// The gate that makes players started together begin together: held starts
// run only once every held player's seek has landed, or after the fallback,
// and never once the gate's window has gone.

#include "StartGate.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velarion::test {
namespace {

struct Member {
    bool landed = false;
    void Hold(StartGate& gate, std::vector<std::string>& started, const std::string& name) {
        gate.hold(
            this, [this] { return landed; }, [&started, name] { started.push_back(name); });
    }
};

TEST(StartGateTest, HeldStartsRunTogetherOnceEverySeekHasLanded) {
    StartGate gate;
    std::vector<std::string> started;
    Member a, b, c;
    a.Hold(gate, started, "a");
    b.Hold(gate, started, "b");
    c.Hold(gate, started, "c");
    gate.cancel(&c); // paused again before the seeks landed
    a.landed = true;
    gate.check();
    EXPECT_TRUE(started.empty()) << "b's seek is still on its way";
    b.landed = true;
    gate.check();
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
    gate.check();
    EXPECT_EQ(started.size(), 2u) << "each start runs once";
}

TEST(StartGateTest, HoldingAgainReplacesTheStart) {
    StartGate gate;
    std::vector<std::string> started;
    Member a;
    a.Hold(gate, started, "first");
    a.Hold(gate, started, "second");
    a.landed = true;
    gate.check();
    EXPECT_EQ(started, std::vector<std::string>{"second"});
}

TEST(StartGateTest, ASeekThatNeverLandsHoldsNobodyForLong) {
    StartGate gate;
    std::vector<std::string> started;
    Member a, b;
    a.Hold(gate, started, "a");
    b.Hold(gate, started, "b");
    a.landed = true;
    gate.check();
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.size() == 2; }, 10000));
}

// Two windows' gates are apart, and the fallback of one that has gone (a
// closed window, a finished test) never fires: its starts would reach freed
// players (AddressSanitizer tells, in tools/sanitize.sh).
TEST(StartGateTest, EachGateHoldsItsOwnAndAGoneGateStartsNobody) {
    std::vector<std::string> started;
    Member a, b;
    auto kept = std::make_shared<StartGate>();
    auto gone = std::make_shared<StartGate>();
    a.Hold(*kept, started, "a");
    b.Hold(*gone, started, "b");
    a.landed = true;
    kept->check();
    EXPECT_EQ(started, std::vector<std::string>{"a"}) << "b's seek holds only its own window";
    gone.reset();
    QTest::qWait(1500); // past the fallback
    EXPECT_EQ(started, std::vector<std::string>{"a"});
}

} // namespace
} // namespace velarion::test
