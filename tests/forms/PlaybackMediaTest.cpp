// Playback on real players decoding real media: windows started together
// stay in step, a start delay shows as exactly that many frames, and short
// clips in a playlist advance, repeat and stop as the repeat mode says.

#include "Fixtures.h"
#include "FrameNumber.h"
#include "MainUnit.h"
#include "MpvEngine.h"
#include "PictureCache.h"
#include "SnapshotResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;
constexpr int kShortFrames = 12; // h264_short.mp4

class PlaybackMediaTest : public ::testing::Test {
protected:
    PlaybackMediaTest() { form.show(); }
    ~PlaybackMediaTest() override { form.close(); }

    void Open(int w, const std::string& path) {
        TMediaPlayer2* player = form.Players[w];
        player->setFileName(path);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return player->OpenState() == kOpenStateOpen; }, kTimeoutMs))
            << path;
        ASSERT_EQ(form.Opened[w], 1);
    }
    int Shown(int w) const { return frameNumber(form.Players[w]->lastFrame()); }
    void PlayWithDelayAndPause();
    // Like QTest::qWaitFor, but looks every millisecond.
    static bool PollFor(const std::function<bool()>& done) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() > kTimeoutMs) {
                return false;
            }
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return true;
    }
    // Paused, with the position settled on the frame that the window shows.
    bool Settled(int w) const {
        const TMediaPlayer2* player = form.Players[w];
        return player->PlayState() == Playback::Paused && player->CurrentPosition() == Shown(w);
    }

    // The engine itself, not the module's: a test reads its picture cache.
    TfrmMain form{[] { return std::make_unique<MpvEngine>(PlayerSettings{}); }};
};

TEST_F(PlaybackMediaTest, PlayForAllAdvancesTheCountersAndReadsOkWhileInStep) {
    Open(0, fixturePath("h264_25.mp4"));
    Open(1, fixturePath("h264_25.mp4"));
    form.mnuControlPlayClick(form.btnPlay);
    EXPECT_EQ(form.Players[0]->PlayState(), Playback::Playing);
    EXPECT_EQ(form.Players[1]->PlayState(), Playback::Playing);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form.NowFrameLabels[0]->text().toInt() > 5 &&
                   form.NowFrameLabels[1]->text().toInt() > 5 && form.lblSync->text() == "OK";
        },
        kTimeoutMs))
        << "frames " << form.NowFrameLabels[0]->text().toStdString() << " and "
        << form.NowFrameLabels[1]->text().toStdString() << ", sync "
        << form.lblSync->text().toStdString();
    EXPECT_TRUE(form.btnPause->isEnabled());
    EXPECT_GE(form.tbSeekBar->Position(), 5) << "the bar follows window 0";

    form.mnuControlStopClick(form.btnStop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == 0 && Shown(1) == 0; }, kTimeoutMs));
    form.tmrTimerTimer(form.tmrTimer);
    EXPECT_EQ(form.lblSync->text(), "NG");
}

TEST_F(PlaybackMediaTest, AfterTheEndAJumpToTheStartShowsTheFirstFrame) {
    Open(0, fixturePath("h264_short.mp4"));
    Open(1, fixturePath("h264_short.mp4"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        form.mnuControlPlayClick(form.btnPlay);
        ASSERT_TRUE(PollFor([&] {
            return form.Players[0]->PlayState() == Playback::Stopped &&
                   form.Players[1]->PlayState() == Playback::Stopped;
        }));
        EXPECT_EQ(Shown(0), kShortFrames - 1);
        form.mnuControlRewClick(form.btnRewToTop);
        ASSERT_TRUE(PollFor([&] { return Shown(0) == 0 && Shown(1) == 0; }))
            << "frames " << Shown(0) << " and " << Shown(1);
    }
}

// Plays both windows with window 1 started 10 frames later into its clip,
// and gives the frames they pause on.
void PlaybackMediaTest::PlayWithDelayAndPause() {
    form.DelayFrames[1] = 10;
    form.mnuControlPlayClick(form.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) >= 15; }, kTimeoutMs));
    // Paused in the middle of a frame (25 fps: 40 ms), away from the moments
    // when each player takes its next frame, so that the two pauses cannot
    // fall on either side of one.
    const int seen = Shown(0);
    ASSERT_TRUE(PollFor([&] { return Shown(0) != seen; }));
    QElapsedTimer sinceChange;
    sinceChange.start();
    ASSERT_TRUE(PollFor([&] { return sinceChange.elapsed() >= 15; }));
    form.mnuControlPauseClick(form.btnPause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(0) && Settled(1); }, kTimeoutMs))
        << "shown " << Shown(0) << " and " << Shown(1);
}

TEST_F(PlaybackMediaTest, StartDelayPutsAWindowExactlyItsFramesAhead) {
    Open(0, fixturePath("h264_25.mp4"));
    Open(1, fixturePath("h264_25.mp4"));
    PlayWithDelayAndPause();
    EXPECT_EQ(Shown(1) - Shown(0), 10) << "shown " << Shown(0) << " and " << Shown(1);
}

// Clips whose frames come at 30 then at 15 a second, in two containers:
// counted by their own times, they play on one clock across the change.
TEST_F(PlaybackMediaTest, VariableRateWindowsPlayInStepAcrossTheChangeOfRate) {
    Open(0, fixturePath("vfr_30_15.mkv"));
    Open(1, fixturePath("vfr_30_15.mp4"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return form.Players[0]->MediaLength() == 120 && form.Players[1]->MediaLength() == 120;
        },
        kTimeoutMs));
    EXPECT_EQ(form.MaxFrameLabels[0]->text(), "120");
    form.Players[0]->setCurrentPosition(50);
    form.Players[1]->setCurrentPosition(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == 50 && Shown(1) == 50; }, kTimeoutMs));
    form.mnuControlPlayClick(form.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Shown(0) >= 70 && Shown(1) >= 70 && form.lblSync->text() == "OK"; },
        kTimeoutMs))
        << "shown " << Shown(0) << " and " << Shown(1);
    // Paused in the middle of a frame (15 fps: 67 ms).
    const int seen = Shown(0);
    ASSERT_TRUE(PollFor([&] { return Shown(0) != seen; }));
    QElapsedTimer sinceChange;
    sinceChange.start();
    ASSERT_TRUE(PollFor([&] { return sinceChange.elapsed() >= 30; }));
    form.mnuControlPauseClick(form.btnPause);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(0) && Settled(1); }, kTimeoutMs))
        << "shown " << Shown(0) << " and " << Shown(1);
    EXPECT_EQ(Shown(0), Shown(1));
}

// Stopped, a window that was then stepped or moved goes back to frame 0 on
// the next stop, and the start delay counts from there.
TEST_F(PlaybackMediaTest, StopAfterAStepOrASeekGoesBackToTheFirstFrame) {
    const struct {
        const char* name;
        std::function<void(TfrmMain&)> move;
    } cases[] = {
        {"seven steps of window 1",
         [](TfrmMain& m) {
             m.Target = 0;
             for (int i = 0; i < 7; ++i)
                 m.mnuControlNextClick(m.btnNextFrame);
             m.Target = kAllWindows;
         }},
        {"a seek of window 2",
         [](TfrmMain& m) {
             m.Target = 1;
             m.tbSeekBar->SetPosition(40); // the bar's handler seeks
             m.Target = kAllWindows;
         }},
    };
    Open(0, fixturePath("h264_25.mp4"));
    Open(1, fixturePath("h264_25.mp4"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.mnuControlStopClick(form.btnStop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == 0 && Shown(1) == 0; }, kTimeoutMs));
        c.move(form);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) != Shown(1); }, kTimeoutMs));
        EXPECT_TRUE(form.btnStop->isEnabled());

        form.mnuControlStopClick(form.btnStop);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == 0 && Shown(1) == 0; }, kTimeoutMs))
            << "shown " << Shown(0) << " and " << Shown(1);
        EXPECT_EQ(form.Players[0]->PlayState(), Playback::Stopped);
        EXPECT_EQ(form.Players[1]->PlayState(), Playback::Stopped);
        EXPECT_EQ(form.Players[0]->CurrentPosition(), 0);
        EXPECT_EQ(form.Players[1]->CurrentPosition(), 0);

        PlayWithDelayAndPause();
        EXPECT_EQ(Shown(1) - Shown(0), 10) << "shown " << Shown(0) << " and " << Shown(1);
    }
}

// Frame steps while both windows play, in bursts of any rhythm and with a
// pause right after the last: each window halts on the frame it reports,
// and the second is still its start delay ahead, plus its own steps.
TEST_F(PlaybackMediaTest, StepsWhilePlayingKeepTheOffsetAndAPauseAfterThemLandsOnIt) {
    Open(0, fixturePath("tone_440.mp4"));
    Open(1, fixturePath("tone_440.mp4"));
    form.DelayFrames[1] = 10;
    form.mnuControlPlayClick(form.btnPlay);
    form.DelayFrames[1] = 0;
    int offset = 10;
    const struct {
        int gapMs;
        int target;
    } cases[] = {{0, kAllWindows}, {40, kAllWindows}, {150, kAllWindows}, {0, 1}, {60, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gapMs << " ms, target " << c.target);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) >= 5; }, kTimeoutMs));
        form.Target = c.target;
        for (int step : {+1, -1, +1, +1}) {
            if (step > 0)
                form.mnuControlNextClick(form.btnNextFrame);
            else
                form.mnuControlBeforeClick(form.btnBeforeFrame);
            QTest::qWait(c.gapMs);
        }
        offset += c.target == 1 ? 2 : c.target == 0 ? -2 : 0;
        form.Target = kAllWindows;
        form.mnuControlPauseClick(form.btnPause);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(0) && Settled(1); }, kTimeoutMs))
            << "shown " << Shown(0) << " and " << Shown(1);
        EXPECT_EQ(Shown(1) - Shown(0), offset) << "shown " << Shown(0) << " and " << Shown(1);
        form.mnuControlPlayClick(form.btnPlay);
    }
}

// However a window gets to the end, its counter, its position and the name
// of its snapshot are the last frame on the screen, and a step back shows
// the frame before it.
TEST_F(PlaybackMediaTest, AtTheEndTheCounterIsTheLastFrameAndAStepBackShowsTheOneBefore) {
    constexpr int kLast = kShortFrames - 1;
    const struct {
        const char* name;
        std::function<void(TfrmMain&)> toEnd;
    } cases[] = {
        {"the jump to the end", [](TfrmMain& m) { m.mnuControlFFClick(m.btnFFToFin); }},
        {"the seek bar at its end",
         [](TfrmMain& m) { m.tbSeekBar->SetPosition(m.tbSeekBar->maximum()); }},
        {"steps past the last frame",
         [](TfrmMain& m) {
             for (int i = 0; i < 3; ++i)
                 m.mnuControlNextClick(m.btnNextFrame);
         }},
        {"playing to the end", [](TfrmMain& m) { m.mnuControlPlayClick(m.btnPlay); }},
        {"the jump to the end while playing",
         [](TfrmMain& m) {
             m.mnuControlPlayClick(m.btnPlay);
             m.mnuControlFFClick(m.btnFFToFin);
         }},
    };
    Open(0, fixturePath("h264_short.mp4"));
    EXPECT_EQ(form.tbSeekBar->maximum(), kLast);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.Players[0]->setCurrentPosition(kLast - 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == kLast - 2; }, kTimeoutMs));
        c.toEnd(form);
        ASSERT_TRUE(PollFor([&] { return form.Players[0]->PlayState() == Playback::Stopped; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == kLast; }, kTimeoutMs));
        form.tmrTimerTimer(form.tmrTimer);
        EXPECT_EQ(form.NowFrameLabels[0]->text(), QString::number(kLast));
        EXPECT_EQ(form.Players[0]->CurrentPosition(), kLast);
        EXPECT_EQ(form.tbSeekBar->Position(), kLast);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const SnapshotResult saved = form.saveSnapshots(folder.path());
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const QString name = folder.filePath(QStringLiteral("h264_short_%1.png").arg(kLast));
        EXPECT_TRUE(saved.files.contains(name)) << saved.files.join(' ').toStdString();

        form.mnuControlBeforeClick(form.btnBeforeFrame);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(0) == kLast - 1; }, kTimeoutMs))
            << "shown " << Shown(0);
        form.tmrTimerTimer(form.tmrTimer);
        EXPECT_EQ(form.NowFrameLabels[0]->text(), QString::number(kLast - 1));
    }
}

// Four windows step together from their picture caches: the handler has
// changed every window's picture by the time it returns, before any paint.
TEST_F(PlaybackMediaTest, StepsForAllChangeEveryWindowsPictureAtOnce) {
    form.btn4Window->click();
    for (int w = 0; w < 4; ++w) {
        Open(w, fixturePath("h264_groups.mp4"));
        form.Players[w]->setCurrentPosition(252);
    }
    form.btnSelAll->click();
    for (int w = 0; w < 4; ++w) {
        const PictureCache& cache =
            *dynamic_cast<MpvEngine&>(form.Players[w]->engine()).pictureCache();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (int f = 245; f <= 259; ++f)
                    if (!cache.contains(f))
                        return false;
                return Shown(w) == 252;
            },
            kTimeoutMs))
            << "window " << w + 1;
    }
    int expected = 252;
    for (int step : {-1, -1, -1, -1, +1, +1, +1, +1, +1, +1}) {
        if (step < 0)
            form.mnuControlBeforeClick(form.btnBeforeFrame);
        else
            form.mnuControlNextClick(form.btnNextFrame);
        expected += step;
        for (int w = 0; w < 4; ++w)
            EXPECT_EQ(Shown(w), expected) << "window " << w + 1;
    }
}

// Three copies of a short clip, so that the player's file name tells the entries apart.
class ShortPlaylistTest : public PlaybackMediaTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
            const std::string path = dir.filePath(name).toStdString();
            ASSERT_TRUE(QFile::copy(QString::fromStdString(fixturePath("h264_short.mp4")),
                                    QString::fromStdString(path)));
            ASSERT_EQ(form.LoadFileToList(0, path), 1);
            paths.push_back(path);
        }
    }

    // Starts entry 1 in the given mode and records every entry the window holds.
    void Start(int mode) {
        form.mnuControlRepeatClick(mode);
        form.ListPos[0] = 1;
        Open(0, paths[0]);
        form.Target = 0;
        form.mnuControlPlayClick(form.btnPlay);
        entries = {1};
    }
    // Polls until done() holds, noting each change of the current entry.
    bool WaitRecording(const std::function<bool()>& done) {
        return QTest::qWaitFor(
            [&] {
                if (form.ListPos[0] != entries.back()) {
                    entries.push_back(form.ListPos[0]);
                }
                return done();
            },
            kTimeoutMs);
    }

    QTemporaryDir dir;
    std::vector<std::string> paths;
    std::vector<int> entries;
};

TEST_F(ShortPlaylistTest, NoRepeatPlaysEachEntryOnceAndStopsOnTheFirst) {
    Start(kRepeatNone);
    ASSERT_TRUE(WaitRecording([&] { return entries.size() == 4; }));
    EXPECT_EQ(entries, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(form.Players[0]->FileName(), paths[0]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.Players[0]->OpenState() == kOpenStateOpen && Shown(0) == 0; },
        kTimeoutMs));
    QTest::qWait(300);
    EXPECT_EQ(form.Players[0]->PlayState(), Playback::Stopped) << "loaded, not started";
    EXPECT_EQ(Shown(0), 0);
    EXPECT_EQ(form.ListPos[0], 1);
}

TEST_F(ShortPlaylistTest, RepeatAllGoesRoundAndKeepsPlaying) {
    Start(kRepeatAll);
    ASSERT_TRUE(WaitRecording([&] { return entries.size() == 5; }));
    EXPECT_EQ(entries, (std::vector<int>{1, 2, 3, 1, 2}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Players[0]->PlayState() == Playback::Playing; },
                                kTimeoutMs));
    form.mnuControlStopClick(form.btnStop);
}

TEST_F(ShortPlaylistTest, RepeatOnePlaysTheSameEntryAgain) {
    Start(kRepeatSingle);
    // To the last frame, then from the start again, twice over.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(WaitRecording([&] { return Shown(0) == kShortFrames - 1; }));
        ASSERT_TRUE(WaitRecording([&] {
            return form.Players[0]->PlayState() == Playback::Playing && Shown(0) >= 0 &&
                   Shown(0) < kShortFrames / 2;
        }));
    }
    EXPECT_EQ(entries, std::vector<int>{1});
    EXPECT_EQ(form.Players[0]->FileName(), paths[0]);
    form.mnuControlStopClick(form.btnStop);
}

} // namespace
} // namespace velarion::test
