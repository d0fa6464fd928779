#pragma once
// The pictures of the main window, drawn rather than stored: the transport
// glyphs, the repeat icons and the still picture of a window without a
// picture of its own.

#include <QImage>

#include <array>

namespace velarion {

enum class Glyph { Play, Pause, Stop, BeforeFrame, RewToTop, FFToFin, NextFrame };

constexpr int kGlyphSize = 17;
constexpr int kStillWidth = 320;
constexpr int kStillHeight = 240;

// 17 x 17, transparent around a black face.
QImage GlyphPicture(Glyph glyph);

// 17 x 17 each, indexed by repeat mode: none, one entry, all entries, random.
std::array<QImage, 4> RepeatIcons();

// 320 x 240, 24-bit colour.
QImage StillPicture();

} // namespace velarion
