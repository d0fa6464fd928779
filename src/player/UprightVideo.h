#pragma once
// libmpv's software renderer draws a stream as stored, whatever rotation the
// stream asks for, and aborts on a quarter turn. A rotated clip is turned
// upright by a filter in front of it instead, so that every picture libmpv
// hands out (the player's, the step decoder's, a snapshot) is upright and of
// the rotated size.

#include <cstdint>
#include <string>

struct mpv_node;

namespace velarion {

// The clockwise rotation (0, 90, 180 or 270 degrees; other angles as given)
// that the video track mpv will pick asks for, from mpv's track-list.
std::int64_t videoRotation(const mpv_node& trackList);

// mpv's video filter that shows a picture of this rotation upright; empty
// when mpv shows it right by itself (none, or an angle that is not a
// quarter turn, which mpv rotates in a filter of its own).
std::string uprightFilter(std::int64_t rotation);

} // namespace velarion
