// Four clips playing at once: the main window in four-window mode, or the
// reference, four bare libmpv handles rendering in software at the same
// sizes. Prints the CPU time per second of playback, the peak memory and the
// frames dropped, read from the frame numbers in the pictures: a gap in the
// sequence of the frames painted (rendered, for the reference) is a drop.
//
// usage: velarion_bench_four four|reference SECONDS ZOOM WIDTHxHEIGHT CLIP1 .. CLIP4
// (the clips' size, which the zoom scales to the windows' size)

#include "BareMpv.h"
#include "FrameNumber.h"
#include "MainUnit.h"

#include <mpv/client.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using velarion::test::frameNumber;

constexpr int kClips = 4;
constexpr int kStartTimeoutMs = 30000;
// Measured from once every window has shown this many frames: a start
// reported is not yet a picture moving (the sound server holds up a
// process's first sound), and the two modes see their starts differently.
constexpr int kWarmUpFrames = 30;

// Frames seen in one window, in the order shown.
class FrameCount {
public:
    void seen(int frame) {
        if (frame < 0) {
            ++unreadable_;
            return;
        }
        if (last_ >= 0 && frame > last_ + 1) {
            dropped_ += frame - last_ - 1;
        }
        if (frame != last_) {
            ++shown_;
        }
        last_ = frame;
    }
    void reset() { shown_ = dropped_ = unreadable_ = 0; }
    int shown() const { return shown_; }
    int dropped() const { return dropped_; }
    int unreadable() const { return unreadable_; }

private:
    int last_ = -1;
    int shown_ = 0;
    int dropped_ = 0;
    int unreadable_ = 0;
};

struct Usage {
    double cpuSeconds;
    long peakKiB;
};

Usage usageNow() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_maxrss};
}

void report(const char* name, double cpuSeconds, double wallSeconds, long peakKiB,
            const std::array<FrameCount, kClips>& counts) {
    int shown = 0;
    int dropped = 0;
    int unreadable = 0;
    for (const FrameCount& c : counts) {
        shown += c.shown();
        dropped += c.dropped();
        unreadable += c.unreadable();
    }
    std::printf("%s: cpu %.1f %% over %.1f s, peak %.0f MiB, frames shown %d, dropped %d, "
                "unreadable %d (per window:",
                name, 100 * cpuSeconds / wallSeconds, wallSeconds, peakKiB / 1024.0, shown, dropped,
                unreadable);
    for (const FrameCount& c : counts) {
        std::printf(" %d/%d", c.shown(), c.dropped());
    }
    std::printf(")\n");
}

// Runs the event loop until ready() holds; false after the timeout.
template <typename Ready> bool waitFor(Ready ready) {
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > kStartTimeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

int runFour(int seconds, int zoom, QSize windows, const std::vector<std::string>& clips) {
    using namespace velarion;
    std::array<FrameCount, kClips> counts; // outlives the players that report to it
    TfrmMain form;
    form.show();
    form.btn4Window->click();
    form.cseZoom->setValue(zoom);
    for (int w = 0; w < kClips; ++w) {
        form.LoadFileToList(w, clips[static_cast<size_t>(w)]);
        form.ListPos[w] = 1;
        form.Players[w]->setFileName(form.Playlists[w][0]);
    }
    if (!waitFor([&] {
            for (int w = 0; w < kClips; ++w) {
                if (form.Players[w]->OpenState() != kOpenStateOpen) {
                    return false;
                }
            }
            return true;
        })) {
        std::fprintf(stderr, "four: the clips did not open\n");
        return 1;
    }
    for (int w = 0; w < kClips; ++w) {
        TMediaPlayer2* player = form.Players[w];
        QObject::connect(player, &TMediaPlayer2::framePainted, [&counts, w, player] {
            counts[w].seen(frameNumber(player->lastFrame()));
        });
    }
    form.mnuControlPlayClick(&form);
    if (!waitFor([&] {
            for (int w = 0; w < kClips; ++w) {
                if (form.Players[w]->PlayState() != Playback::Playing) {
                    return false;
                }
            }
            return true;
        })) {
        std::fprintf(stderr, "four: the clips did not start\n");
        return 1;
    }
    const QSize size = form.Players[0]->size();
    std::printf("four: windows of %dx%d, main window %dx%d\n", size.width(), size.height(),
                form.width(), form.height());
    if (size != windows) {
        std::fprintf(stderr, "four: the windows are not the reference's %dx%d\n", windows.width(),
                     windows.height());
        return 1;
    }
    if (!waitFor([&] {
            return std::all_of(counts.begin(), counts.end(),
                               [](const FrameCount& c) { return c.shown() >= kWarmUpFrames; });
        })) {
        std::fprintf(stderr, "four: the pictures did not move\n");
        return 1;
    }
    for (FrameCount& c : counts) {
        c.reset();
    }
    QElapsedTimer wall;
    const Usage start = usageNow();
    wall.start();
    QTest::qWait(seconds * 1000);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const Usage end = usageNow();
    report("four", end.cpuSeconds - start.cpuSeconds, wallSeconds, end.peakKiB, counts);
    return 0;
}

// One bare libmpv handle on its clip, counting the frames it renders.
class BarePlayer {
public:
    BarePlayer(const std::string& clip, QSize size)
        : bare_(size, [this](int frame) {
              std::lock_guard lock(mutex_);
              count_.seen(frame);
          }) {
        const char* load[] = {"loadfile", clip.c_str(), nullptr};
        mpv_command(bare_.handle(), load);
    }

    void drainEvents() { bare_.drainEvents(); }
    void play() { mpv_set_property_string(bare_.handle(), "pause", "no"); }
    bool playing() {
        int paused = 1;
        double position = 0;
        mpv_get_property(bare_.handle(), "pause", MPV_FORMAT_FLAG, &paused);
        mpv_get_property(bare_.handle(), "time-pos", MPV_FORMAT_DOUBLE, &position);
        return paused == 0 && position > 0;
    }
    FrameCount takeCount() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    void resetCount() {
        std::lock_guard lock(mutex_);
        count_.reset();
    }

private:
    std::mutex mutex_;
    FrameCount count_;
    velarion::bench::BareMpv bare_; // last: its render thread ends before the count goes
};

int runReference(int seconds, QSize size, const std::vector<std::string>& clips) {
    std::vector<std::unique_ptr<BarePlayer>> players;
    for (const std::string& clip : clips) {
        players.push_back(std::make_unique<BarePlayer>(clip, size));
    }
    QTest::qWait(1000); // opened and on their first frames
    for (auto& player : players) {
        player->drainEvents();
        player->play();
    }
    if (!waitFor([&] {
            for (auto& player : players) {
                player->drainEvents();
                if (!player->playing()) {
                    return false;
                }
            }
            return true;
        })) {
        std::fprintf(stderr, "reference: the clips did not start\n");
        return 1;
    }
    std::printf("reference: renders of %dx%d\n", size.width(), size.height());
    if (!waitFor([&] {
            for (auto& player : players) {
                player->drainEvents();
                if (player->takeCount().shown() < kWarmUpFrames) {
                    return false;
                }
            }
            return true;
        })) {
        std::fprintf(stderr, "reference: the pictures did not move\n");
        return 1;
    }
    for (auto& player : players) {
        player->resetCount();
    }
    QElapsedTimer wall;
    const Usage start = usageNow();
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        for (auto& player : players) {
            player->drainEvents();
        }
        QTest::qWait(10);
    }
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const Usage end = usageNow();
    std::array<FrameCount, kClips> counts;
    for (int w = 0; w < kClips; ++w) {
        counts[w] = players[static_cast<size_t>(w)]->takeCount();
    }
    report("reference", end.cpuSeconds - start.cpuSeconds, wallSeconds, end.peakKiB, counts);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("VELARION_HWDEC", "no", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    int width = 0;
    int height = 0;
    if (argc != 5 + kClips || std::sscanf(argv[4], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: velarion_bench_four four|reference SECONDS ZOOM WIDTHxHEIGHT "
                             "CLIP1 .. CLIP4\n");
        return 2;
    }
    const std::string mode = argv[1];
    const int seconds = std::atoi(argv[2]);
    const int zoom = std::atoi(argv[3]);
    const QSize windows(width * zoom / 100, height * zoom / 100);
    const std::vector<std::string> clips(argv + 5, argv + argc);
    if (mode == "four") {
        return runFour(seconds, zoom, windows, clips);
    }
    if (mode == "reference") {
        return runReference(seconds, windows, clips);
    }
    std::fprintf(stderr, "velarion_bench_four: no mode '%s'\n", mode.c_str());
    return 2;
}
