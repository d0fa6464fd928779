// Latency from a command to the target frame's pixels, for the player
// control and, interleaved sample by sample, for a bare libmpv handle with the
// same options and the same software render API (the engine's own limit).
//
// velarion_bench_seek CLIP FRAMES RATE

#include "BareMpv.h"
#include "FrameNumber.h"
#include "TMediaPlayer2.h"

#include <mpv/client.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using velarion::TMediaPlayer2;
using velarion::test::frameNumber;

constexpr QSize kSize(960, 540);
constexpr int kTimeoutMs = 30000;
constexpr int kSettleMs = 100;

QElapsedTimer clockTimer;

double nowMs() {
    return clockTimer.nsecsElapsed() / 1e6;
}

// The reference: libmpv alone, noting when the wanted frame number was
// rendered.
class BareReference {
public:
    BareReference()
        : bare_(kSize, [this](int shown) {
              const double at = nowMs();
              std::lock_guard lock(mutex_);
              if (shown == wanted_ && hitMs_ < 0) {
                  hitMs_ = at;
                  hit_.notify_all();
              }
          }) {}

    // Runs the command and lets it settle, unmeasured.
    void run(const std::vector<std::string>& command) { measure(-1, command, 100); }

    // Runs the command and returns the ms until the wanted frame was rendered.
    double measure(int wanted, const std::vector<std::string>& command,
                   int timeoutMs = kTimeoutMs) {
        {
            std::lock_guard lock(mutex_);
            wanted_ = wanted;
            hitMs_ = -1;
        }
        const double start = nowMs();
        std::vector<const char*> argv;
        for (const auto& arg : command)
            argv.push_back(arg.c_str());
        argv.push_back(nullptr);
        mpv_command_async(bare_.handle(), 0, argv.data());
        std::unique_lock lock(mutex_);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (hitMs_ < 0 && std::chrono::steady_clock::now() < deadline) {
            lock.unlock();
            bare_.drainEvents();
            lock.lock();
            hit_.wait_for(lock, std::chrono::milliseconds(2));
        }
        return hitMs_ < 0 ? -1 : hitMs_ - start;
    }

private:
    std::mutex mutex_;
    std::condition_variable hit_;
    int wanted_ = -1;
    double hitMs_ = -1;
    velarion::bench::BareMpv bare_; // last: its render thread ends before the rest goes
};

// Runs the command and returns the ms until the player painted the wanted frame.
double measureWidget(TMediaPlayer2& player, int wanted, const std::function<void()>& command) {
    QEventLoop loop;
    double hit = -1;
    auto connection = QObject::connect(&player, &TMediaPlayer2::framePainted, [&] {
        if (hit < 0 && frameNumber(player.lastFrame()) == wanted) {
            hit = nowMs();
            loop.quit();
        }
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    const double start = nowMs();
    command();
    if (hit < 0)
        loop.exec();
    QObject::disconnect(connection);
    return hit < 0 ? -1 : hit - start;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

std::string secondsText(int frame, double rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", frame / rate);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    setenv("VELARION_HWDEC", "no", 1);
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: velarion_bench_seek CLIP FRAMES RATE\n");
        return 2;
    }
    const std::string clip = argv[1];
    const int frames = std::atoi(argv[2]);
    const double rate = std::atof(argv[3]);
    clockTimer.start();

    QWidget window;
    window.resize(kSize);
    auto* player = new TMediaPlayer2(&window);
    player->setAutoStart(false);
    player->setGeometry(QRect(QPoint(0, 0), kSize));
    window.show();
    BareReference bare;

    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> samples;
    const char* order[] = {"open", "seek", "step forward", "step back"};
    bool failed = false;
    // Both are measured on the same target, in turns first, so that neither
    // gains from going second. The second waits until the first has finished
    // what its command set going after the frame (decoding ahead, reading the
    // file's facts): measured at once, it paid ~5 ms for the other's work.
    auto record = [&](const char* op, int turn, const std::function<double()>& measurePlayer,
                      const std::function<double()>& measureReference) {
        double widget = -1;
        double reference = -1;
        if (turn % 2) {
            reference = measureReference();
            QTest::qWait(kSettleMs);
            widget = measurePlayer();
        } else {
            widget = measurePlayer();
            QTest::qWait(kSettleMs);
            reference = measureReference();
        }
        if (widget < 0 || reference < 0) {
            std::fprintf(stderr,
                         "%s: the target frame never showed (player %.0f, reference %.0f)\n", op,
                         widget, reference);
            failed = true;
            return;
        }
        samples[op].first.push_back(widget);
        samples[op].second.push_back(reference);
    };
    auto bareSeek = [&](int frame) {
        return std::vector<std::string>{"seek", secondsText(frame, rate), "absolute+exact"};
    };
    // Puts both on a frame without measuring.
    auto place = [&](int frame) {
        measureWidget(*player, frame, [&] { player->setCurrentPosition(frame); });
        bare.measure(frame, bareSeek(frame));
    };

    for (int i = 0; i < 40 && !failed; ++i) {
        player->setFileName("");
        QTest::qWait(100);
        bare.run({"stop"});
        record(
            "open", i,
            [&] { return measureWidget(*player, 0, [&] { player->setFileName(clip); }); },
            [&] {
                return bare.measure(0, {"loadfile", clip, "replace"});
            });
    }

    std::mt19937 random(20000508);
    std::uniform_int_distribution<int> anyFrame(1, frames - 2);
    for (int i = 0; i < 100 && !failed; ++i) {
        const int target = anyFrame(random);
        record(
            "seek", i,
            [&] {
                return measureWidget(*player, target, [&] { player->setCurrentPosition(target); });
            },
            [&] { return bare.measure(target, bareSeek(target)); });
    }
    for (int step : {+1, -1}) {
        const char* op = step > 0 ? "step forward" : "step back";
        for (int i = 0; i < 60 && !failed; ++i) {
            const int from = anyFrame(random);
            place(from);
            const int to = from + step;
            record(
                op, i,
                [&] {
                    return measureWidget(*player, to, [&] {
                        player->setCurrentPosition(player->CurrentPosition() + step);
                    });
                },
                [&] { return bare.measure(to, bareSeek(to)); });
        }
    }
    if (failed)
        return 1;

    std::printf("%-13s %10s %10s %10s %10s %8s %8s\n", "ms", "player p50", "ref p50", "player p95",
                "ref p95", "x p50", "x p95");
    double largest = 0;
    for (const char* op : order) {
        const auto& [widget, reference] = samples[op];
        const double w50 = percentile(widget, 0.5), r50 = percentile(reference, 0.5);
        const double w95 = percentile(widget, 0.95), r95 = percentile(reference, 0.95);
        largest = std::max({largest, w50 / r50, w95 / r95});
        std::printf("%-13s %10.1f %10.1f %10.1f %10.1f %8.2f %8.2f   (%zu samples)\n", op, w50, r50,
                    w95, r95, w50 / r50, w95 / r95, widget.size());
    }
    std::printf("seek: %.2f x, reference 1.00 x, ratio %.2f\n", largest, largest);
    return 0;
}
