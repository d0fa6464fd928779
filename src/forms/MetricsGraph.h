#pragma once
// The measurement graph under the seek bar: the PSNR of each measured pair
// along the clip (and its SSIM on request), the current frame marked. The
// x axis is the left window's frame over the seek bar's range.

#include "FrameMetrics.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace velarion {

class MetricsGraph final : public QWidget {
    Q_OBJECT
public:
    explicit MetricsGraph(QWidget* parent);

    // The pair's (1 or 2) frames, in the left window's order; none clears it.
    void setFrames(int pair, std::vector<FrameMetrics> frames);
    bool hasFrames() const;
    // The seek bar's last frame, and the one it is at.
    void setRange(int maximum);
    void setCurrent(int frame);
    void setSsimShown(bool shown);

    // The left window's frame under x.
    std::int64_t frameAt(int x) const;

signals:
    // A click on the curve of the pair, at the left window's frame.
    void frameChosen(int pair, std::int64_t leftFrame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The measured frame of the pair nearest to the left's frame; null for none.
    const FrameMetrics* nearest(int pair, std::int64_t leftFrame) const;
    int xOf(std::int64_t frame) const;
    // Decibels and SSIM, each on its own scale, clamped to the graph.
    int yOfPsnr(double psnr) const;
    int yOfSsim(double ssim) const;
    // The pair whose curve lies nearest to y at the frame.
    int pairAt(std::int64_t frame, int y) const;
    void rescale();

    std::vector<FrameMetrics> frames_[2];
    int maximum_ = 1;
    int current_ = 0;
    bool ssimShown_ = false;
    double psnrLow_ = 0;
    double psnrHigh_ = 1;
    double ssimLow_ = 0;
};

} // namespace velarion
