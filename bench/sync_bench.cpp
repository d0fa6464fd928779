// How well windows started together stay on the same frame: the main window
// on the offscreen platform with real players and sound (window 1 heard, the
// others muted), two and then four windows of the same clip, started by play
// for all windows. On every display tick one picture of the whole window is
// taken, as a paint would show it, and every window's frame is read from its
// pixels. Then 20 play/pause cycles for all windows: after each pause the
// windows must show the same frame. The reference is the same players
// started one after the other with nothing to hold them together (no shared
// presentation).
//
// velarion_bench_sync CLIP SECONDS BUSY_THREADS
//   Each configuration plays for SECONDS, from the first frame again whenever
//   the clip has ended, with BUSY_THREADS threads spinning beside it; the last
//   one with a second process that keeps three more cores busy, as another
//   program would (it runs this program as velarion_bench_sync --spin 3).

#include "FrameNumber.h"
#include "MainUnit.h"
#include "MediaEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using velarion::TfrmMain;
using velarion::test::frameNumber;

constexpr int kTimeoutMs = 30000;
constexpr int kZoomPercent = 50; // 1080p shows at 960 x 540
constexpr int kPauseCycles = 20;
constexpr int kOtherProgramCores = 3;

struct Tally {
    long ticks = 0;      // ticks on which every window played and showed a frame
    long equal = 0;      // ... and all of them showed the same one
    long unreadable = 0; // ticks on which every window played but one showed no number
    int largest = 0;     // largest difference between two windows
    int pauseError = -1; // largest difference after a pause for all (-1: not measured)
    // How long after its sound the sound source's picture went up, per tick (µs).
    std::vector<std::int64_t> pictureDelays;

    double delayMs(double quantile) const {
        if (pictureDelays.empty())
            return 0.0;
        std::vector<std::int64_t> sorted = pictureDelays;
        std::sort(sorted.begin(), sorted.end());
        const auto at = static_cast<std::size_t>(quantile * static_cast<double>(sorted.size() - 1));
        return static_cast<double>(sorted[at]) / 1000.0;
    }

    double share() const { return ticks > 0 ? 100.0 * equal / ticks : 0.0; }
};

// Threads that keep cores busy while they live.
class Load {
public:
    explicit Load(int threads) {
        for (int i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~Load() {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// A program of its own that keeps cores busy while this lives.
class OtherProgram {
public:
    explicit OtherProgram(int cores) {
        if (cores == 0)
            return;
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--spin"), QString::number(cores)});
        process_.waitForStarted();
    }
    ~OtherProgram() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    QProcess process_;
};

class SyncBench {
public:
    SyncBench(std::string clip, int seconds) : clip_(std::move(clip)), seconds_(seconds) {
        form_.show();
        QObject::connect(form_.tmrTimer, &QTimer::timeout, [this] { Sample(); });
    }

    bool UseWindows(int windows) {
        if (windows == 4 && form_.Players[2] == nullptr) {
            form_.mnuControl4WindowModeClick(form_.mnuControl4WindowMode);
        }
        windows_ = windows;
        for (int w = 0; w < windows_; ++w) {
            if (form_.Players[w] == nullptr) {
                return false;
            }
            form_.ZoomPercent[w] = kZoomPercent;
            form_.Players[w]->setFileName(clip_);
        }
        form_.mnuControlSoundSourceClick(0);
        return QTest::qWaitFor([&] { return AllOpen(); }, kTimeoutMs);
    }

    // One unmeasured start: the run's own sound server (a null sink) holds up
    // the first sound it plays for up to two seconds, plain mpv's too, and the
    // windows come out of that a frame apart for a moment. What is measured
    // is the lock, not that server's start.
    bool WarmUp() {
        Share(true);
        if (!Rewind()) {
            return false;
        }
        Start(true);
        QTest::qWait(3000);
        return true;
    }

    // Plays for the configured time, starting again from the first frame
    // whenever every window has reached the end; then the pause cycles.
    bool Run(bool together, Tally& tally) {
        Share(together);
        tally_ = &tally;
        QElapsedTimer elapsed;
        elapsed.start();
        const qint64 length = static_cast<qint64>(seconds_) * 1000;
        while (elapsed.elapsed() < length) {
            if (!Rewind()) {
                return false;
            }
            measuring_ = true;
            Start(together);
            const bool ended =
                QTest::qWaitFor([&] { return AllStopped() || elapsed.elapsed() >= length; },
                                static_cast<int>(length) + kTimeoutMs);
            measuring_ = false;
            if (!ended) {
                std::fprintf(stderr, "sync: the windows did not all reach the end\n");
                return false;
            }
        }
        tally_ = nullptr;
        return PauseCycles(together, tally);
    }

private:
    // With the window's shared presentation, or each player on its own.
    void Share(bool together) {
        for (int w = 0; w < windows_; ++w) {
            form_.Players[w]->engine().setPresentationGate(together ? gate_ : nullptr);
        }
    }

    void Start(bool together) {
        if (together) {
            form_.Target = velarion::kAllWindows;
            form_.mnuControlPlayClick(form_.btnPlay);
        } else {
            for (int w = 0; w < windows_; ++w) {
                form_.Players[w]->Play();
            }
        }
    }

    // Each cycle plays for a while and pauses: every window must then show
    // the frame of the others, however long the landing takes.
    bool PauseCycles(bool together, Tally& tally) {
        if (!Rewind()) {
            return false;
        }
        tally.pauseError = 0;
        for (int cycle = 0; cycle < kPauseCycles; ++cycle) {
            Start(together);
            QTest::qWait(300 + static_cast<int>(QRandomGenerator::global()->bounded(400)));
            if (together) {
                form_.mnuControlPauseClick(form_.btnPause);
            } else {
                for (int w = 0; w < windows_; ++w) {
                    form_.Players[w]->Pause();
                }
            }
            if (!QTest::qWaitFor([&] { return AllPaused(); }, kTimeoutMs)) {
                std::fprintf(stderr, "sync: the windows did not all pause (cycle %d)\n", cycle);
                return false;
            }
            QTest::qWait(400); // the landing
            int shown[velarion::kWindowCount] = {};
            Composite(shown);
            for (int w = 1; w < windows_; ++w) {
                tally.pauseError = std::max(tally.pauseError, std::abs(shown[w] - shown[0]));
            }
            if (AnyEnded()) {
                Rewind();
            }
        }
        form_.mnuControlStopClick(form_.btnStop);
        return true;
    }

    bool AllOpen() const {
        for (int w = 0; w < windows_; ++w) {
            if (form_.Players[w]->OpenState() != velarion::kOpenStateOpen) {
                return false;
            }
        }
        return true;
    }
    bool AllIn(velarion::Playback state) const {
        for (int w = 0; w < windows_; ++w) {
            if (form_.Players[w]->PlayState() != state) {
                return false;
            }
        }
        return true;
    }
    bool AllStopped() const { return AllIn(velarion::Playback::Stopped); }
    bool AllPaused() const { return AllIn(velarion::Playback::Paused); }
    bool AnyEnded() const {
        for (int w = 0; w < windows_; ++w) {
            const auto* player = form_.Players[w];
            if (player->CurrentPosition() + 30 >= player->MediaLength()) {
                return true;
            }
        }
        return false;
    }

    // The frame every window shows in one picture of the whole window.
    void Composite(int (&shown)[velarion::kWindowCount]) {
        QRect area;
        for (int w = 0; w < windows_; ++w) {
            area |= form_.Players[w]->geometry().translated(
                form_.Players[w]->parentWidget()->mapTo(&form_, QPoint()));
        }
        form_.TakePlayerPictures(); // as a paint of the window begins
        const QImage picture = form_.grab(area).toImage();
        for (int w = 0; w < windows_; ++w) {
            const QRect r =
                form_.Players[w]
                    ->geometry()
                    .translated(form_.Players[w]->parentWidget()->mapTo(&form_, QPoint()))
                    .translated(-area.topLeft());
            shown[w] = frameNumber(picture.copy(r));
        }
    }

    // Every window stopped on its first frame, with its seek done.
    bool Rewind() {
        form_.mnuControlStopClick(form_.btnStop);
        form_.mnuControlRewClick(form_.btnRewToTop);
        const bool shown = QTest::qWaitFor(
            [&] {
                for (int w = 0; w < windows_; ++w) {
                    if (frameNumber(form_.Players[w]->lastFrame()) != 0 ||
                        form_.Players[w]->PlayState() != velarion::Playback::Stopped) {
                        return false;
                    }
                }
                return true;
            },
            kTimeoutMs);
        if (!shown) {
            std::fprintf(stderr, "sync: the windows did not all go back to frame 0:");
            for (int w = 0; w < windows_; ++w) {
                std::fprintf(stderr, " %d (state %d, position %g)",
                             frameNumber(form_.Players[w]->lastFrame()),
                             static_cast<int>(form_.Players[w]->PlayState()),
                             form_.Players[w]->CurrentPosition());
            }
            std::fprintf(stderr, "\n");
        }
        QTest::qWait(300); // what remains of the seeks settles
        return shown;
    }

    void Sample() {
        if (!measuring_ || tally_ == nullptr || !AllIn(velarion::Playback::Playing)) {
            return;
        }
        int shown[velarion::kWindowCount] = {};
        Composite(shown);
        for (int w = 0; w < windows_; ++w) {
            if (shown[w] < 0) {
                ++tally_->unreadable;
                return;
            }
        }
        ++tally_->ticks;
        tally_->pictureDelays.push_back(form_.Players[0]->engine().pictureDelay());
        const auto [low, high] = std::minmax_element(shown, shown + windows_);
        tally_->largest = std::max(tally_->largest, *high - *low);
        if (*high == *low) {
            ++tally_->equal;
        }
    }

    TfrmMain form_;
    // The form's gate, shared by its players; taken away for the reference.
    const std::shared_ptr<velarion::PresentationGate> gate_ = form_.presentationGate();
    const std::string clip_;
    const int seconds_;
    int windows_ = 2;
    bool measuring_ = false;
    Tally* tally_ = nullptr;
};

void Report(const char* name, const Tally& together, const Tally& reference) {
    std::printf("%-22s together %6.2f %% of %5ld ticks equal, largest %2d, pause error %2d,"
                " picture after sound median %.1f ms, p99 %.1f ms, largest %.1f ms"
                "  |  reference %6.2f %% of %5ld ticks, largest %2d, pause error %2d,"
                " picture after sound median %.1f ms, p99 %.1f ms, largest %.1f ms"
                "  (unreadable %ld / %ld)\n",
                name, together.share(), together.ticks, together.largest, together.pauseError,
                together.delayMs(0.5), together.delayMs(0.99), together.delayMs(1.0),
                reference.share(), reference.ticks, reference.largest, reference.pauseError,
                reference.delayMs(0.5), reference.delayMs(0.99), reference.delayMs(1.0),
                together.unreadable, reference.unreadable);
    std::fflush(stdout);
}

struct Configuration {
    const char* name;
    int windows;
    bool loaded;    // with the busy threads
    int otherCores; // kept busy by another program
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--spin") {
        const Load load(std::max(1, std::atoi(argv[2])));
        for (;;)
            pause(); // until killed
    }
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: velarion_bench_sync CLIP SECONDS BUSY_THREADS\n");
        return 2;
    }
    const std::string clip = argv[1];
    const int seconds = std::max(1, std::atoi(argv[2]));
    const int busy = std::max(0, std::atoi(argv[3]));

    const Configuration configurations[] = {
        {"two windows", 2, false, 0},
        {"four windows", 4, false, 0},
        {"two windows, loaded", 2, true, 0},
        {"four windows, loaded", 4, true, 0},
        {"four, loaded + 3 cores", 4, true, kOtherProgramCores},
    };
    SyncBench bench(clip, seconds);
    if (!bench.UseWindows(2) || !bench.WarmUp()) {
        std::fprintf(stderr, "sync: two windows did not open or play %s\n", clip.c_str());
        return 2;
    }
    Tally together;
    Tally reference;
    for (const Configuration& c : configurations) {
        const Load load(c.loaded ? busy : 0);
        const OtherProgram other(c.otherCores);
        together = {};
        reference = {};
        if (!bench.UseWindows(c.windows) || !bench.Run(true, together) ||
            !bench.Run(false, reference)) {
            std::fprintf(stderr, "sync: %d windows did not open or play %s\n", c.windows,
                         clip.c_str());
            return 2;
        }
        Report(c.name, together, reference);
    }
    // The heaviest load, the last.
    std::printf("sync: %.2f %%, reference %.2f %%, ratio %.2f\n", together.share(),
                reference.share(),
                reference.share() > 0 ? together.share() / reference.share() : 0.0);
    return 0;
}
