// How well windows started together stay on the same frame: the main window
// on the offscreen platform with real players, two and then four windows of
// the same clip, started by play for all windows. On every display tick the
// frame that each window shows is read from its pixels. The reference is the
// same players started one after the other with nothing to coordinate them.
//
// velarion_bench_sync CLIP SECONDS [MIN_PCT]
//   Each configuration plays for SECONDS, from the first frame again whenever
//   the clip has ended. With MIN_PCT the exit status is 1 when the share of
//   equal ticks with four windows started together is below MIN_PCT.

#include "FrameNumber.h"
#include "MainUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using velarion::TfrmMain;
using velarion::test::frameNumber;

constexpr int kTimeoutMs = 30000;
constexpr int kZoomPercent = 50; // 1080p shows at 960 x 540

struct Tally {
    long ticks = 0;      // ticks on which every window played and showed a frame
    long equal = 0;      // ... and each pair showed the same one
    long unreadable = 0; // ticks on which every window played but one showed no number
    int largest = 0;     // largest difference within a pair

    double share() const { return ticks > 0 ? 100.0 * equal / ticks : 0.0; }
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
        return QTest::qWaitFor(
            [&] {
                for (int w = 0; w < windows_; ++w) {
                    if (form_.Players[w]->OpenState() != velarion::kOpenStateOpen) {
                        return false;
                    }
                }
                return true;
            },
            kTimeoutMs);
    }

    // Plays for the configured time, starting again from the first frame
    // whenever every window has reached the end.
    bool Run(bool together, Tally& tally) {
        tally_ = &tally;
        QElapsedTimer elapsed;
        elapsed.start();
        const qint64 length = static_cast<qint64>(seconds_) * 1000;
        while (elapsed.elapsed() < length) {
            if (!Rewind()) {
                return false;
            }
            measuring_ = true;
            if (together) {
                form_.Target = velarion::kAllWindows;
                form_.mnuControlPlayClick(form_.btnPlay);
            } else {
                for (int w = 0; w < windows_; ++w) {
                    form_.Players[w]->Play();
                }
            }
            const bool ended =
                QTest::qWaitFor([&] { return AllStopped() || elapsed.elapsed() >= length; },
                                static_cast<int>(length) + kTimeoutMs);
            measuring_ = false;
            if (!ended) {
                return false;
            }
        }
        form_.mnuControlStopClick(form_.btnStop);
        tally_ = nullptr;
        return true;
    }

private:
    int Shown(int w) const { return frameNumber(form_.Players[w]->lastFrame()); }

    bool AllStopped() const {
        for (int w = 0; w < windows_; ++w) {
            if (form_.Players[w]->PlayState() != velarion::kStopped) {
                return false;
            }
        }
        return true;
    }

    // Every window stopped on its first frame, with its seek done.
    bool Rewind() {
        form_.mnuControlStopClick(form_.btnStop);
        form_.mnuControlRewClick(form_.btnRewToTop);
        const bool shown = QTest::qWaitFor(
            [&] {
                for (int w = 0; w < windows_; ++w) {
                    if (Shown(w) != 0 || form_.Players[w]->PlayState() != velarion::kStopped) {
                        return false;
                    }
                }
                return true;
            },
            kTimeoutMs);
        QTest::qWait(300); // what remains of the seeks settles
        return shown;
    }

    void Sample() {
        if (!measuring_ || tally_ == nullptr) {
            return;
        }
        int shown[velarion::kWindowCount] = {};
        for (int w = 0; w < windows_; ++w) {
            if (form_.Players[w]->PlayState() != velarion::kPlaying) {
                return;
            }
            shown[w] = Shown(w);
        }
        for (int w = 0; w < windows_; ++w) {
            if (shown[w] < 0) {
                ++tally_->unreadable;
                return;
            }
        }
        ++tally_->ticks;
        bool equal = true;
        for (int w = 0; w + 1 < windows_; w += 2) {
            const int difference = std::abs(shown[w] - shown[w + 1]);
            tally_->largest = std::max(tally_->largest, difference);
            equal = equal && difference == 0;
        }
        if (equal) {
            ++tally_->equal;
        }
    }

    TfrmMain form_;
    const std::string clip_;
    const int seconds_;
    int windows_ = 2;
    bool measuring_ = false;
    Tally* tally_ = nullptr;
};

void Report(const char* name, const Tally& together, const Tally& reference) {
    std::printf("%-12s together %6.2f %% of %6ld ticks equal, largest difference %3d"
                "  |  reference %6.2f %% of %6ld ticks, largest %3d  (unreadable %ld / %ld)\n",
                name, together.share(), together.ticks, together.largest, reference.share(),
                reference.ticks, reference.largest, together.unreadable, reference.unreadable);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: velarion_bench_sync CLIP SECONDS [MIN_PCT]\n");
        return 2;
    }
    const std::string clip = argv[1];
    const int seconds = std::max(1, std::atoi(argv[2]));
    const double minimum = argc > 3 ? std::atof(argv[3]) : -1.0;

    SyncBench bench(clip, seconds);
    Tally results[2][2]; // [two, four windows][together, reference]
    const int windows[] = {2, 4};
    for (int k = 0; k < 2; ++k) {
        if (!bench.UseWindows(windows[k]) || !bench.Run(true, results[k][0]) ||
            !bench.Run(false, results[k][1])) {
            std::fprintf(stderr, "sync: %d windows did not open or play %s\n", windows[k],
                         clip.c_str());
            return 2;
        }
        Report(k == 0 ? "two windows" : "four windows", results[k][0], results[k][1]);
    }
    const double together = results[1][0].share();
    const double reference = results[1][1].share();
    const bool belowBar = minimum >= 0 && together < minimum;
    if (belowBar) {
        std::fprintf(stderr, "sync: %.2f %% is below the bar of %.2f %%\n", together, minimum);
    }
    std::printf("sync: %.2f %%, reference %.2f %%, ratio %.2f\n", together, reference,
                reference > 0 ? together / reference : 0.0);
    return belowBar ? 1 : 0;
}
