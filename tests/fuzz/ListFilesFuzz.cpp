// The list-file reader through the playlist operations, on a small folder of
// lists that name each other. The input holds the lists' bodies separated by
// 0x01; the first body is read into window 0. Names are relative to the
// folder, which is the current directory, so any line may name any of:
//   l0.m3u ... l5.m3u, l6.lst   the bodies (a list without a body is missing)
//   m.mp4, n.avi                media files
//   dir.m3u, fifo.m3u           a folder and a FIFO with a list's name
//   gone.m3u                    missing
#include "Extensions.h"
#include "FuzzCheck.h"
#include "Playlist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace velarion;

constexpr int kLists = 7;
// Lists that name each other many times multiply: past this many calls the
// input is cut short, so that one input never runs for long.
constexpr int kHostCallBudget = 1000;

struct Budget {};

std::string ListName(int i) {
    return "l" + std::to_string(i) + (i == kLists - 1 ? ".lst" : ".m3u");
}

void WriteFile(const std::string& name, std::string_view bytes) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

void MakeFolder() {
    // Memory-backed where there is one: every input rewrites the lists.
    std::string pattern = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/velarion-fuzz-lists-XXXXXX";
    const char* folder = ::mkdtemp(pattern.data());
    FUZZ_CHECK(folder != nullptr);
    FUZZ_CHECK(::chdir(folder) == 0);
    WriteFile("m.mp4", "");
    WriteFile("n.avi", "");
    FUZZ_CHECK(::mkdir("dir.m3u", 0755) == 0);
    FUZZ_CHECK(::mkfifo("fifo.m3u", 0644) == 0);
    static const std::string kept = folder;
    std::atexit([] {
        for (int i = 0; i < kLists; ++i) {
            ::unlink((kept + "/" + ListName(i)).c_str());
        }
        for (const char* name : {"m.mp4", "n.avi", "fifo.m3u"}) {
            ::unlink((kept + "/" + name).c_str());
        }
        ::rmdir((kept + "/dir.m3u").c_str());
        ::rmdir(kept.c_str());
    });
}

class Host : public PlaylistHost {
public:
    explicit Host(const MainWindowState& state) : state_(state) {}

    bool HasPlayer(int w) const override { return w < 2; }
    Playback PlayState(int) const override {
        Spend();
        return Playback::Playing;
    }
    void SetFileName(int w, const std::string& path) override {
        Spend();
        FUZZ_CHECK(!state_.Playlists[w].empty() && path == state_.Playlists[w][0]);
    }
    void Play(int) override { Spend(); }
    void Pause(int) override { Spend(); }
    void Stop(int) override { Spend(); }
    void ShowError(const char*) override { Spend(); }
    void WindowRedraw() override {
        Spend();
        CheckCounters();
    }
    void DetachSeekBarChange() override {}
    void AttachSeekBarChange() override {}

    void CheckCounters() const { FUZZ_CHECK(state_.ListPos[0] == 1); }

private:
    void Spend() const {
        if (++calls_ > kHostCallBudget) {
            throw Budget{};
        }
    }

    const MainWindowState& state_;
    mutable int calls_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool made = (MakeFolder(), true);
    (void)made;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    int lists = 0;
    while (lists < kLists) {
        const std::size_t cut = lists + 1 < kLists ? input.find('\x01') : std::string_view::npos;
        WriteFile(ListName(lists++), input.substr(0, cut));
        if (cut == std::string_view::npos) {
            break;
        }
        input.remove_prefix(cut + 1);
    }
    for (int i = lists; i < kLists; ++i) {
        ::unlink(ListName(i).c_str());
    }

    MainWindowState state;
    state.Extensions = {".mp4", ".avi", ".m3u", ".lst"};
    Host host(state);
    PlaylistOps ops(state, host);
    try {
        ops.LoadListToList(0, ListName(0));
        host.CheckCounters();
        for (const std::string& entry : state.Playlists[0]) {
            FUZZ_CHECK(PathExists(entry) && ExtensionTest(state.Extensions, entry) == kMediaFile);
        }
    } catch (const Budget&) {
        // Cut short: the load keeps what it read, which the checks above need not see whole.
    }
    return 0;
}
