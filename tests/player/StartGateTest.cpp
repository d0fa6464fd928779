// The gate that makes players started together begin together: held starts
// run only once every held player's seek has landed, or after the fallback.

#include "StartGate.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velarion::test {
namespace {

struct Member {
    bool landed = false;
    void Hold(std::vector<std::string>& started, const std::string& name) {
        StartGate::shared().hold(
            this, [this] { return landed; }, [&started, name] { started.push_back(name); });
    }
};

TEST(StartGateTest, HeldStartsRunTogetherOnceEverySeekHasLanded) {
    std::vector<std::string> started;
    Member a, b, c;
    a.Hold(started, "a");
    b.Hold(started, "b");
    c.Hold(started, "c");
    StartGate::shared().cancel(&c); // paused again before the seeks landed
    a.landed = true;
    StartGate::shared().check();
    EXPECT_TRUE(started.empty()) << "b's seek is still on its way";
    b.landed = true;
    StartGate::shared().check();
    EXPECT_EQ(started, (std::vector<std::string>{"a", "b"}));
    StartGate::shared().check();
    EXPECT_EQ(started.size(), 2u) << "each start runs once";
}

TEST(StartGateTest, HoldingAgainReplacesTheStart) {
    std::vector<std::string> started;
    Member a;
    a.Hold(started, "first");
    a.Hold(started, "second");
    a.landed = true;
    StartGate::shared().check();
    EXPECT_EQ(started, std::vector<std::string>{"second"});
}

TEST(StartGateTest, ASeekThatNeverLandsHoldsNobodyForLong) {
    std::vector<std::string> started;
    Member a, b;
    a.Hold(started, "a");
    b.Hold(started, "b");
    a.landed = true;
    StartGate::shared().check();
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.size() == 2; }, 10000));
}

} // namespace
} // namespace velarion::test
