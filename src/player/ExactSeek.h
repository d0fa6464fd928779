#pragma once
// The libmpv command that lands exactly on a time of the stream. mpv's seek
// command counts a negative time from the end, so a frame before zero (an
// MP4 edit list that begins later in its stream) is reached by setting the
// position instead, which seeks as exactly.

#include <array>
#include <string>

namespace velarion {

struct ExactSeek {
    explicit ExactSeek(double seconds);
    ExactSeek(const ExactSeek&) = delete; // the arguments point into it
    ExactSeek& operator=(const ExactSeek&) = delete;

    // The command's arguments, as mpv_command takes them (null-terminated).
    const char* const* args() const { return args_.data(); }

private:
    std::string time_;
    std::array<const char*, 4> args_{};
};

} // namespace velarion
