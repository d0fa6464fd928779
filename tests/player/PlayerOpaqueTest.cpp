// Every picture a player puts up is opaque in its bytes: a compositor that
// blends a window by its alpha (Wayland's) shows a picture whose alpha byte is
// 0 mixed with what lies behind it, though Qt calls such a picture RGB32.

#include "CompareView.h"
#include "MpvEngine.h"
#include "PictureCache.h"
#include "PlayerHarness.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace velarion::test {
namespace {

constexpr QSize kSmall(160, 120);

// The fewest alpha bytes of the picture as stored, not as QImage::pixel
// reads an RGB32 picture (which reports 255 whatever the byte holds).
int lowestAlpha(const QImage& picture) {
    int lowest = 255;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            lowest = std::min(lowest, qAlpha(line[x]));
    }
    return lowest;
}

// What the player paints, into a surface with alpha as a compositor's.
QImage painted(TMediaPlayer2& player) {
    QImage surface(player.size(), QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    player.render(&surface);
    return surface;
}

TEST(PlayerOpaqueTest, RenderedCachedAndComparedPicturesAreOpaque) {
    PlayerHarness left(kSmall);
    PlayerHarness right(kSmall);
    ASSERT_TRUE(left.openFixture("h264_groups.mp4"));
    ASSERT_TRUE(right.openFixture("h264_groups.mp4"));
    left.player->setCurrentPosition(20);
    right.player->setCurrentPosition(21);
    ASSERT_TRUE(left.waitShown(20));
    ASSERT_TRUE(right.waitShown(21));

    EXPECT_EQ(lowestAlpha(right.player->lastFrame()), 255);
    EXPECT_EQ(lowestAlpha(painted(*right.player)), 255);

    const PictureCache& cache = *dynamic_cast<MpvEngine&>(right.player->engine()).pictureCache();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cache.contains(25); }, kTimeoutMs));
    for (std::int64_t frame : cache.frames()) {
        const QImage picture = cache.find(frame);
        if (!picture.isNull()) {
            EXPECT_EQ(lowestAlpha(picture), 255) << "cached frame " << frame;
        }
    }

    for (CompareView view : {CompareView::Split, CompareView::Difference}) {
        right.player->setComparison(left.player, view, 4, 0.5);
        EXPECT_EQ(lowestAlpha(painted(*right.player)), 255) << static_cast<int>(view);
    }
}

} // namespace
} // namespace velarion::test
