/*
 * Starts from the defaults and replaces the audio output and the cache budget only when their
 * variables hold something usable. hardwareDecoding() gets its variable as it is, null or empty
 * included.
 */
#include "PlayerSettings.h"

#include "HardwareDecoding.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace velarion {

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// An empty variable counts as one not set.
const char* given(const std::function<const char*(const char*)>& variable, const char* name) {
    const char* value = variable(name);
    return value && *value ? value : nullptr;
}

} // namespace

PlayerSettings playerSettings(const std::function<const char*(const char*)>& variable) {
    PlayerSettings settings;
    settings.hardwareDecoding = hardwareDecoding(variable("VELARION_HWDEC"));
    if (const char* ao = given(variable, "VELARION_AO"))
        settings.audioOutput = ao;
    if (const char* text = given(variable, "VELARION_PICTURE_CACHE_MIB")) {
        const char* end = text + std::strlen(text);
        std::size_t mib = 0;
        const auto [stop, error] = std::from_chars(text, end, mib);
        // The whole text must be digits: "64" gives 67108864 bytes, while "64MB", "-1" or a number
        // whose bytes would overflow keeps the default.
        if (error == std::errc() && stop == end && mib <= SIZE_MAX / kMiB)
            settings.pictureCacheBytes = mib * kMiB;
    }
    return settings;
}

} // namespace velarion
