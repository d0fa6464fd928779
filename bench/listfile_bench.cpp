// Reads a list file of existing media files into a playlist and reports the
// time taken and the peak memory of the process.
//   velarion_bench_listfile prepare DIR COUNT   creates DIR/m<i>.mp4 and DIR/list-<n>.m3u
//   velarion_bench_listfile load DIR COUNT      loads DIR/list-COUNT.m3u once
//   velarion_bench_listfile load-nested DIR 0   loads seven levels of lists, each
//                                               naming the next ten times (10^6 entries)
#include "Playlist.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using velarion::PlaylistHost;

// Stands in for the player side, so a load is timed without any playback work. Errors are printed
// and counted, and Load() fails the run if there was one.
class QuietHost : public PlaylistHost {
public:
    bool HasPlayer(int) const override { return true; }
    velarion::Playback PlayState(int) const override { return velarion::Playback::Stopped; }
    void SetFileName(int, const std::string&) override {}
    void Play(int) override {}
    void Pause(int) override {}
    void Stop(int) override {}
    void ShowError(const char* message) override {
        std::fprintf(stderr, "unexpected error: %s\n", message);
        ++errors;
    }
    void WindowRedraw() override {}
    void DetachSeekBarChange() override {}
    void AttachSeekBarChange() override {}
    int errors = 0;
};

// These two belong together: six levels naming the next ten times reach the last level 10^6 times,
// and that level adds one entry each time. Changing the levels changes the expected entries.
constexpr int kNestedLevels = 7;
constexpr long kNestedEntries = 1000000;

std::string MediaName(const std::string& dir, long i) {
    return dir + "/m" + std::to_string(i) + ".mp4";
}

std::string ListName(const std::string& dir, long count) {
    return dir + "/list-" + std::to_string(count) + ".m3u";
}

int Prepare(const std::string& dir, long count) {
    for (long i = 0; i < count; ++i) {
        // The files get no content, and without O_TRUNC one that already exists keeps its own.
        const int fd = ::open(MediaName(dir, i).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0 || ::close(fd) != 0) {
            std::perror("create media file");
            return 1;
        }
    }
    // Writes one list per power of ten up to count: 1000 gives list-10, list-100 and list-1000. A
    // later load must name one of these sizes, and a count below 10 produces no flat list.
    for (long n = 10; n <= count; n *= 10) {
        std::ofstream list(ListName(dir, n), std::ios::binary | std::ios::trunc);
        for (long i = 0; i < n; ++i) {
            list << MediaName(dir, i) << '\n';
        }
        if (!list) {
            std::perror("write list file");
            return 1;
        }
    }
    return 0;
}

// Seven levels of lists, each naming the next ten times, the last one
// medium: 10^6 entries from 1,111,111 list opens.
std::string NestedName(const std::string& dir, int level) {
    return dir + "/nested-" + std::to_string(level) + ".m3u";
}

int PrepareNested(const std::string& dir) {
    for (int level = 1; level <= kNestedLevels; ++level) {
        std::ofstream list(NestedName(dir, level), std::ios::binary | std::ios::trunc);
        // The innermost list names m0.mp4, which Prepare() creates when count is at least 1.
        if (level == kNestedLevels) {
            list << MediaName(dir, 0) << '\n';
        }
        // The level test keeps this loop empty for the last list, which has no next level to name.
        for (int i = 0; level < kNestedLevels && i < 10; ++i) {
            list << NestedName(dir, level + 1) << '\n';
        }
        if (!list) {
            std::perror("write list file");
            return 1;
        }
    }
    return 0;
}

// Loads the list into window 0 of a fresh state and prints one line of results only if the load
// was complete.
int Load(long count, const std::string& list) {
    velarion::MainWindowState state;
    state.Extensions = {".avi", ".mp4", ".mkv", ".m3u", ".lst"};
    QuietHost host;
    velarion::PlaylistOps ops(state, host);
    // Only the load lies between the two clock readings; building the state and host is left out.
    const auto start = std::chrono::steady_clock::now();
    ops.LoadListToList(0, list);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // A short or overlong playlist, or any reported error, voids the run, so no time is printed
    // for it.
    if (state.ListCount(0) != count || host.errors != 0) {
        std::fprintf(stderr, "loaded %d of %ld entries\n", state.ListCount(0), count);
        return 1;
    }
    // ru_maxrss is the high-water mark of the whole process and never falls, so a second load in
    // the same process could not be measured apart. Linux gives it in KiB.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // The columns are entries, milliseconds and peak KiB.
    std::printf("%ld %.1f %ld\n", count, std::chrono::duration<double, std::milli>(elapsed).count(),
                usage.ru_maxrss);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s prepare|load|load-nested DIR COUNT\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    // Text without leading digits gives 0. The nested mode ignores the value but still needs the
    // argument.
    const long count = std::strtol(argv[3], nullptr, 10);
    if (mode == "prepare") {
        // The nested lists are written only after the flat ones succeeded; either failure makes
        // the exit status 1.
        return Prepare(argv[2], count) != 0 || PrepareNested(argv[2]) != 0;
    }
    if (mode == "load") {
        return Load(count, ListName(argv[2], count));
    }
    if (mode == "load-nested") {
        // Starts at the outermost list, from which the other levels are reached.
        return Load(kNestedEntries, NestedName(argv[2], 1));
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
