#pragma once
// What the right window of a pair shows instead of its own picture.

namespace velarion {

enum class CompareView {
    Normal,     // its own picture
    Split,      // the left window's picture left of a line, its own right of it
    Difference, // the absolute difference of the two, amplified
    Flicker,    // the two in turn
};

} // namespace velarion
