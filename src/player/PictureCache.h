#pragma once
// The pictures of one player around its position, rendered at its render
// size, so that a frame step can show its frame at once. The main thread
// moves the window of frames kept; a decoder thread fills it.

#include "StepWindow.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace velarion {

class PictureCache {
public:
    explicit PictureCache(std::size_t budgetBytes);

    // Any thread. Drops every picture and starts a new epoch for pictures of
    // this size (an open, a close, a new render size).
    void reset(QSize size);
    // Any thread. Starts a new epoch and keeps the pictures (a seek): work
    // begun for the old position can add nothing more.
    std::uint64_t cancel();
    // Any thread. The frames to keep; pictures outside it go.
    void setWindow(FrameRange window);

    QImage find(std::int64_t frame) const;
    // Pictures of the current size that fit in the budget.
    std::int64_t capacity() const;
    std::uint64_t epoch() const;
    QSize size() const;
    FrameRange window() const;
    bool contains(std::int64_t frame) const;
    std::vector<std::int64_t> frames() const;
    std::size_t bytes() const;

    // Decoder thread. Adds the picture of frame when the epoch is still the
    // current one and the frame is in the window; false otherwise.
    bool insert(std::uint64_t epoch, std::int64_t frame, const QImage& picture);
    // Decoder thread. Frees the pictures that left the window: each is pages
    // of its own, and giving back a window's worth of them takes the main
    // thread longer than a frame step may.
    void letGo();

private:
    void trim();

    const std::size_t budget_;
    mutable std::mutex mutex_;
    std::uint64_t epoch_ = 0;
    QSize size_;
    FrameRange window_;
    std::map<std::int64_t, QImage> pictures_;
    std::size_t bytes_ = 0;
    std::vector<QImage> leaving_; // out of the window, still to be freed
};

} // namespace velarion
