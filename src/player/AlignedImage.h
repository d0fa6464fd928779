#pragma once
// libmpv's software renderer is fastest with 64-byte aligned lines.

#include <QImage>
#include <QSize>

#include <cstddef>

namespace velarion {

// An RGB32 picture whose lines start on 64-byte boundaries; null when out of memory.
QImage alignedImage(QSize size);
// The bytes such a picture takes.
std::size_t alignedBytes(QSize size);

} // namespace velarion
