// The renderer on a real libmpv handle: the number it gives the picture.

#include "MpvRenderer.h"
#include "Fixtures.h"
#include "FrameNumber.h"
#include "MpvNames.h"
#include "MpvOptions.h"

#include <mpv/client.h>

#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;

struct HandleDestroyer {
    void operator()(mpv_handle* mpv) const { mpv_terminate_destroy(mpv); }
};

class MpvRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mpv);
        for (auto [name, value] : kEmbeddedPlayerOptions)
            mpv_set_option_string(mpv.get(), name, value);
        mpv_set_option_string(mpv.get(), mpvname::kAo, kDesktopAudioOutputs);
        mpv_set_option_string(mpv.get(), mpvname::kHwdec, "no");
        ASSERT_GE(mpv_initialize(mpv.get()), 0);
        renderer = std::make_unique<MpvRenderer>(
            mpv.get(),
            [this](std::uint64_t ticket, bool newFrame) {
                // On the render thread, with what went up just before.
                if (newFrame)
                    lastNewFrame = renderer->shownFrame();
                else if (ticket == 0)
                    redrawn = renderer->shownFrame();
            },
            [] {});
        ASSERT_TRUE(renderer->valid());
        renderer->setSize({320, 240});
    }

    void TearDown() override { renderer.reset(); }

    void setPause(bool pause) {
        int flag = pause;
        mpv_set_property(mpv.get(), mpvname::kPause, MPV_FORMAT_FLAG, &flag);
    }

    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor(
            [&] {
                while (mpv_wait_event(mpv.get(), 0)->event_id != MPV_EVENT_NONE) {
                }
                return condition();
            },
            kTimeoutMs);
    }

    std::unique_ptr<mpv_handle, HandleDestroyer> mpv{mpv_create()};
    std::unique_ptr<MpvRenderer> renderer;
    std::atomic<std::int64_t> lastNewFrame{-1};
    std::atomic<std::int64_t> redrawn{-1};
};

// mpv redraws the picture as it pauses. A pause without a seek (the end)
// leaves the number of the frame before the redraw, not that of the frame
// that play began from.
TEST_F(MpvRendererTest, ARedrawAtAPauseKeepsTheNumberOfTheFrameOnThePicture) {
    renderer->expectFrame(0);
    const std::string path = fixturePath("h264_25.mp4");
    const char* load[] = {mpvname::kLoadFile, path.c_str(), nullptr};
    ASSERT_GE(mpv_command(mpv.get(), load), 0);
    ASSERT_TRUE(waitFor([&] { return frameNumber(renderer->picture()) == 0; }));
    EXPECT_EQ(renderer->shownFrame(), 0);

    renderer->setTimed(true);
    setPause(false);
    ASSERT_TRUE(waitFor([&] { return renderer->shownFrame() >= 10; }))
        << "shown " << renderer->shownFrame();
    redrawn = -1;
    renderer->setTimed(false);
    setPause(true);
    ASSERT_TRUE(waitFor([&] { return redrawn >= 0; })) << "no redraw after the pause";
    EXPECT_GE(redrawn, 10);
    EXPECT_EQ(redrawn, lastNewFrame);
}

} // namespace
} // namespace velarion::test
