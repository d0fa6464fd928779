/*
 * Formats the time into a member string, then builds the argument list that points into it.
 */
#include "ExactSeek.h"

#include "MpvNames.h"

#include <charconv>

namespace velarion {

ExactSeek::ExactSeek(double seconds) {
    char text[64];
    // to_chars ignores the locale, so the decimal sign is a point; a number too long for the
    // buffer becomes "0".
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
    time_ = error == std::errc() ? std::string(text, end) : std::string("0");
    if (seconds < 0)
        args_ = {mpvname::kSet, mpvname::kTimePos, time_.c_str(), nullptr};
    else
        args_ = {mpvname::kSeek, time_.c_str(), mpvname::kSeekExact, nullptr};
}

} // namespace velarion
