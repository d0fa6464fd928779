// Requests to a real libmpv handle whose event queue is full: what libmpv
// refuses waits and goes out once there is room, the newest of a kind
// winning; what it turns down for good is answered as a failed reply.

#include "MpvRequests.h"

#include <mpv/client.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velarion::test {
namespace {

struct HandleDestroyer {
    void operator()(mpv_handle* mpv) const { mpv_terminate_destroy(mpv); }
};

class MpvRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mpv);
        mpv_set_option_string(mpv.get(), "config", "no");
        mpv_set_option_string(mpv.get(), "idle", "yes");
        mpv_set_option_string(mpv.get(), "ao", "null");
        ASSERT_GE(mpv_initialize(mpv.get()), 0);
    }

    // Owes replies until libmpv refuses one more: its queue is full.
    bool FillTheQueue() {
        for (int i = 0; i < 5000; ++i)
            if (mpv_get_property_async(mpv.get(), 0, "pause", MPV_FORMAT_FLAG) ==
                MPV_ERROR_EVENT_QUEUE_FULL)
                return true;
        return false;
    }

    // Drains the queue as the engine's event loop does, until a reply for
    // userdata has come.
    bool WaitForReply(std::uint64_t userdata, int* error = nullptr) {
        QElapsedTimer waiting;
        waiting.start();
        while (waiting.elapsed() < 10000) {
            for (;;) {
                const mpv_event* event = mpv_wait_event(mpv.get(), 0.05);
                if (event->event_id == MPV_EVENT_NONE)
                    break;
                if (event->event_id == MPV_EVENT_GET_PROPERTY_REPLY ||
                    event->event_id == MPV_EVENT_SET_PROPERTY_REPLY ||
                    event->event_id == MPV_EVENT_COMMAND_REPLY) {
                    requests.replied();
                    if (event->reply_userdata != 0)
                        replies.push_back(event->reply_userdata);
                    if (event->reply_userdata == userdata) {
                        if (error)
                            *error = event->error;
                        return true;
                    }
                }
            }
            requests.flush();
        }
        return false;
    }

    std::unique_ptr<mpv_handle, HandleDestroyer> mpv{mpv_create()};
    std::vector<std::pair<std::uint64_t, int>> refused;
    std::vector<std::uint64_t> replies; // userdata of each reply, in order
    MpvRequests requests{mpv.get(), [this](std::uint64_t userdata, int error) {
                             refused.emplace_back(userdata, error);
                         }};
};

TEST_F(MpvRequestsTest, WhatAFullQueueRefusesGoesOutOnceThereIsRoomTheNewestOfAKindWinning) {
    ASSERT_TRUE(FillTheQueue());
    requests.setFlag("pause", true);
    requests.command({"set", "volume", "20"}, 11, "volume");
    requests.command({"set", "volume", "35"}, 12, "volume"); // the waiting 20 gives way
    requests.getProperty("volume", MPV_FORMAT_DOUBLE, 13);
    int error = 1;
    ASSERT_TRUE(WaitForReply(13, &error));
    EXPECT_GE(error, 0);
    EXPECT_EQ(replies, (std::vector<std::uint64_t>{12, 13}));
    EXPECT_TRUE(refused.empty());
    int pause = 0;
    double volume = 0;
    ASSERT_GE(mpv_get_property(mpv.get(), "pause", MPV_FORMAT_FLAG, &pause), 0);
    ASSERT_GE(mpv_get_property(mpv.get(), "volume", MPV_FORMAT_DOUBLE, &volume), 0);
    EXPECT_EQ(pause, 1);
    EXPECT_EQ(volume, 35);
}

TEST_F(MpvRequestsTest, ARequestTurnedDownForGoodIsAnsweredAsAFailedReplyAndTheRestGoOn) {
    requests.command({"no-such-command"}, 5, "file");
    requests.getProperty("pause", 12345, 6); // no such format
    requests.getProperty("pause", MPV_FORMAT_FLAG, 8);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].first, 5u);
    EXPECT_EQ(refused[1].first, 6u);
    EXPECT_LT(refused[0].second, 0);
    EXPECT_LT(refused[1].second, 0);
    int error = 1;
    ASSERT_TRUE(WaitForReply(8, &error));
    EXPECT_GE(error, 0);
}

} // namespace
} // namespace velarion::test
