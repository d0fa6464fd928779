#pragma once
// What the environment chooses for every player, read once as the program
// starts and handed to each engine:
//   VELARION_HWDEC=no            decode in software only (HardwareDecoding.h)
//   VELARION_AO=NAME             libmpv's audio outputs instead of the desktop's
//                                ("null": no sound)
//   VELARION_PICTURE_CACHE_MIB=N the budget of the pictures each player keeps
//                                around its position for frame steps; 0 turns
//                                the cache off

#include <cstddef>
#include <functional>
#include <string>

namespace velarion {

struct PlayerSettings {
    std::string hardwareDecoding = "no"; // libmpv's hwdec option
    std::string audioOutput;             // libmpv's ao option; empty: the desktop's
    std::size_t pictureCacheBytes = std::size_t{256} << 20;
};

// variable gives a variable's value, or null when it is not set. A budget
// that is not a whole number of MiB leaves the default.
PlayerSettings playerSettings(const std::function<const char*(const char*)>& variable);

} // namespace velarion
