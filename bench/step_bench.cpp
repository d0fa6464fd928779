// Frame steps paced like a held Page Up or Page Down (30 a second): the
// latency from each step to its frame painted, 250 steps in a row each way,
// at two render sizes; the reference is a bare libmpv handle doing the first
// 30 of the same steps as exact seeks. Also the peak of the pictures kept
// and of the process's memory.
//
// With a 4K clip, also the first step right after a pause at 4K (no time to
// look), 6 each way at two render sizes and in the split and difference
// views of a pair; the reference is a bare libmpv handle doing that step as
// an exact seek, 4 times. The closing line is the worst p95 of every case.
//
// velarion_bench_step CLIP FRAMES RATE [CLIP_4K]

#include "CompareView.h"
#include "FrameNumber.h"
#include "Latency.h"
#include "MpvEngine.h"
#include "PictureCache.h"
#include "PlayerSettings.h"
#include "TMediaPlayer2.h"

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using velarion::CompareView;
using velarion::MpvEngine;
using velarion::TMediaPlayer2;
using velarion::bench::BareReference;
using velarion::bench::exactSeek;
using velarion::bench::measureWidget;
using velarion::bench::nowMs;
using velarion::bench::percentile;

constexpr int kSteps = 250;
// A bare handle's exact seek costs the same all along a run: fewer of them
// keep the run within minutes.
constexpr int kReferenceSteps = 30;
constexpr double kStepMs = 1000.0 / 30;
// A user looks at the frame before stepping: the cache fills meanwhile.
constexpr int kLookMs = 1000;

// The process's peak resident memory, MiB.
double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

void waitUntil(double ms) {
    while (nowMs() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
}

struct Case {
    QSize size;
    int step;
    std::vector<double> player;
    std::vector<double> reference;
    double cacheMiB = 0;
};

constexpr int kFirstSteps = 6;
constexpr int kReferenceFirstSteps = 4;
// Enough play to fill the frames a halt keeps.
constexpr int kPlayMs = 600;

const char* viewName(CompareView view) {
    switch (view) {
    case CompareView::Normal:
        return "";
    case CompareView::Split:
        return " split view";
    case CompareView::Difference:
        return " difference view";
    case CompareView::Flicker:
        return " flicker view";
    }
    return "";
}

// The ms until viewer paints with every player on its frame to, or -1.
double measurePaint(TMediaPlayer2& viewer, const std::vector<TMediaPlayer2*>& players,
                    const std::vector<int>& to, const std::function<void()>& command) {
    return velarion::bench::measurePaint(
        viewer,
        [&] {
            for (std::size_t i = 0; i < players.size(); ++i)
                if (velarion::test::frameNumber(players[i]->lastFrame()) != to[i])
                    return false;
            return true;
        },
        command);
}

// The first step after each of kFirstSteps pauses, at the given size: 0.6 s
// of play from a frame of its own each time, then the key once the
// paused picture is up. In a compare view, a pair of players steps, and the
// right one's paint of the view with both on their new frames counts.
bool firstStepsAfterPause(const std::string& clip, QSize size, int step, CompareView view,
                          int frames, std::mt19937& random, std::vector<double>& latencies) {
    const bool pair = view != CompareView::Normal;
    QWidget window;
    window.resize(size.width() * (pair ? 2 : 1), size.height());
    std::vector<TMediaPlayer2*> players;
    for (int i = 0; i < (pair ? 2 : 1); ++i) {
        auto* player = new TMediaPlayer2(
            std::make_unique<velarion::MpvEngine>(velarion::PlayerSettings{}), &window);
        player->setAutoStart(false);
        player->setGeometry(QRect(QPoint(i * size.width(), 0), size));
        players.push_back(player);
    }
    TMediaPlayer2& viewer = *players.back();
    if (pair)
        viewer.setComparison(players.front(), view, 1, 0.5);
    window.show();
    for (TMediaPlayer2* player : players)
        if (measureWidget(*player, 0, [&] { player->setFileName(clip); }) < 0) {
            std::fprintf(stderr, "%s did not open\n", clip.c_str());
            return false;
        }
    std::uniform_int_distribution<int> anyStart(1, frames - 60);
    for (int i = 0; i < kFirstSteps; ++i) {
        const int start = anyStart(random);
        for (TMediaPlayer2* player : players)
            measureWidget(*player, start, [&] { player->setCurrentPosition(start); });
        QTest::qWait(300);
        for (TMediaPlayer2* player : players)
            player->Play();
        QTest::qWait(kPlayMs);
        for (TMediaPlayer2* player : players)
            player->Pause();
        const bool paused = QTest::qWaitFor(
            [&] {
                return std::all_of(players.begin(), players.end(), [](TMediaPlayer2* p) {
                    return p->PlayState() == velarion::Playback::Paused &&
                           p->PaintedFrame() == p->PositionFrame();
                });
            },
            velarion::bench::kLatencyTimeoutMs);
        if (!paused) {
            std::fprintf(stderr, "the pause never showed its frame\n");
            return false;
        }
        std::vector<int> to;
        for (TMediaPlayer2* player : players)
            to.push_back(static_cast<int>(player->PositionFrame()) + step);
        const double ms = measurePaint(viewer, players, to, [&] {
            for (std::size_t p = 0; p < players.size(); ++p)
                players[p]->Step(step);
        });
        if (ms < 0) {
            std::fprintf(stderr, "step to %d never showed\n", to.back());
            return false;
        }
        latencies.push_back(ms);
    }
    return true;
}

// The same for a bare libmpv handle: the step is an exact seek.
bool bareFirstSteps(const std::string& clip, QSize size, int step, int frames, double rate,
                    std::mt19937& random, std::vector<double>& latencies) {
    BareReference bare(size);
    bare.measure(0, {"loadfile", clip, "replace"});
    std::uniform_int_distribution<int> anyStart(1, frames - 60);
    for (int i = 0; i < kReferenceFirstSteps; ++i) {
        const int start = anyStart(random);
        bare.measure(start, exactSeek(start, rate));
        bare.run({"set", "pause", "no"});
        QTest::qWait(kPlayMs);
        bare.run({"set", "pause", "yes"});
        const int to = bare.lastShown() + step;
        const double ms = bare.measure(to, exactSeek(to, rate));
        if (ms < 0) {
            std::fprintf(stderr, "reference: frame %d never showed\n", to);
            return false;
        }
        latencies.push_back(ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: velarion_bench_step CLIP FRAMES RATE\n");
        return 2;
    }
    const std::string clip = argv[1];
    const int frames = std::atoi(argv[2]);
    const double rate = std::atof(argv[3]);
    std::mt19937 random(20001215);
    std::vector<Case> cases;

    for (QSize size : {QSize(640, 480), QSize(1920, 1080)}) {
        QWidget window;
        window.resize(size);
        auto* player = new TMediaPlayer2(
            std::make_unique<velarion::MpvEngine>(velarion::PlayerSettings{}), &window);
        player->setAutoStart(false);
        player->setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        if (measureWidget(*player, 0, [&] { player->setFileName(clip); }) < 0) {
            std::fprintf(stderr, "%s did not open\n", clip.c_str());
            return 1;
        }
        // Made with the engine's libmpv handle, at its first open.
        const auto& cache = *dynamic_cast<MpvEngine&>(player->engine()).pictureCache();
        if (player->lastFrame().size() != size) {
            std::fprintf(stderr, "rendered at %dx%d, not %dx%d (screen too small?)\n",
                         player->lastFrame().width(), player->lastFrame().height(), size.width(),
                         size.height());
            return 1;
        }
        BareReference bare(size);
        bare.measure(0, {"loadfile", clip, "replace"});

        for (int step : {-1, +1}) {
            Case c{size, step, {}, {}, 0};
            // From the far end (250 back from the last frame), then from anywhere.
            std::uniform_int_distribution<int> anyStart(
                step < 0 ? kSteps : 0, step < 0 ? frames - 1 : frames - 1 - kSteps);
            for (int start : {step < 0 ? frames - 1 : 0, anyStart(random)}) {
                measureWidget(*player, start, [&] { player->setCurrentPosition(start); });
                QTest::qWait(kLookMs);
                const double begin = nowMs();
                for (int i = 0; i < kSteps; ++i) {
                    waitUntil(begin + i * kStepMs);
                    const int to = static_cast<int>(player->CurrentPosition()) + step;
                    const double ms = measureWidget(*player, to, [&] { player->Step(step); });
                    if (ms < 0) {
                        std::fprintf(stderr, "step to %d never showed\n", to);
                        return 1;
                    }
                    c.player.push_back(ms);
                    c.cacheMiB = std::max(c.cacheMiB, cache.bytes() / 1048576.0);
                }
                bare.measure(start, exactSeek(start, rate));
                for (int i = 1; i <= kReferenceSteps; ++i) {
                    const double ms =
                        bare.measure(start + i * step, exactSeek(start + i * step, rate));
                    if (ms < 0) {
                        std::fprintf(stderr, "reference: frame %d never showed\n",
                                     start + i * step);
                        return 1;
                    }
                    c.reference.push_back(ms);
                }
            }
            cases.push_back(std::move(c));
        }
        std::printf("after %dx%d: peak memory of the process %.0f MiB\n", size.width(),
                    size.height(), peakMemoryMiB());
        std::fflush(stdout);
    }

    std::printf("%-22s %10s %10s %10s %10s %10s %12s\n", "ms", "player p50", "player p95",
                "ref p50", "ref p95", "p95/ref p50", "cache peak");
    double worstRatio = 0, worstP95 = 0, worstReference = 0;
    // The closing line's figure is the worst p95 of all; its reference is that case's.
    const auto worst = [&](const std::vector<double>& player, const std::vector<double>& ref) {
        const double p95 = percentile(player, 0.95);
        if (p95 > worstP95) {
            worstP95 = p95;
            worstReference = percentile(ref, 0.5);
            worstRatio = p95 / worstReference;
        }
    };
    for (const Case& c : cases) {
        const double p50 = percentile(c.player, 0.5), p95 = percentile(c.player, 0.95);
        const double r50 = percentile(c.reference, 0.5), r95 = percentile(c.reference, 0.95);
        char name[64];
        std::snprintf(name, sizeof name, "%dx%d step %s", c.size.width(), c.size.height(),
                      c.step < 0 ? "back" : "forward");
        std::printf("%-22s %10.1f %10.1f %10.1f %10.1f %10.3f %9.0f MiB   (%zu steps)\n", name, p50,
                    p95, r50, r95, p95 / r50, c.cacheMiB, c.player.size());
        worst(c.player, c.reference);
    }
    std::fflush(stdout);
    if (argc > 4) {
        struct FirstCase {
            QSize size;
            CompareView view;
        };
        const FirstCase firstCases[] = {
            {QSize(960, 540), CompareView::Normal},
            {QSize(1920, 1080), CompareView::Normal},
            {QSize(960, 540), CompareView::Split},
            {QSize(960, 540), CompareView::Difference},
        };
        for (int step : {-1, +1}) {
            std::vector<std::vector<double>> reference(2);
            for (int s = 0; s < 2; ++s)
                if (!bareFirstSteps(argv[4], s == 0 ? QSize(960, 540) : QSize(1920, 1080), step,
                                    frames, rate, random, reference[s]))
                    return 1;
            for (const FirstCase& c : firstCases) {
                std::vector<double> latencies;
                if (!firstStepsAfterPause(argv[4], c.size, step, c.view, frames, random, latencies))
                    return 1;
                const std::vector<double>& ref = reference[c.size.width() == 960 ? 0 : 1];
                std::printf("4K %dx%d%s first step %s after a pause: p50 %.1f ms, p95 %.1f ms, "
                            "most %.1f ms; reference p50 %.1f ms\n",
                            c.size.width(), c.size.height(), viewName(c.view),
                            step < 0 ? "back" : "forward", percentile(latencies, 0.5),
                            percentile(latencies, 0.95), percentile(latencies, 1.0),
                            percentile(ref, 0.5));
                std::fflush(stdout);
                worst(latencies, ref);
            }
        }
    }
    std::printf("peak memory of the process %.0f MiB\n", peakMemoryMiB());
    std::printf("step: %.1f ms, reference %.1f ms, ratio %.3f\n", worstP95, worstReference,
                worstRatio);
    return 0;
}
