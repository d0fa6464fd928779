// The main window at a scale factor of 2: the layout keeps the form's sizes
// in logical pixels, and the players render at device pixels, so the picture
// reaches the screen without being scaled up.

#include "OpenFixture.h"

#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velarion::test {
namespace {

// Qt reads the factor when the application object is made, before main runs
// the tests; this runs before main.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

TEST(HiDpiTest, LayoutInLogicalPixelsPictureInDevicePixels) {
    ASSERT_TRUE(kScaled);
    TfrmMain form;
    form.show();
    ASSERT_EQ(form.devicePixelRatio(), 2.0);
    OpenFixture(form, 0, "h264_160x120.mp4");
    OpenFixture(form, 1, "h264_640x480.mp4");
    // As chosen: opening lowered both to fit the screen of 400 x 300 points.
    form.ZoomPercent[0] = 100;
    form.ZoomPercent[1] = 50;
    form.WindowRedraw();

    // The same numbers as at a factor of 1. The offscreen platform gives the
    // window a frame of one logical pixel at this factor (none at 1), which
    // the outer height counts as the caption.
    EXPECT_EQ(form.MediaPlayer0->geometry(), QRect(0, 60, 160, 120));
    EXPECT_EQ(form.MediaPlayer1->geometry(), QRect(163, 60, 320, 240));
    EXPECT_EQ(form.frameGeometry().width(), 483);
    const int caption = form.geometry().top() - form.frameGeometry().top();
    EXPECT_EQ(form.frameGeometry().height(),
              caption + form.dlgMainMenu->sizeHint().height() + 240 + 19 + 65);
    EXPECT_EQ(form.tbSeekBar->width(), 483 - 8);

    for (TMediaPlayer2* player : {form.MediaPlayer0, form.MediaPlayer1}) {
        const QSize device = player->size() * 2;
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->lastFrame().size() == device; }, 10000))
            << player->lastFrame().size().width() << "x" << player->lastFrame().size().height();
        // What the widget puts on the screen is the rendered picture, pixel for
        // pixel. It paints what it took last, as a paint of the window takes
        // it; the report of the newest may still be on its way.
        player->takeLatestPicture();
        QImage shown = player->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = player->lastFrame().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown.size(), device);
        shown.setDevicePixelRatio(picture.devicePixelRatio());
        EXPECT_EQ(shown, picture);
    }
}

} // namespace
} // namespace velarion::test
