// Files that reach real players decoding real media through the main
// window's open, drop and close, and the command line: odd names open, bad
// files end closed without disturbing the other window.

#include "AsNobody.h"
#include "ErrorBox.h"
#include "Fixtures.h"
#include "FrameNumber.h"
#include "MainUnit.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velarion::test {
namespace {

using Strings = std::vector<std::string>;

// Copies a fixture with POSIX calls, so that any byte string can be the name.
bool CopyFixture(const std::string& name, const std::string& to) {
    const int in = ::open(fixturePath(name).c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Both files are opened before either is checked, so one flag covers both and each descriptor
    // is closed below only if it was opened.
    bool ok = in >= 0 && out >= 0;
    char buffer[65536];
    // A read of 0 is the end of the file and leaves ok as it was, so an empty fixture copies well.
    // A failed read gives -1, enters the body and clears ok, as does a write that takes less than
    // was read.
    for (ssize_t n = 0; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
        ok = n > 0 && ::write(out, buffer, static_cast<size_t>(n)) == n;
    }
    if (in >= 0) {
        ::close(in);
    }
    if (out >= 0) {
        // close stands first, so the file is closed even after a failed copy, and an error that
        // shows only on closing still counts.
        ok = ::close(out) == 0 && ok;
    }
    return ok;
}

// Removes a file whose name Qt's folder removal cannot spell.
struct RemoveOnExit {
    std::string path;
    ~RemoveOnExit() { ::unlink(path.c_str()); }
};

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for this and Clang answers through __has_feature. That question has an #if
// of its own, because a compiler without __has_feature could not parse it in a joined condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Reads the highest resident size the process has reached so far, so the difference of two calls
// is how far the peak rose between them. The number follows the six characters of "VmHWM:"; stol
// skips the blanks and stops at the unit. Without such a line the result is 0.
long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// qWaitFor runs the event loop between its checks, so the player's events are handled meanwhile.
// After 30 seconds the result is false.
bool WaitOpen(TMediaPlayer2* player) {
    return QTest::qWaitFor([&] { return player->OpenState() == kOpenStateOpen; }, 30000);
}

bool WaitClosed(TMediaPlayer2* player) {
    return QTest::qWaitFor([&] { return player->OpenState() == kOpenStateClosed; }, 30000);
}

// Error boxes are collected in errors_ while a test runs, so a test can demand that none came up.
class FilesMediaTest : public ::testing::Test {
protected:
    FilesMediaTest() {
        SetErrorBoxHandler(
            [this](QWidget*, const QString& text) { errors_.push_back(text.toStdString()); });
    }
    // The handler holds a pointer to this fixture, so it must be gone before the fixture is.
    ~FilesMediaTest() override { SetErrorBoxHandler({}); }

    // The name is joined as plain bytes, without passing through QString, so it need not be UTF-8.
    std::string Path(const std::string& name) const {
        return dir_.path().toStdString() + "/" + name;
    }

    // Puts a function that returns the paths in the dialog's place, then triggers the window's own
    // menu item. The paths are captured by copy, because the form keeps the function after this
    // call.
    void OpenInto(TfrmMain& form, int w, Strings paths) {
        form.OpenDialog = [paths](QWidget*, const std::string&) { return paths; };
        form.FileOpenItems[w]->trigger();
    }

    // Window 0 plays a clip while window 1 is given bad files.
    void StartWindow0(TfrmMain& form) {
        OpenInto(form, 0, {fixturePath("h264_25.mp4")});
        ASSERT_TRUE(WaitOpen(form.MediaPlayer0));
        form.MediaPlayer0->Play();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return form.MediaPlayer0->PlayState() == Playback::Playing; }, 30000));
    }

    // Expects exactly what StartWindow0 left behind: the one clip listed, counted as opened and
    // still playing.
    void ExpectWindow0Undisturbed(const TfrmMain& form) {
        EXPECT_EQ(form.Playlists[0], Strings{fixturePath("h264_25.mp4")});
        EXPECT_EQ(form.Opened[0], 1);
        EXPECT_EQ(form.MediaPlayer0->OpenState(), kOpenStateOpen);
        EXPECT_EQ(form.MediaPlayer0->PlayState(), Playback::Playing);
    }

    QTemporaryDir dir_;
    Strings errors_;
};

TEST_F(FilesMediaTest, NamesThatAreNotUtf8AndLongPathsOpen) {
    TfrmMain form;
    form.show();
    const std::string latin1 = Path("caf\xE9 \xFF.mp4");
    // Declared before the copy, so the file goes even when an ASSERT leaves the test early. It
    // also runs before dir_ removes the folder, which is a member and outlives the test's body.
    const RemoveOnExit remove{latin1};
    ASSERT_TRUE(CopyFixture("h264_25.mp4", latin1));
    // 120 + 1 + 120 characters of folders, a slash and a name of 44 make 286 even before the
    // temporary folder's path, while each single name stays short enough for the file system.
    const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path(deep))));
    const std::string longPath = Path(deep + "/" + std::string(40, 'f') + ".mkv");
    ASSERT_TRUE(CopyFixture("h264_audio.mkv", longPath));
    ASSERT_GT(longPath.size(), 259u);

    // The name as a drag source sends it: percent-encoded bytes.
    QMimeData mime;
    // Slashes are left out of the encoding so that the path keeps its parts; the byte E9 is sent
    // as %E9.
    mime.setData(QStringLiteral("text/uri-list"),
                 "file://" + QByteArray::fromStdString(latin1).toPercentEncoding("/") + "\r\n");
    const Rect& r = form.WndRect[0];
    // Ten pixels inside the corner of window 0's rectangle, turned into the form's coordinates, so
    // that the drop is meant for window 0.
    const QPoint at = form.ClientArea->mapTo(&form, QPoint(r.Left + 10, r.Top + 10));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &drop);
    OpenInto(form, 1, {longPath});

    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Playlists[0].size() == 1; }, 30000));
    EXPECT_EQ(form.Playlists[0], Strings{latin1});
    EXPECT_EQ(form.Playlists[1], Strings{longPath});
    EXPECT_TRUE(WaitOpen(form.MediaPlayer0));
    EXPECT_TRUE(WaitOpen(form.MediaPlayer1));
    // The width is known once the media has been read, so this shows more than a name accepted
    // into the list.
    EXPECT_EQ(form.MediaPlayer0->PictureWidth(), 320);
    EXPECT_EQ(form.MediaPlayer1->PictureWidth(), 320);
    EXPECT_EQ(form.Opened[0] + form.Opened[1], 2);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilesMediaTest, BrokenFilesAndFoldersAreKeptAndEndClosed) {
    TfrmMain form;
    form.show();
    StartWindow0(form);
    const std::string folder = Path("folder.mp4");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string truncated = Path("truncated.mp4");
    ASSERT_TRUE(CopyFixture("truncated.mp4", truncated));
    const std::string empty = Path("empty.mp4");
    ASSERT_TRUE(CopyFixture("empty.mp4", empty));

    // The list grows by one bad file each round, and ListPos equals its size each time: after the
    // first file there is one entry, and position 1 is already past it.
    Strings expected;
    for (const std::string& bad : {folder, truncated, empty}) {
        OpenInto(form, 1, {bad});
        expected.push_back(bad);
        EXPECT_TRUE(WaitClosed(form.MediaPlayer1)) << bad;
        EXPECT_EQ(form.Playlists[1], expected);
        EXPECT_EQ(form.ListPos[1], static_cast<int>(expected.size()));
        EXPECT_EQ(form.Opened[1], 0) << bad;
        EXPECT_FALSE(form.mnuFileClose1->isEnabled());
        ExpectWindow0Undisturbed(form);
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilesMediaTest, FileDeletedBeforeItsTurnEndsClosedAndStaysListed) {
    TfrmMain form;
    form.show();
    StartWindow0(form);
    const std::string a = Path("a.mp4");
    const std::string gone = Path("gone.mp4");
    ASSERT_TRUE(CopyFixture("h264_160x120.mp4", a));
    ASSERT_TRUE(CopyFixture("h264_160x120.mp4", gone));
    OpenInto(form, 1, {a, gone});
    // The first file must be open before the second is deleted, so that the second is still
    // waiting its turn in the list.
    ASSERT_TRUE(WaitOpen(form.MediaPlayer1));
    ASSERT_EQ(::unlink(gone.c_str()), 0);

    // Closing drops the current file and moves on to the next, which is gone by now. The list
    // shrinks from two entries to one, and position 1 is past that one.
    form.mnuFileClose1->trigger();
    EXPECT_TRUE(WaitClosed(form.MediaPlayer1));
    EXPECT_EQ(form.Playlists[1], Strings{gone});
    EXPECT_EQ(form.ListCount(1), 1);
    EXPECT_EQ(form.ListPos[1], 1);
    EXPECT_EQ(form.Opened[1], 0);
    ExpectWindow0Undisturbed(form);
    EXPECT_TRUE(errors_.empty());
}

// Whatever the engine still had in flight when the window closed, no picture
// of the closed file shows from then on.
TEST_F(FilesMediaTest, WindowClosedWhilePlayingShowsNoPictureOfItsFile) {
    // Looks at the window 40 times, at least 10 ms apart, since a late picture could come at any
    // moment after the close. A frame number of 0 or more means that a picture of the clip was
    // recognised; the first one ends the search.
    const auto showsNoFrame = [](TfrmMain& form, int w) {
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(10);
            const QImage shown = form.Players[w]->grab().toImage();
            if (frameNumber(shown) >= 0) {
                ADD_FAILURE() << "window " << w << " still shows frame " << frameNumber(shown);
                return;
            }
        }
    };
    TfrmMain form;
    form.show();
    StartWindow0(form);
    // Playback has to be well under way, so that there are pictures that could still arrive after
    // the close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.MediaPlayer0->CurrentPosition() > 5; }, 30000));
    form.mnuFileClose0->trigger();
    showsNoFrame(form, 0);
    EXPECT_EQ(form.ListCount(0), 0);

    // A list of three playing in window 1, all of it deleted at once.
    OpenInto(form, 1, Strings(3, fixturePath("h264_25.mp4")));
    ASSERT_TRUE(WaitOpen(form.MediaPlayer1));
    form.MediaPlayer1->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.MediaPlayer1->CurrentPosition() > 5; }, 30000));
    form.DelAllList(1);
    form.WindowRedraw();
    showsNoFrame(form, 1);
    EXPECT_EQ(form.ListCount(1), 0);
}

TEST_F(FilesMediaTest, UnreadableFileIsKeptAndEndsClosed) {
    if (::geteuid() == 0) {
        // Permissions do not stop root from reading: the test runs as nobody.
        bool passed = false;
        // The name must stay that of this test, since it picks what is run again as another user.
        RunAsNobody("FilesMediaTest.UnreadableFileIsKeptAndEndsClosed", passed);
        // If the test was marked as skipped, passed says nothing and must not be judged.
        if (IsSkipped())
            return;
        EXPECT_TRUE(passed);
        return;
    }
    TfrmMain form;
    form.show();
    StartWindow0(form);
    const std::string locked = Path("locked.mp4");
    ASSERT_TRUE(CopyFixture("h264_25.mp4", locked));
    // Mode 0 takes reading away from the owner as well. It is set after the copy is finished.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    OpenInto(form, 1, {locked});
    EXPECT_TRUE(WaitClosed(form.MediaPlayer1));
    EXPECT_EQ(form.Playlists[1], Strings{locked});
    EXPECT_EQ(form.Opened[1], 0);
    ExpectWindow0Undisturbed(form);
}

TEST_F(FilesMediaTest, RelativeArgumentsStayRelativeAndOpenAsLocalFiles) {
    // Names that a player would read as an option or a protocol.
    ASSERT_TRUE(CopyFixture("h264_25.mp4", Path("--start=50.mp4")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("http:"))));
    ASSERT_TRUE(CopyFixture("h264_160x120.mp4", Path("http:/b.mp4")));
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    // The working folder belongs to the whole process. It stays changed until both players have
    // opened their relative names, and is put back before the results are checked, so a failed
    // check cannot leave it changed.
    ASSERT_EQ(::chdir(dir_.path().toLocal8Bit().constData()), 0);
    TfrmMain form({}, {"--start=50.mp4", "http://b.mp4"});
    form.FormActivate(&form);
    const bool opened = WaitOpen(form.MediaPlayer0) && WaitOpen(form.MediaPlayer1);
    ASSERT_EQ(::chdir(before), 0);

    EXPECT_TRUE(opened);
    EXPECT_EQ(form.Playlists[0], Strings{"--start=50.mp4"});
    EXPECT_EQ(form.Playlists[1], Strings{"http://b.mp4"});
    // Taken as an option, the first name could have moved the start; as a file it opens at frame
    // 0.
    EXPECT_EQ(form.MediaPlayer0->CurrentPosition(), 0.0);
    EXPECT_EQ(form.MediaPlayer1->PictureWidth(), 160);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilesMediaTest, ChainOfTenThousandListsOnTheCommandLinePlays) {
    // Each list names the next; the last names the clip.
    constexpr int kLists = 10000;
    // List 0 names list 1 and so on; for i = 9999 there is no next list, so that one names the
    // clip.
    for (int i = 0; i < kLists; ++i) {
        std::ofstream list(Path("l" + std::to_string(i) + ".m3u"), std::ios::binary);
        list << (i + 1 < kLists ? Path("l" + std::to_string(i + 1) + ".m3u")
                                : fixturePath("h264_25.mp4"))
             << '\n';
    }
    TfrmMain form({}, {Path("l0.m3u")});
    form.show();
    // Taken after the form is shown, so that the difference covers the reading of the chain and
    // not the window itself.
    const long before = PeakResidentKiB();
    form.FormActivate(&form);
    if (!kAddressSanitizer) { // its quarantine holds on to every freed buffer
        // The limit is 64 MiB, about 6.5 KiB for each list, so the chain cannot pile up much
        // memory per step.
        EXPECT_LT(PeakResidentKiB() - before, 64 * 1024);
    }
    ASSERT_TRUE(WaitOpen(form.MediaPlayer0));
    // The lists are only followed: the clip at the end is the one entry.
    EXPECT_EQ(form.Playlists[0], Strings{fixturePath("h264_25.mp4")});

    form.mnuControlPlay->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.MediaPlayer0->CurrentPosition() > 5; }, 30000))
        << "at frame " << form.MediaPlayer0->CurrentPosition();
    EXPECT_TRUE(errors_.empty());
}

} // namespace
} // namespace velarion::test
