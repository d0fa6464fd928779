#pragma once
// SIGTERM, SIGINT and SIGHUP end the program the way the user would: the
// handler given here runs on the main thread's event loop. Should the program
// still be alive a grace period later (an engine that does not answer, a
// blocked main thread), or should a second signal come, the process ends at
// once. One instance per process.

#include <QObject>

#include <chrono>
#include <functional>
#include <thread>

class QSocketNotifier;

namespace velarion {

class TerminationSignals : public QObject {
public:
    TerminationSignals(std::function<void()> onSignal, std::chrono::milliseconds grace);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void watch(std::chrono::milliseconds grace);

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    std::thread watchdog_;
};

} // namespace velarion
