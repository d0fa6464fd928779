// What the control shows and renders, whatever its engine delivers: an engine
// that keeps a picture after a close stands for a frame that was in flight.

#include "MediaEngine.h"
#include "TMediaPlayer2.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velarion::test {
namespace {

// Opens every path at once, as a medium of 100 frames at 25 fps; its picture
// is a grey one whatever has been asked since.
class StalePictureEngine final : public MediaEngine {
public:
    void setListener(MediaEngineListener* listener) override { listener_ = listener; }
    void open(const std::string&) override {
        listener_->engineOpenStateChanged(
            EngineOpenState::Open, {.frames = 100, .frameRate = 25, .width = 1280, .height = 720});
        listener_->enginePositionChanged(50);
    }
    void close() override {} // the Closed report is still to come
    void play() override {}
    void pause() override {}
    void stop() override {}
    void seek(double) override {}
    void step(int) override {}
    bool atEnd() const override { return false; }
    void setMute(bool) override {}
    void setVolume(int) override {}
    void setAutoStart(bool) override {}
    void setAutoRewind(bool) override {}
    void setRenderSize(QSize size) override { renderSize = size; }
    QImage picture() const override {
        QImage grey(64, 36, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        return grey;
    }
    std::int64_t shownFrame() const override { return -1; }

    QSize renderSize;

private:
    MediaEngineListener* listener_ = nullptr;
};

// The player sits in a small shown window, so that it gets its resize events
// without a backing store of its own size.
class PlayerPictureTest : public ::testing::Test {
protected:
    PlayerPictureTest() {
        window.resize(200, 150);
        window.show();
    }

    bool ShowsOnlyBlack() {
        const QImage shown = player.grab().toImage();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != qRgb(0, 0, 0)) {
                    return false;
                }
            }
        }
        return true;
    }

    QWidget window;
    TMediaPlayer2& player = *new TMediaPlayer2(std::make_unique<StalePictureEngine>(), &window);
    StalePictureEngine& engine = static_cast<StalePictureEngine&>(player.engine());
};

TEST_F(PlayerPictureTest, ClosedPlayerShowsNoPictureWhateverTheEngineStillHolds) {
    player.resize(160, 90);
    player.setFileName("/m/a.mp4");
    EXPECT_FALSE(ShowsOnlyBlack());
    player.setFileName("");
    EXPECT_TRUE(ShowsOnlyBlack());
    player.setFileName("/m/b.mp4");
    EXPECT_FALSE(ShowsOnlyBlack());
}

// A zoomed window may be many times the screen: pictures are rendered no
// larger than the screen, in the window's shape, and drawn over the window.
TEST_F(PlayerPictureTest, RendersNoLargerThanTheScreenWhateverTheWindowSize) {
    const QSize screen = QGuiApplication::primaryScreen()->size() * player.devicePixelRatio();
    player.setFileName("/m/a.mp4");
    player.resize(25577, 14387);
    EXPECT_LE(engine.renderSize.width(), screen.width());
    EXPECT_LE(engine.renderSize.height(), screen.height());
    EXPECT_NEAR(engine.renderSize.width() * 14387.0 / 25577, engine.renderSize.height(), 1.0);

    player.resize(320, 180);
    EXPECT_EQ(engine.renderSize, QSize(320, 180));

    player.setDisplaySize(mpDefaultSize); // the picture's own size, 1280x720
    player.resize(25577, 14387);
    EXPECT_EQ(engine.renderSize.boundedTo(screen), engine.renderSize);
}

// The sampler thread reads positions while the main thread may switch units.
TEST_F(PlayerPictureTest, PositionReadFromAnotherThreadWhileTheUnitsChange) {
    player.setFileName("/m/a.mp4");
    std::atomic<bool> done{false};
    std::atomic<int> odd{0};
    std::thread reader([&] {
        while (!done) {
            const double position = player.CurrentPosition();
            if (position != 50 && position != 2) {
                ++odd;
            }
        }
    });
    for (int i = 0; i < 20000; ++i) {
        player.setDisplayMode(i % 2 == 0 ? mpTime : mpFrames);
    }
    done = true;
    reader.join();
    EXPECT_EQ(odd, 0);
}

} // namespace
} // namespace velarion::test
