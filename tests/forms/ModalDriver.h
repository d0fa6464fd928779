#pragma once
// Drives modal windows from a test: each modal window that comes up is handed
// to the next step. A step that does not end its window (a failed check)
// cannot hang the test: after the deadline every modal window is closed.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace velarion {

class ModalDriver {
public:
    using Step = std::function<void(QWidget* modal)>;

    explicit ModalDriver(std::vector<Step> steps, int deadlineMs = 10000)
        : steps_(std::move(steps)), deadlineMs_(deadlineMs) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        clock_.start();
        poll_.start(10);
    }
    bool Done() const { return next_ == steps_.size() && !timedOut_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (clock_.elapsed() > deadlineMs_) {
            timedOut_ = true;
            modal->close();
            return;
        }
        if (modal == last_ || next_ == steps_.size())
            return;
        last_ = modal;
        steps_[next_++](modal);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QWidget* last_ = nullptr;
    bool timedOut_ = false;
    int deadlineMs_;
    QElapsedTimer clock_;
    QTimer poll_;
};

} // namespace velarion
