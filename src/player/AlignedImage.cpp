#include "AlignedImage.h"

#include <algorithm>
#include <cstdlib>

namespace velarion {

namespace {
constexpr std::size_t kAlignment = 64;

std::size_t alignedStride(QSize size) {
    return (static_cast<std::size_t>(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
}
} // namespace

std::size_t alignedBytes(QSize size) {
    return alignedStride(size) * static_cast<std::size_t>(std::max(0, size.height()));
}

QImage alignedImage(QSize size) {
    const std::size_t stride = alignedStride(size);
    auto* bits = static_cast<uchar*>(std::aligned_alloc(kAlignment, alignedBytes(size)));
    if (!bits)
        return {};
    return QImage(
        bits, size.width(), size.height(), static_cast<qsizetype>(stride), QImage::Format_RGB32,
        [](void* data) { std::free(data); }, bits);
}

} // namespace velarion
