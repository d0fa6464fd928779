// The time from opening a file to its complete frame index, against ffprobe
// listing the same packets' times, interleaved run by run; and the memory the
// index holds.
//
// velarion_bench_index CLIP

#include "FrameIndex.h"
#include "WallTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using velarion::bench::median;
using velarion::bench::seconds;

constexpr int kRuns = 5;

// The worst case for the index's size: an hour at 60 fps whose every
// interval differs (a phone's clock on a 90 kHz time base).
std::size_t jitteredHourBytes() {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::int64_t> jitter(-300, 300);
    std::vector<std::int64_t> pts;
    for (std::int64_t k = 0; k < 216000; ++k)
        pts.push_back(k * 1500 + jitter(random));
    return velarion::FrameIndex::fromTimestamps(std::move(pts), 1.0 / 90000, 0).memoryBytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velarion_bench_index CLIP\n");
        return 2;
    }
    const std::string clip = argv[1];
    const std::string reference = "ffprobe -v error -select_streams v -show_entries "
                                  "packet=pts_time -of csv '" +
                                  clip + "' >/dev/null";
    // Both read the file from the page cache.
    if (std::system(("cat '" + clip + "' >/dev/null").c_str()) != 0)
        return 1;

    velarion::FrameIndex index;
    std::vector<double> indexTimes;
    std::vector<double> referenceTimes;
    for (int run = 0; run < kRuns; ++run) {
        const double ours = seconds([&] {
            const std::atomic<bool> cancelled{false};
            index = velarion::buildFrameIndex(clip, cancelled);
            return index.usable();
        });
        const double theirs = seconds([&] { return std::system(reference.c_str()) == 0; });
        if (ours < 0 || theirs < 0) {
            std::fprintf(stderr, "%s\n",
                         ours < 0 ? index.problem().c_str() : "the reference failed");
            return 1;
        }
        indexTimes.push_back(ours);
        referenceTimes.push_back(theirs);
    }
    const double ours = median(indexTimes);
    const double theirs = median(referenceTimes);
    std::printf("%lld frames, %.3f s, %s, %.6f fps\n", static_cast<long long>(index.frameCount()),
                index.timeOf(index.frameCount() - 1) - index.timeOf(0),
                index.constantRate() ? "constant rate" : "variable rate", index.averageRate());
    std::printf("index memory: %zu bytes for this hour; %zu bytes for an hour at 60 fps whose "
                "every interval differs\n",
                index.memoryBytes(), jitteredHourBytes());
    std::printf("index: %.3f s, reference %.3f s, ratio %.2f\n", ours, theirs, ours / theirs);
    return 0;
}
