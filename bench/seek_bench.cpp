// Latency from a command to the target frame's pixels, for the player
// control and, interleaved sample by sample, for a bare libmpv handle with the
// same options and the same software render API (the engine's own limit).
//
// velarion_bench_seek CLIP FRAMES RATE

#include "Latency.h"
#include "MpvEngine.h"
#include "PlayerSettings.h"
#include "TMediaPlayer2.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using velarion::TMediaPlayer2;
using velarion::bench::BareReference;
using velarion::bench::exactSeek;
using velarion::bench::measureWidget;
using velarion::bench::percentile;

constexpr QSize kSize(960, 540);
constexpr int kSettleMs = 100;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: velarion_bench_seek CLIP FRAMES RATE\n");
        return 2;
    }
    const std::string clip = argv[1];
    const int frames = std::atoi(argv[2]);
    const double rate = std::atof(argv[3]);

    QWidget window;
    window.resize(kSize);
    auto* player = new TMediaPlayer2(
        std::make_unique<velarion::MpvEngine>(velarion::PlayerSettings{}), &window);
    player->setAutoStart(false);
    player->setGeometry(QRect(QPoint(0, 0), kSize));
    window.show();
    BareReference bare(kSize);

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
    auto bareSeek = [&](int frame) { return exactSeek(frame, rate); };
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
                op, i, [&] { return measureWidget(*player, to, [&] { player->Step(step); }); },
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
