// The time until a pair's measurement is complete, against FFmpeg's command
// running the same psnr and ssim filters on the same threads, interleaved
// run by run.
//
// velarion_bench_metrics LEFT RIGHT

#include "LavfiPairMeter.h"
#include "WallTime.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using velarion::bench::median;
using velarion::bench::seconds;

constexpr int kRuns = 3;

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: velarion_bench_metrics LEFT RIGHT\n");
        return 2;
    }
    // Both sides' filters print their summaries at the info level.
    av_log_set_level(AV_LOG_ERROR);
    const std::string left = argv[1];
    const std::string right = argv[2];
    // The meter's own choice: all cores but one, the decoders sharing them.
    const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
    const int decoderThreads = (threads + 1) / 2;
    const std::string stats = "/tmp/velarion-bench-metrics-" + std::to_string(::getpid());
    const std::string reference =
        "ffmpeg -nostdin -v error -threads " + std::to_string(decoderThreads) + " -i '" + left +
        "' -threads " + std::to_string(decoderThreads) + " -i '" + right + "' -filter_threads " +
        std::to_string(threads) + " -lavfi '[0:v][1:v]psnr=stats_file=" + stats +
        ".psnr;[0:v][1:v]ssim=stats_file=" + stats + ".ssim' -f null -";
    // Both read the files from the page cache.
    if (std::system(("cat '" + left + "' '" + right + "' >/dev/null").c_str()) != 0)
        return 1;

    velarion::LavfiPairMeter meter;
    velarion::PairMeasurement result;
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(seconds([&] {
            const std::atomic<bool> cancelled{false};
            result = meter.measure({left, right, 0, 0, threads}, cancelled, {});
            return result.end == velarion::MeasureEnd::Complete;
        }));
        theirs.push_back(seconds([&] { return std::system(reference.c_str()) == 0; }));
        if (ours.back() < 0 || theirs.back() < 0) {
            std::fprintf(stderr, "%s\n",
                         ours.back() < 0 ? result.problem.c_str() : "the reference failed");
            return 1;
        }
    }
    std::remove((stats + ".psnr").c_str());
    std::remove((stats + ".ssim").c_str());
    std::printf("%zu frames on %d threads (decoders %d each)\n", result.frames.size(), threads,
                decoderThreads);
    const double ourTime = median(ours);
    const double theirTime = median(theirs);
    std::printf("metrics: %.2f s, reference %.2f s, ratio %.2f\n", ourTime, theirTime,
                ourTime / theirTime);
    return 0;
}
