/*
 * Draws the quality curves of two pairs and turns a mouse position back into a frame and a pair.
 * setFrames stores one pair's frames and has rescale fit the axes to both pairs; paintEvent then
 * maps each frame to pixels through xOf, yOfPsnr and yOfSsim. Clicks and tooltips go the other
 * way, from x through frameAt to the measured frame that nearest finds. Pairs are numbered 1 and 2
 * in calls but 0 and 1 in frames_. The setters only ask for a repaint, so the drawing comes later
 * from the event loop.
 */
#include "MetricsGraph.h"

#include "MetricsSummary.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velarion {

namespace {

// Above it every encode looks alike; an identical frame (infinite) sits there.
constexpr double kPsnrCeiling = 60;
constexpr double kPsnrStep = 5;
constexpr double kSsimStep = 0.05;
constexpr int kMargin = 2;

const QColor kPairColors[2] = {QColor(0, 90, 200), QColor(210, 110, 0)};

QString Psnr(double psnr) {
    return QString::fromStdString(shownPsnr(psnr));
}

} // namespace

MetricsGraph::MetricsGraph(QWidget* parent) : QWidget(parent) {
    // Qt then leaves the background alone, so paintEvent has to fill the whole rectangle before it
    // draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setToolTip(QStringLiteral("PSNR"));
}

void MetricsGraph::setFrames(int pair, std::vector<FrameMetrics> frames) {
    frames_[pair - 1] = std::move(frames);
    rescale();
    update();
}

bool MetricsGraph::hasFrames() const {
    return !frames_[0].empty() || !frames_[1].empty();
}

void MetricsGraph::setRange(int maximum) {
    // At least 1, because xOf divides by it.
    maximum_ = std::max(1, maximum);
    update();
}

void MetricsGraph::setCurrent(int frame) {
    if (frame == current_)
        return;
    current_ = frame;
    update();
}

void MetricsGraph::setSsimShown(bool shown) {
    ssimShown_ = shown;
    update();
}

// Both pairs share one scale, so their curves can be compared by height. The ends move out to
// whole steps: values from 37.2 to 43.8 dB give an axis from 35 to 45.
void MetricsGraph::rescale() {
    double low = kPsnrCeiling;
    double high = 0;
    double ssimLow = 1;
    for (const std::vector<FrameMetrics>& frames : frames_) {
        for (const FrameMetrics& f : frames) {
            const double psnr = std::min(f.psnrAvg, kPsnrCeiling);
            low = std::min(low, psnr);
            high = std::max(high, psnr);
            ssimLow = std::min(ssimLow, f.ssimAll);
        }
    }
    psnrLow_ = std::floor(low / kPsnrStep) * kPsnrStep;
    // At least one step high, as yOfPsnr divides by the difference: when all frames sit at 60 dB,
    // the axis runs from 60 to 65. The SSIM scale below keeps a step under 1 for the same reason.
    psnrHigh_ = std::max(std::ceil(high / kPsnrStep) * kPsnrStep, psnrLow_ + kPsnrStep);
    ssimLow_ = std::min(std::floor(ssimLow / kSsimStep) * kSsimStep, 1 - kSsimStep);
}

int MetricsGraph::xOf(std::int64_t frame) const {
    // The 64-bit frame makes the whole product 64-bit, so a long clip does not overflow it.
    return static_cast<int>(frame * (width() - 1) / maximum_);
}

std::int64_t MetricsGraph::frameAt(int x) const {
    const int span = std::max(1, width() - 1);
    // Adding half the span rounds to the nearest frame: with a span of 4 and a maximum of 10, x =
    // 1 gives (10 + 2) / 4 = 3. The clamp covers an x outside the widget, and the span of at least
    // 1 a widget one pixel wide.
    return std::clamp<std::int64_t>((std::int64_t{x} * maximum_ + span / 2) / span, 0, maximum_);
}

int MetricsGraph::yOfPsnr(double psnr) const {
    // Brings an infinite PSNR down to the top of the axis before the arithmetic below.
    const double clamped = std::clamp(psnr, psnrLow_, psnrHigh_);
    // The rows between the margins. At a height of 105 the span is 100, so 40 dB on an axis from
    // 35 to 45 lands on row 2 + 50 = 52.
    const int span = height() - 1 - 2 * kMargin;
    return kMargin +
           static_cast<int>(std::lround((psnrHigh_ - clamped) / (psnrHigh_ - psnrLow_) * span));
}

int MetricsGraph::yOfSsim(double ssim) const {
    const double clamped = std::clamp(ssim, ssimLow_, 1.0);
    const int span = height() - 1 - 2 * kMargin;
    return kMargin + static_cast<int>(std::lround((1.0 - clamped) / (1.0 - ssimLow_) * span));
}

const FrameMetrics* MetricsGraph::nearest(int pair, std::int64_t leftFrame) const {
    const std::vector<FrameMetrics>& frames = frames_[pair - 1];
    if (frames.empty())
        return nullptr;
    // A binary search, so the frames must be sorted by leftFrame.
    auto at = std::lower_bound(
        frames.begin(), frames.end(), leftFrame,
        [](const FrameMetrics& f, std::int64_t frame) { return f.leftFrame < frame; });
    // Steps back when the search ran off the end or the earlier frame is strictly nearer. With
    // frames 10 and 20, 14 gives 10, while the tie at 15 gives 20.
    if (at == frames.end() ||
        (at != frames.begin() && leftFrame - (at - 1)->leftFrame < at->leftFrame - leftFrame))
        --at;
    return &*at;
}

// Measures the distance to the PSNR curves only, even while SSIM is shown. Returns 0 when neither
// pair has frames; on a tie the first pair wins.
int MetricsGraph::pairAt(std::int64_t frame, int y) const {
    int chosen = 0;
    int distance = std::numeric_limits<int>::max();
    for (int pair = 1; pair <= 2; ++pair) {
        if (const FrameMetrics* f = nearest(pair, frame)) {
            const int d = std::abs(yOfPsnr(f->psnrAvg) - y);
            if (d < distance) {
                distance = d;
                chosen = pair;
            }
        }
    }
    return chosen;
}

void MetricsGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect().adjusted(4, 1, -4, -1), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("%1 dB").arg(psnrHigh_));
    painter.drawText(rect().adjusted(4, 1, -4, -1), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("%1 dB").arg(psnrLow_));

    painter.setRenderHint(QPainter::Antialiasing);
    for (int p = 0; p < 2; ++p) {
        if (frames_[p].empty())
            continue;
        QPainterPath psnr;
        QPainterPath ssim;
        for (const FrameMetrics& f : frames_[p]) {
            const QPointF atPsnr(xOf(f.leftFrame), yOfPsnr(f.psnrAvg));
            const QPointF atSsim(xOf(f.leftFrame), yOfSsim(f.ssimAll));
            // Both paths grow together, so one test serves both. Without the moveTo a path would
            // start at the origin.
            if (psnr.elementCount() == 0) {
                psnr.moveTo(atPsnr);
                ssim.moveTo(atSsim);
            } else {
                psnr.lineTo(atPsnr);
                ssim.lineTo(atSsim);
            }
        }
        painter.setPen(QPen(kPairColors[p], 1.2));
        painter.drawPath(psnr);
        if (ssimShown_) {
            painter.setPen(QPen(kPairColors[p], 1, Qt::DashLine));
            painter.drawPath(ssim);
        }
    }
    // Off again so that the marker is a sharp one-pixel line; drawn last, it lies over the curves.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::red, 1));
    const int x = xOf(current_);
    painter.drawLine(x, 0, x, height() - 1);
}

void MetricsGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The signal carries the frame under the mouse, which need not be a measured one; the measured
    // frames only decide the pair.
    const std::int64_t frame = frameAt(event->position().toPoint().x());
    if (const int pair = pairAt(frame, event->position().toPoint().y()); pair != 0)
        emit frameChosen(pair, frame);
}

// Tooltips are answered here because their text depends on the position; other events go on to
// QWidget.
bool MetricsGraph::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::int64_t frame = frameAt(help->pos().x());
    QStringList lines;
    for (int pair = 1; pair <= 2; ++pair) {
        const FrameMetrics* f = nearest(pair, frame);
        if (f == nullptr)
            continue;
        // Pair 1 is windows 1-2 and pair 2 is windows 3-4. The frame numbers are those of the
        // measured frame found, not of the mouse position.
        QString line =
            QStringLiteral("ウインドウ%1-%2 フレーム %3 / %4: PSNR %5 dB (Y %6 U %7 V %8)")
                .arg(2 * pair - 1)
                .arg(2 * pair)
                .arg(f->leftFrame)
                .arg(f->rightFrame)
                .arg(Psnr(f->psnrAvg), Psnr(f->psnrY), Psnr(f->psnrU), Psnr(f->psnrV));
        line += QStringLiteral(" SSIM %1 (Y %2)")
                    .arg(f->ssimAll, 0, 'f', kSsimDecimals)
                    .arg(f->ssimY, 0, 'f', kSsimDecimals);
        lines << line;
    }
    if (lines.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), this);
    return true;
}

} // namespace velarion
