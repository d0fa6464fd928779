// Latency from a command to a frame's pixels, for the player control and for
// a bare libmpv handle with the same options and render API.
#pragma once

#include "BareMpv.h"

#include <QSize>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velarion {
class TMediaPlayer2;
}

namespace velarion::bench {

constexpr int kLatencyTimeoutMs = 30000;

// Milliseconds on a steady clock shared by every measurement.
double nowMs();

// The reference: libmpv alone, noting when the wanted frame number was rendered.
class BareReference {
public:
    explicit BareReference(QSize size);

    // Runs the command and lets it settle, unmeasured.
    void run(const std::vector<std::string>& command) { measure(-1, command, 100); }
    // Runs the command and returns the ms until the wanted frame was rendered (-1: never).
    double measure(int wanted, const std::vector<std::string>& command,
                   int timeoutMs = kLatencyTimeoutMs);
    // The number of the frame rendered last (-1: none yet).
    int lastShown();

private:
    std::mutex mutex_;
    std::condition_variable hit_;
    int wanted_ = -1;
    double hitMs_ = -1;
    int lastShown_ = -1;
    BareMpv bare_; // last: its render thread ends before the rest goes
};

// Runs the command and returns the ms until the player painted the wanted frame (-1: never).
double measureWidget(TMediaPlayer2& player, int wanted, const std::function<void()>& command);
// Runs the command and returns the ms until a paint of painter found done()
// holding (-1: never).
double measurePaint(TMediaPlayer2& painter, const std::function<bool()>& done,
                    const std::function<void()>& command);

double percentile(std::vector<double> values, double p);

// libmpv's absolute exact seek to a frame.
std::vector<std::string> exactSeek(int frame, double rate);

} // namespace velarion::bench
