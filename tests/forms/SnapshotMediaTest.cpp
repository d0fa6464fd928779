// Snapshots on real players decoding real media: every window's picture at
// its source's size showing its frame, one of the windows as shown, names
// that never replace a file, and a folder that cannot be written.

#include "AsNobody.h"
#include "OpenFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace velarion::test {
namespace {

// Saves snapshots from a form whose players decode real clips and reads the files back to check
// their names, sizes and pictures. OpenFixture and SeekFixture bring a window to a known frame,
// saveSnapshots writes into a temporary folder, and frameNumber reads the frame's number out of a
// picture, which ties each file to the window and moment it came from. With two windows open a
// save yields three files: one for each window and one of the windows as shown.
constexpr int kTimeoutMs = 30000;

// The form is closed in the destructor's body, before any member goes. The members then go in
// reverse order, so the temporary folder is removed before the form is destroyed.
class SnapshotMediaTest : public ::testing::Test {
protected:
    SnapshotMediaTest() { form.show(); }
    ~SnapshotMediaTest() override { form.close(); }

    // Window 0 shows a 640x480 clip at half its size, window 1 a 320x240 one.
    void OpenTwoSizes() {
        OpenFixture(form, 0, "h264_640x480.mp4");
        OpenFixture(form, 1, "h264_25.mp4");
        form.ZoomPercent[0] = 50;
        // The new zoom takes effect with the redraw, which brings window 0 from 640x480 to
        // 320x240.
        form.WindowRedraw();
        // The frames differ, so pictures saved under each other's names would be noticed.
        SeekFixture(form, 0, 7);
        SeekFixture(form, 1, 42);
    }
    QStringList Entries(const QString& folder) const {
        // Hidden entries count too, so a leftover temporary file with a leading dot would also be
        // found.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    QString In(const QString& name) const { return dir.filePath(name); }

    TfrmMain form;
    QTemporaryDir dir;
};

TEST_F(SnapshotMediaTest, EveryWindowIsSavedAtItsSourceSizeShowingItsFrame) {
    OpenTwoSizes();
    // The player's own picture has the halved size here, so a plain copy of it could not pass the
    // 640x480 check below.
    ASSERT_EQ(form.MediaPlayer0->lastFrame().size(), QSize(320, 240));

    const SnapshotResult saved = form.saveSnapshots(dir.path());
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    ASSERT_EQ(saved.files.size(), 3);
    // A name is the clip's base name, an underscore and the frame number: frame 7 of
    // h264_640x480.mp4 gives h264_640x480_7.png.
    EXPECT_TRUE(saved.files.contains(In("h264_640x480_7.png")));
    EXPECT_TRUE(saved.files.contains(In("h264_25_42.png")));
    const QImage first(In("h264_640x480_7.png"));
    EXPECT_EQ(first.size(), QSize(640, 480));
    EXPECT_EQ(frameNumber(first), 7);
    const QImage second(In("h264_25_42.png"));
    EXPECT_EQ(second.size(), QSize(320, 240));
    EXPECT_EQ(frameNumber(second), 42);

    // The windows as shown: each where the window has it.
    const QString all = saved.files.filter("Velarion_").value(0);
    ASSERT_FALSE(all.isEmpty());
    const QImage shown(all);
    // The picture starts at window 0's top left corner, so both rectangles are shifted by that
    // point. Window 0 then lies at 0,0, and the picture's size is that of the rectangle enclosing
    // both.
    const QPoint origin = form.MediaPlayer0->geometry().topLeft();
    const QRect rect0 = form.MediaPlayer0->geometry().translated(-origin);
    const QRect rect1 = form.MediaPlayer1->geometry().translated(-origin);
    EXPECT_EQ(shown.size(), (rect0 | rect1).size());
    EXPECT_EQ(frameNumber(shown.copy(rect0)), 7);
    EXPECT_EQ(frameNumber(shown.copy(rect1)), 42);
    EXPECT_EQ(Entries(dir.path()).size(), 3) << "no temporary file stays";
}

TEST_F(SnapshotMediaTest, RotatedClipsAreSavedUprightAtTheirRotatedSize) {
    OpenFixture(form, 0, "rotated_90.mp4");
    OpenFixture(form, 1, "rotated_270.mp4");
    SeekFixture(form, 0, 7);
    SeekFixture(form, 1, 42);
    EXPECT_LT(form.MediaPlayer0->width(), form.MediaPlayer0->height()) << "a portrait window";

    const SnapshotResult saved = form.saveSnapshots(dir.path());
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QImage first(In("rotated_90_7.png"));
    // Turns by 90 and by 270 degrees both give 240x320, so the size cannot tell one from the
    // other; the frame number is read from each picture as well.
    EXPECT_EQ(first.size(), QSize(240, 320));
    EXPECT_EQ(frameNumber(first), 7);
    const QImage second(In("rotated_270_42.png"));
    EXPECT_EQ(second.size(), QSize(240, 320));
    EXPECT_EQ(frameNumber(second), 42);
}

TEST_F(SnapshotMediaTest, ANameInUseGetsASuffixAndItsFileIsKept) {
    OpenTwoSizes();
    ASSERT_TRUE(form.saveSnapshots(dir.path()).ok);
    // The first save took h264_25_42.png. A foreign file now takes the next name, so window 1 has
    // to go on to -3 while window 0, with only its plain name in use, gets -2.
    QFile taken(In("h264_25_42-2.png"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("not ours");
    taken.close();

    const SnapshotResult again = form.saveSnapshots(dir.path());
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_TRUE(again.files.contains(In("h264_640x480_7-2.png")));
    EXPECT_TRUE(again.files.contains(In("h264_25_42-3.png")));
    EXPECT_EQ(frameNumber(QImage(In("h264_25_42.png"))), 42);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "not ours");
}

TEST_F(SnapshotMediaTest, MenuAndKeySaveIntoTheFolderChosenAndSaySo) {
    OpenTwoSizes();
    const QString chosen = In("chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    QString offered;
    // The replaced dialog answers at once with the chosen folder and keeps what it was offered,
    // which is the default folder as long as none has been chosen.
    form.SnapshotFolderDialog = [&](QWidget*, const QString& current) {
        offered = current;
        return chosen;
    };
    form.mnuFileSnapshotFolderClick(form.mnuFileSnapshotFolder);
    EXPECT_EQ(offered, DefaultSnapshotFolder());
    EXPECT_TRUE(DefaultSnapshotFolder().endsWith("/Velarion"));

    form.mnuFileSnapshotClick(form.mnuFileSnapshot);
    EXPECT_EQ(Entries(chosen).size(), 3);
    EXPECT_TRUE(form.sbStatusBar->currentMessage().contains(chosen))
        << form.sbStatusBar->currentMessage().toStdString();

    form.activateWindow();
    // A key press goes to the widget with the focus, and there is one only once the window is
    // active. The form itself takes the key if no widget has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &form, Qt::Key_S);
    // The frames have not changed since the menu's save, so the three new files get names of their
    // own beside the first three.
    EXPECT_EQ(Entries(chosen).size(), 6);
}

TEST_F(SnapshotMediaTest, WhileAWindowPlaysNothingIsSavedAndTheMessageSaysWhy) {
    OpenTwoSizes();
    // Only window 1 is started. Window 0 rests on its frame and could be saved, but one playing
    // window holds back the whole set.
    form.Target = 1;
    form.mnuControlPlayClick(form.btnPlay);
    ASSERT_EQ(form.Players[1]->PlayState(), Playback::Playing);
    const SnapshotResult result = form.saveSnapshots(dir.path());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains("一時停止")) << result.error.toStdString();
    EXPECT_TRUE(Entries(dir.path()).isEmpty());

    // Just after the pause the window may still be landing on its frame:
    // then it says so, and the next try saves the frame on the screen.
    form.mnuControlPauseClick(form.btnPause);
    SnapshotResult paused;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            paused = form.saveSnapshots(dir.path());
            // A refusal is accepted only if it asks to try again; any other error fails the test
            // at once instead of being polled away. Waiting with qWaitFor keeps the event loop
            // running, so the window can finish landing on its frame.
            EXPECT_TRUE(paused.ok || paused.error.contains("もう一度"))
                << paused.error.toStdString();
            return paused.ok;
        },
        kTimeoutMs));
    // The frame the pause lands on is not known beforehand, so the name is built from the player's
    // position, and the picture must show the same number.
    const QString name = QStringLiteral("h264_25_%1.png").arg(form.Players[1]->PositionFrame());
    EXPECT_EQ(frameNumber(QImage(In(name))), form.Players[1]->PositionFrame());
}

TEST_F(SnapshotMediaTest, AFolderWithoutWritePermissionGivesTheMessageAndLeavesNothing) {
    // Root may write whatever the folder's mode says, so the test has itself run again as an
    // unprivileged user. The name passed must match this test's suite and name, and both have to
    // be renamed together.
    if (::geteuid() == 0) {
        bool passed = false;
        RunAsNobody(
            "SnapshotMediaTest.AFolderWithoutWritePermissionGivesTheMessageAndLeavesNothing",
            passed);
        // If the rerun was skipped, passed tells nothing and is not checked.
        if (IsSkipped())
            return;
        EXPECT_TRUE(passed);
        return;
    }
    OpenFixture(form, 0, "h264_25.mp4");
    const QString locked = In("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Mode 0555 lets the folder be listed and entered, but nothing can be created in it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    // The first folder exists but takes no file; the second does not exist and cannot be created
    // below the first. Both have to end in an error that names the folder asked for.
    for (const QString& folder : {locked, locked + "/below"}) {
        SCOPED_TRACE(folder.toStdString());
        const SnapshotResult result = form.saveSnapshots(folder);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.files.isEmpty());
        EXPECT_TRUE(result.error.contains(folder)) << result.error.toStdString();
        EXPECT_TRUE(Entries(locked).isEmpty()) << Entries(locked).join(", ").toStdString();
    }
    form.SnapshotFolder = locked;
    form.mnuFileSnapshotClick(form.mnuFileSnapshot);
    // The menu shows the save's error text unchanged in the status bar.
    EXPECT_EQ(form.sbStatusBar->currentMessage(), form.saveSnapshots({}).error);
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

} // namespace
} // namespace velarion::test
