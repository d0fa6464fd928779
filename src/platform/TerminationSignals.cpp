/*
 * Turns termination signals into an orderly exit with a time limit. The signal handler writes the
 * signal number to two pipes: one wakes the Qt event loop, which runs the callback, the other
 * wakes a watchdog thread, which ends the process if the exit outlasts the grace period. The pipes
 * and the counter are process-wide, so only one object may exist at a time.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace velarion {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};
// No signal has the number 0, so this byte cannot be mistaken for one.
constexpr char kStopWatching = 0;

// Written by the signal handler: one pipe wakes the event loop, the other the
// watchdog. Both are the process's only ones.
int loopPipe[2] = {-1, -1};
int watchdogPipe[2] = {-1, -1};
std::atomic<int> signalsSeen{0}; // lock-free: safe in a signal handler

// Runs inside the signal handler, so it may use only async-signal-safe calls such as write.
void writeByte(int fd, char byte) {
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

bool readByte(int fd, char& byte) {
    ssize_t n;
    while ((n = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

extern "C" void onTerminationSignal(int signal) {
    // fetch_add returns the old count: 0 for the first signal, which goes on below. A second one
    // exits at once, with 143 for SIGTERM (128 + 15).
    if (signalsSeen.fetch_add(1) > 0)
        ::_exit(128 + signal);
    // The interrupted code may be about to read errno, so the writes must not change it.
    const int saved = errno;
    writeByte(loopPipe[1], static_cast<char>(signal));
    writeByte(watchdogPipe[1], static_cast<char>(signal));
    errno = saved;
}

void makePipe(int (&fds)[2]) {
    if (::pipe2(fds, O_CLOEXEC) != 0)
        fds[0] = fds[1] = -1;
}

void closePipe(int (&fds)[2]) {
    for (int& fd : fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal,
                                       std::chrono::milliseconds grace)
    : onSignal_(std::move(onSignal)) {
    makePipe(loopPipe);
    makePipe(watchdogPipe);
    if (loopPipe[0] < 0 || watchdogPipe[0] < 0)
        return; // the defaults stay: a signal ends the program, uncleanly
    notifier_ = new QSocketNotifier(loopPipe[0], QSocketNotifier::Read, this);
    // Runs from the event loop rather than in signal context, so the callback is free to use Qt
    // and allocate memory.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char signal;
        if (readByte(loopPipe[0], signal) && onSignal_)
            onSignal_();
    });
    // Pipes, notifier and watchdog are in place before the handlers are installed, so the first
    // signal already finds its readers.
    watchdog_ = std::thread([this, grace] { watch(grace); });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    // No watchdog means the constructor gave up before installing any handlers.
    if (!watchdog_.joinable())
        return;
    // The defaults come back before the pipes are closed, so that a later signal does not write to
    // closed descriptors.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
    // Ends the watchdog in either state: waiting for a first signal, or counting down the grace
    // period.
    writeByte(watchdogPipe[1], kStopWatching);
    watchdog_.join();
    delete notifier_;
    notifier_ = nullptr;
    closePipe(loopPipe);
    closePipe(watchdogPipe);
}

void TerminationSignals::watch(std::chrono::milliseconds grace) {
    char signal;
    if (!readByte(watchdogPipe[0], signal) || signal == kStopWatching)
        return;
    // The orderly exit has this long; a stop from the destructor ends the wait.
    pollfd stop{watchdogPipe[0], POLLIN, 0};
    int ready;
    while ((ready = ::poll(&stop, 1, static_cast<int>(grace.count()))) < 0 && errno == EINTR) {
    }
    // Zero means the time ran out with no stop byte; otherwise the thread just returns and can be
    // joined.
    if (ready == 0)
        ::_exit(128 + signal);
}

} // namespace velarion
