// The layout on real players decoding real files: the picture sizes that the
// engine reports size the windows, and a file without a picture shows the
// still picture.

#include "Fixtures.h"
#include "MainUnit.h"

#include <QTest>

#include <gtest/gtest.h>

namespace velarion::test {
namespace {

// Opens a fixture in window w and waits until the engine has it open.
void Open(TfrmMain& form, int w, const std::string& name) {
    TMediaPlayer2* player = form.Players[w];
    player->setFileName(fixturePath(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->OpenState() == kOpenStateOpen; }, 30000))
        << name;
    form.Opened[w] = 1;
}

QRect RectOf(const Rect& r) {
    return {r.Left, r.Top, r.Width, r.Height};
}

TEST(MainWindowMediaTest, PictureSizesAndZoomSizeTheWindows) {
    TfrmMain form;
    form.show();
    Open(form, 0, "h264_640x480.mp4");
    form.ZoomPercent[0] = 50;
    form.WindowRedraw();
    EXPECT_EQ(form.MediaPlayer0->geometry(), QRect(0, 60, 320, 240));
    EXPECT_EQ(RectOf(form.WndRect[1]), QRect(323, 60, 320, 240));

    Open(form, 0, "h264_160x120.mp4");
    form.ZoomPercent[0] = 100;
    form.WindowRedraw();
    EXPECT_EQ(form.MediaPlayer0->geometry(), QRect(0, 60, 160, 120));
    EXPECT_EQ(form.MediaPlayer1->geometry(), QRect(163, 60, 320, 240));
    EXPECT_EQ(form.tbSeekBar->width(), 483 - 8);
}

TEST(MainWindowMediaTest, SoundOnlyFileShowsTheStillPicture) {
    TfrmMain form;
    form.show();
    Open(form, 1, "audio.wav");
    form.WindowRedraw();
    EXPECT_EQ(form.AudioOnly[1], 1);
    EXPECT_EQ(form.imgImage1->geometry(), QRect(323, 60, 320, 240));
    EXPECT_EQ(form.MediaPlayer1->size(), QSize(0, 0));
    const QImage shown = form.imgImage1->grab().toImage().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(shown, form.imgImage0->Picture().convertToFormat(QImage::Format_RGB888));
}

} // namespace
} // namespace velarion::test
