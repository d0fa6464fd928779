// Frame steps paced like a held Page Up or Page Down (30 a second): the
// latency from each step to its frame painted, 250 steps in a row each way,
// at two render sizes; the reference is a bare libmpv handle doing the same
// steps as exact seeks. Also the peak of the pictures kept and of the
// process's memory.
//
// With a 4K clip, also the first step right after a pause at 4K (no time to
// look: the cache fills as the key comes), 12 each way at two render sizes.
//
// velarion_bench_step CLIP FRAMES RATE [CLIP_4K]

#include "Latency.h"
#include "MpvEngine.h"
#include "PictureCache.h"
#include "TMediaPlayer2.h"

#include <QApplication>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using velarion::MpvEngine;
using velarion::TMediaPlayer2;
using velarion::bench::BareReference;
using velarion::bench::exactSeek;
using velarion::bench::measureWidget;
using velarion::bench::nowMs;
using velarion::bench::percentile;

constexpr int kSteps = 250;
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

constexpr int kFirstSteps = 12;
constexpr int kPausedState = 1; // TMediaPlayer2::PlayState()

// The first step after each of kFirstSteps pauses, at the given size: a
// second of play from a frame of its own each time, then the key once the
// paused picture is up.
bool firstStepsAfterPause(const std::string& clip, QSize size, int step, int frames,
                          std::mt19937& random, std::vector<double>& latencies) {
    QWidget window;
    window.resize(size);
    auto* player = new TMediaPlayer2(&window);
    player->setAutoStart(false);
    player->setGeometry(QRect(QPoint(0, 0), size));
    window.show();
    if (measureWidget(*player, 0, [&] { player->setFileName(clip); }) < 0) {
        std::fprintf(stderr, "%s did not open\n", clip.c_str());
        return false;
    }
    std::uniform_int_distribution<int> anyStart(1, frames - 60);
    for (int i = 0; i < kFirstSteps; ++i) {
        const int start = anyStart(random);
        measureWidget(*player, start, [&] { player->setCurrentPosition(start); });
        QTest::qWait(300);
        player->Play();
        QTest::qWait(1000);
        player->Pause();
        const bool paused = QTest::qWaitFor(
            [&] {
                return player->PlayState() == kPausedState &&
                       player->PaintedFrame() == player->PositionFrame();
            },
            velarion::bench::kLatencyTimeoutMs);
        if (!paused) {
            std::fprintf(stderr, "the pause never showed its frame\n");
            return false;
        }
        const int to = static_cast<int>(player->PositionFrame()) + step;
        const double ms = measureWidget(*player, to, [&] { player->setCurrentPosition(to); });
        if (ms < 0) {
            std::fprintf(stderr, "step to %d never showed\n", to);
            return false;
        }
        latencies.push_back(ms);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setenv("VELARION_HWDEC", "no", 1);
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
        auto* player = new TMediaPlayer2(&window);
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
                    const double ms = measureWidget(*player, to, [&] {
                        player->setCurrentPosition(player->CurrentPosition() + step);
                    });
                    if (ms < 0) {
                        std::fprintf(stderr, "step to %d never showed\n", to);
                        return 1;
                    }
                    c.player.push_back(ms);
                    c.cacheMiB = std::max(c.cacheMiB, cache.bytes() / 1048576.0);
                }
                bare.measure(start, exactSeek(start, rate));
                for (int i = 1; i <= kSteps; ++i) {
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
    for (const Case& c : cases) {
        const double p50 = percentile(c.player, 0.5), p95 = percentile(c.player, 0.95);
        const double r50 = percentile(c.reference, 0.5), r95 = percentile(c.reference, 0.95);
        char name[64];
        std::snprintf(name, sizeof name, "%dx%d step %s", c.size.width(), c.size.height(),
                      c.step < 0 ? "back" : "forward");
        std::printf("%-22s %10.1f %10.1f %10.1f %10.1f %10.3f %9.0f MiB   (%zu steps)\n", name, p50,
                    p95, r50, r95, p95 / r50, c.cacheMiB, c.player.size());
        if (p95 / r50 > worstRatio) {
            worstRatio = p95 / r50;
            worstP95 = p95;
            worstReference = r50;
        }
    }
    if (argc > 4) {
        for (QSize size : {QSize(960, 540), QSize(1920, 1080)})
            for (int step : {-1, +1}) {
                std::vector<double> latencies;
                if (!firstStepsAfterPause(argv[4], size, step, frames, random, latencies))
                    return 1;
                std::printf("4K %dx%d first step %s after a pause: p50 %.1f ms, p95 %.1f ms, "
                            "most %.1f ms\n",
                            size.width(), size.height(), step < 0 ? "back" : "forward",
                            percentile(latencies, 0.5), percentile(latencies, 0.95),
                            percentile(latencies, 1.0));
                std::fflush(stdout);
            }
    }
    std::printf("peak memory of the process %.0f MiB\n", peakMemoryMiB());
    std::printf("step: %.1f ms, reference %.1f ms, ratio %.3f\n", worstP95, worstReference,
                worstRatio);
    return 0;
}
