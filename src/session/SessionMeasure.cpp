// The pairs' measurements: one under way per pair at most, on a thread of
// its own; what it reports comes back to the main thread as a queued call.

#include "FrameSamples.h"
#include "MetricsExport.h"
#include "Session.h"
#include "WorstFrames.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velarion {

namespace {

QString noPair(int pair) {
    return QStringLiteral("ペアは 1 (ウインドウ1-2) か 2 (ウインドウ3-4) です: %1").arg(pair);
}

} // namespace

void Session::setMeter(Meter meter) {
    meter_ = std::move(meter);
}

bool Session::measuring(int pair) const {
    return pair >= 1 && pair <= 2 && measuring_[pair - 1] != nullptr;
}

const PairMeasurement* Session::measurement(int pair) const {
    if (pair < 1 || pair > 2 || !measurements_[pair - 1])
        return nullptr;
    return &*measurements_[pair - 1];
}

QString Session::measure(int pair) {
    if (pair < 1 || pair > 2)
        return noPair(pair);
    const int left = 2 * (pair - 1);
    if (!isOpen(left) || !isOpen(left + 1))
        return QStringLiteral("ウインドウ%1 と %2 の両方にファイルを開いてください")
            .arg(left + 1)
            .arg(left + 2);
    if (!meter_)
        return QStringLiteral("計測エンジンがありません");
    WindowPlayer& l = *player(left);
    WindowPlayer& r = *player(left + 1);
    // The offset is the right window's whole frame minus the left's: left on 100 and right on 103
    // ask for 3.
    const PairRequest request =
        overlapAt(l.fileName(), r.fileName(), WholeFrame(r.position()) - WholeFrame(l.position()));
    // The slot has to be empty before the new job moves in below, since destroying a job whose
    // thread is not joined ends the program. It comes before the lookup too, so a kept result also
    // replaces the measurement under way.
    cancelMeasure(pair);
    if (const PairMeasurement* kept = measuredPairs_.find(request)) {
        announceMeasurement(pair, *kept);
        return {};
    }
    auto job = std::make_unique<Measuring>();
    // Ids count up over both pairs and start at 1, so a late progress report can be told from
    // those of the job now in the slot.
    job->id = ++measurings_;
    job->pair = pair;
    job->request = request;
    Measuring* running = job.get();
    // Reports of a measurement that was cancelled since are left out.
    auto progress = [this, pair, id = job->id](std::int64_t done, std::int64_t expected) {
        QMetaObject::invokeMethod(
            this,
            [this, pair, id, done, expected] {
                if (measuring_[pair - 1] && measuring_[pair - 1]->id == id)
                    emit measureProgress(pair, done, expected);
            },
            Qt::QueuedConnection);
    };
    // The thread works on its own copy of the meter, so setMeter affects only later measurements.
    // The job itself is reached by plain pointer: measuring_ or cancelled_ owns it until
    // finishMeasuring has joined the thread.
    running->thread = std::thread([this, running, meter = meter_, progress] {
        PairMeasurement result = meter(running->request, running->cancelled, progress);
        QMetaObject::invokeMethod(
            this,
            [this, running, result = std::move(result)]() mutable {
                finishMeasuring(running, std::move(result));
            },
            Qt::QueuedConnection);
    });
    // The thread already runs here, but its queued calls wait for the event loop, so even a meter
    // that returns at once finds its job in the slot.
    measuring_[pair - 1] = std::move(job);
    return {};
}

// Does not wait for the thread: it raises the flag, frees the pair's slot and announces a result
// without frames, which replaces the pair's earlier measurement.
void Session::cancelMeasure(int pair) {
    if (!measuring(pair))
        return;
    std::unique_ptr<Measuring>& job = measuring_[pair - 1];
    job->cancelled = true;
    // The job is kept, not destroyed, because its thread still reads the request and the flag in
    // it. The move leaves the slot null, so measuring(pair) is false when the signal goes out.
    cancelled_.push_back(std::move(job));
    PairMeasurement cancelled;
    cancelled.end = MeasureEnd::Cancelled;
    announceMeasurement(pair, std::move(cancelled));
}

void Session::finishMeasuring(Measuring* job, PairMeasurement result) {
    // Its thread has nothing left to do but end.
    job->thread.join();
    // A job found here was announced as cancelled when it was moved, so whatever its meter still
    // returned is dropped.
    const auto wasCancelled =
        std::find_if(cancelled_.begin(), cancelled_.end(),
                     [job](const std::unique_ptr<Measuring>& held) { return held.get() == job; });
    if (wasCancelled != cancelled_.end()) {
        cancelled_.erase(wasCancelled);
        return;
    }
    // The slot is emptied before the announcement, so a listener may call measure for the same
    // pair from within the signal.
    const std::unique_ptr<Measuring> done = std::move(measuring_[job->pair - 1]);
    // This has to come before the next line, which moves the result away.
    measuredPairs_.keep(done->request, result);
    announceMeasurement(done->pair, std::move(result));
}

void Session::announceMeasurement(int pair, PairMeasurement measurement) {
    measurements_[pair - 1] = std::move(measurement);
    // Reset before the signal, so that a listener calling nextWorst starts at the new
    // measurement's worst frame.
    worstRank_[pair - 1] = 0;
    emit measured(pair);
}

// Windows count from 0: 2 and 3 belong to pair 2, and the even one is its left. Only a measurement
// under way is cancelled; a finished one stays, and a moved position alone changes nothing here.
void Session::followMeasuredFiles(int w) {
    const int pair = w / 2 + 1;
    if (!measuring(pair))
        return;
    const PairRequest& request = measuring_[pair - 1]->request;
    const std::string& path = w % 2 == 0 ? request.left : request.right;
    if (!isOpen(w) || player(w)->fileName() != path)
        cancelMeasure(pair);
}

// A cancelled measurement has no frames and so counts as none. The pointer leads into
// measurements_ and holds until the pair's next announcement.
const PairMeasurement* Session::shownMeasurement(int pair, QString& error) const {
    if (pair < 1 || pair > 2) {
        error = noPair(pair);
        return nullptr;
    }
    const PairMeasurement* done = measurement(pair);
    if (!done || done->frames.empty()) {
        error = QStringLiteral("ペア%1 はまだ計測されていません").arg(pair);
        return nullptr;
    }
    const int left = 2 * (pair - 1);
    if (!isOpen(left) || !isOpen(left + 1)) {
        error = QStringLiteral("ウインドウ%1 と %2 の両方にファイルを開いてください")
                    .arg(left + 1)
                    .arg(left + 2);
        return nullptr;
    }
    return done;
}

void Session::seekPair(int pair, const FrameMetrics& frame) {
    const int left = 2 * (pair - 1);
    seek(left, static_cast<int>(frame.leftFrame));
    seek(left + 1, static_cast<int>(frame.rightFrame));
}

// Leaves worstRank_ alone, so asking for a rank directly does not change where nextWorst goes on.
QString Session::worst(int pair, int rank) {
    QString error;
    const PairMeasurement* done = shownMeasurement(pair, error);
    if (done == nullptr)
        return error;
    const double rate = player(2 * (pair - 1))->frameRate();
    // About a second in frames: 29.97 gives 30. An unknown rate of 0 gives 1.
    const auto apart = static_cast<std::int64_t>(std::llround(rate > 0 ? rate : 1));
    const std::vector<std::size_t> ranked = worstFrames(done->frames, apart);
    if (rank < 1 || static_cast<std::size_t>(rank) > ranked.size())
        return QStringLiteral("順位は 1 から %1 までです: %2").arg(ranked.size()).arg(rank);
    seekPair(pair, done->frames[ranked[static_cast<std::size_t>(rank - 1)]]);
    return {};
}

QString Session::nextWorst(int pair) {
    QString error;
    if (shownMeasurement(pair, error) == nullptr)
        return error;
    // With three ranked frames the calls go to 1, 2, 3 and then 1 again. The check above has
    // passed, so worst fails here only for a rank past the last.
    int rank = worstRank_[pair - 1] + 1;
    // Past the last one it starts again at the worst.
    if (!worst(pair, rank).isEmpty()) {
        rank = 1;
        worst(pair, rank);
    }
    worstRank_[pair - 1] = rank;
    return {};
}

QString Session::seekMeasured(int pair, std::int64_t leftFrame) {
    QString error;
    const PairMeasurement* done = shownMeasurement(pair, error);
    if (done == nullptr)
        return error;
    // The measured frame nearest to it: outside the overlap the right has
    // no aligned frame.
    const std::vector<FrameMetrics>& frames = done->frames;
    // The search relies on frames ascending by leftFrame and finds the first at or after the one
    // asked for. With frames 10 to 20, asking for 5 gives 10 and asking for 25 runs to the end.
    auto at = std::lower_bound(
        frames.begin(), frames.end(), leftFrame,
        [](const FrameMetrics& f, std::int64_t frame) { return f.leftFrame < frame; });
    // Stepping back is valid because shownMeasurement refuses a measurement without frames.
    if (at == frames.end())
        --at;
    seekPair(pair, *at);
    return {};
}

// Does not use shownMeasurement, because saving needs no open windows.
QString Session::saveMeasurement(int pair, const std::string& path) {
    if (pair < 1 || pair > 2)
        return noPair(pair);
    const PairMeasurement* done = measurement(pair);
    if (!done || done->frames.empty())
        return QStringLiteral("ペア%1 はまだ計測されていません").arg(pair);
    std::string error;
    if (!path.empty() && !saveMetrics(path, done->frames, error))
        return QString::fromStdString(error);
    return {};
}

} // namespace velarion
