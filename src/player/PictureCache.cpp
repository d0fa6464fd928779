/*
 * Keeps pictures by frame number within a byte budget, with one mutex over all the state. insert()
 * takes the epoch its caller started from and refuses the picture once reset() or cancel() has
 * moved on from it. Pictures that trim() or a replacement takes out go to leaving_ and wait there
 * for letGo(), no longer counted in bytes_.
 */
#include "PictureCache.h"

#include "AlignedImage.h"

namespace velarion {

PictureCache::PictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

void PictureCache::reset(QSize size) {
    std::lock_guard lock(mutex_);
    ++epoch_;
    size_ = size;
    window_ = {};
    pictures_.clear();
    bytes_ = 0;
}

std::uint64_t PictureCache::cancel() {
    std::lock_guard lock(mutex_);
    return ++epoch_;
}

void PictureCache::setWindow(FrameRange window) {
    std::lock_guard lock(mutex_);
    window_ = window;
    trim();
}

void PictureCache::trim() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (window_.contains(it->first)) {
            ++it;
            continue;
        }
        // Counted before the move, which leaves a null picture of 0 bytes behind.
        bytes_ -= static_cast<std::size_t>(it->second.sizeInBytes());
        leaving_.push_back(std::move(it->second));
        it = pictures_.erase(it);
    }
}

QImage PictureCache::find(std::int64_t frame) const {
    std::lock_guard lock(mutex_);
    const auto it = pictures_.find(frame);
    // The copy shares its pixels with the cached picture, so it is quick to make under the lock
    // and stays valid after the frame is dropped.
    return it == pictures_.end() ? QImage() : it->second;
}

std::int64_t PictureCache::capacity() const {
    std::lock_guard lock(mutex_);
    if (size_.isEmpty())
        return 0;
    // Rounds down: a budget of 100 MiB holds 12 pictures of 8 MiB.
    return static_cast<std::int64_t>(budget_ / alignedBytes(size_));
}

std::uint64_t PictureCache::epoch() const {
    std::lock_guard lock(mutex_);
    return epoch_;
}

QSize PictureCache::size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

FrameRange PictureCache::window() const {
    std::lock_guard lock(mutex_);
    return window_;
}

bool PictureCache::contains(std::int64_t frame) const {
    std::lock_guard lock(mutex_);
    return pictures_.count(frame) != 0;
}

std::vector<std::int64_t> PictureCache::frames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::int64_t> frames;
    frames.reserve(pictures_.size());
    for (const auto& entry : pictures_)
        frames.push_back(entry.first);
    return frames;
}

std::size_t PictureCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

bool PictureCache::insert(std::uint64_t epoch, std::int64_t frame, const QImage& picture) {
    std::lock_guard lock(mutex_);
    if (epoch != epoch_ || !window_.contains(frame) || picture.size() != size_)
        return false;
    const auto size = static_cast<std::size_t>(picture.sizeInBytes());
    // A new frame gets a null picture here, whose 0 bytes change nothing; for a frame already
    // kept, the old size comes off before the budget is checked.
    auto& slot = pictures_[frame];
    bytes_ -= static_cast<std::size_t>(slot.sizeInBytes());
    if (!slot.isNull())
        leaving_.push_back(std::move(slot));
    // The slot goes too, or contains() would report a frame without a picture. A picture that was
    // being replaced is gone from the cache as well.
    if (bytes_ + size > budget_) {
        pictures_.erase(frame);
        return false;
    }
    slot = picture;
    bytes_ += size;
    return true;
}

void PictureCache::letGo() {
    std::vector<QImage> leaving;
    {
        std::lock_guard lock(mutex_);
        leaving.swap(leaving_);
    }
    // Unmapped here, as they go, outside the lock.
}

} // namespace velarion
