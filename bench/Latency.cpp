/*
 * Times a command up to the moment its frame appears, on one clock for both subjects. For bare
 * libmpv, the render thread records the hit while the caller waits and drains events; for the
 * widget, an event loop runs until a paint satisfies a condition. Both give -1 on timeout.
 */
#include "Latency.h"

#include "FrameNumber.h"
#include "TMediaPlayer2.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace velarion::bench {

double nowMs() {
    // The first call fixes the origin, so readings from different threads can be subtracted.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

BareReference::BareReference(QSize size)
    : bare_(size, [this](int shown) {
          // Read before locking, so waiting for the mutex adds nothing to the latency.
          const double at = nowMs();
          std::lock_guard lock(mutex_);
          lastShown_ = shown;
          if (shown == wanted_ && hitMs_ < 0) {
              hitMs_ = at;
              hit_.notify_all();
          }
      }) {}

double BareReference::measure(int wanted, const std::vector<std::string>& command, int timeoutMs) {
    {
        // Armed before the command is sent, so a quick hit is not missed or wiped.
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Wakes at least about every 2 ms to drain events, unlocked so that the render thread can
    // record a hit. The polling does not coarsen the result, since hitMs_ is stamped there.
    while (hitMs_ < 0 && std::chrono::steady_clock::now() < deadline) {
        lock.unlock();
        bare_.drainEvents();
        lock.lock();
        hit_.wait_for(lock, std::chrono::milliseconds(2));
    }
    return hitMs_ < 0 ? -1 : hitMs_ - start;
}

int BareReference::lastShown() {
    std::lock_guard lock(mutex_);
    return lastShown_;
}

double measureWidget(TMediaPlayer2& player, int wanted, const std::function<void()>& command) {
    return measurePaint(
        player, [&] { return velarion::test::frameNumber(player.lastFrame()) == wanted; }, command);
}

double measurePaint(TMediaPlayer2& painter, const std::function<bool()>& done,
                    const std::function<void()>& command) {
    QEventLoop loop;
    double hit = -1;
    // The lambda refers to locals of this call, hence the disconnect before returning.
    auto connection = QObject::connect(&painter, &TMediaPlayer2::framePainted, [&] {
        if (hit < 0 && done()) {
            hit = nowMs();
            loop.quit();
        }
    });
    QTimer::singleShot(kLatencyTimeoutMs, &loop, &QEventLoop::quit);
    const double start = nowMs();
    command();
    // A paint during command() may already have hit; its quit() came before exec() and would not
    // end a loop started now.
    if (hit < 0)
        loop.exec();
    QObject::disconnect(connection);
    return hit < 0 ? -1 : hit - start;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // Picks the nearest rank without interpolating: for 300 values and p = 0.95, 284.55 is cut to
    // index 284. values must not be empty.
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

std::vector<std::string> exactSeek(int frame, double rate) {
    char text[32];
    // Frame 30 at 25 fps becomes "1.200000"; the decimal point depends on LC_NUMERIC being C.
    std::snprintf(text, sizeof text, "%.6f", frame / rate);
    return {"seek", text, "absolute+exact"};
}

} // namespace velarion::bench
