#include "AlignedImage.h"

#include <sys/mman.h>

#include <algorithm>

namespace velarion {

namespace {
constexpr std::size_t kAlignment = 64;

std::size_t alignedStride(QSize size) {
    return (static_cast<std::size_t>(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
}

struct Mapping {
    void* bits;
    std::size_t bytes;
};
} // namespace

std::size_t alignedBytes(QSize size) {
    return alignedStride(size) * static_cast<std::size_t>(std::max(0, size.height()));
}

// Pages of their own, given back to the system as the picture goes: the
// picture cache drops hundreds of MiB at once, which the heap would keep.
QImage alignedImage(QSize size) {
    const std::size_t bytes = alignedBytes(size);
    if (bytes == 0)
        return {};
    void* bits = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (bits == MAP_FAILED)
        return {};
    return QImage(
        static_cast<uchar*>(bits), size.width(), size.height(),
        static_cast<qsizetype>(alignedStride(size)), QImage::Format_RGB32,
        [](void* info) {
            auto* mapping = static_cast<Mapping*>(info);
            munmap(mapping->bits, mapping->bytes);
            delete mapping;
        },
        new Mapping{bits, bytes});
}

} // namespace velarion
