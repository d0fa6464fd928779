// The layout on real players decoding real files: the picture sizes that the
// engine reports size the windows, and a file without a picture shows the
// still picture.

#include "OpenFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velarion::test {
namespace {

QRect RectOf(const Rect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

TEST(MainWindowMediaTest, PictureSizesAndZoomSizeTheWindows) {
    TfrmMain form;
    form.show();
    OpenFixture(form, 0, "h264_640x480.mp4");
    form.ZoomPercent[0] = 50;
    form.WindowRedraw();
    EXPECT_EQ(form.MediaPlayer0->geometry(), QRect(0, 60, 320, 240));
    EXPECT_EQ(RectOf(form.WndRect[1]), QRect(323, 60, 320, 240));

    OpenFixture(form, 0, "h264_160x120.mp4");
    form.ZoomPercent[0] = 100;
    form.WindowRedraw();
    EXPECT_EQ(form.MediaPlayer0->geometry(), QRect(0, 60, 160, 120));
    EXPECT_EQ(form.MediaPlayer1->geometry(), QRect(163, 60, 320, 240));
    EXPECT_EQ(form.tbSeekBar->width(), 483 - 8);
}

TEST(MainWindowMediaTest, SoundOnlyFileShowsTheStillPicture) {
    TfrmMain form;
    form.show();
    OpenFixture(form, 1, "audio.wav");
    form.WindowRedraw();
    EXPECT_EQ(form.AudioOnly[1], 1);
    EXPECT_EQ(form.imgImage1->geometry(), QRect(323, 60, 320, 240));
    EXPECT_EQ(form.MediaPlayer1->size(), QSize(0, 0));
    const QImage shown = form.imgImage1->grab().toImage().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(shown, form.imgImage0->Picture().convertToFormat(QImage::Format_RGB888));
}

} // namespace
} // namespace velarion::test
