// What the environment's variables make of the players' settings.

#include "PlayerSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace velarion::test {
namespace {

// Hands playerSettings a lookup function over each row's map, so no variable of the process has to
// be set, and compares the audio output and the cache budget that come back.
TEST(PlayerSettingsTest, EachVariableSetsItsOwnAndBadValuesLeaveTheDefault) {
    constexpr std::size_t kMiB = 1024 * 1024;
    struct Case {
        std::map<std::string, std::string> environment;
        std::string audioOutput;
        std::size_t cacheBytes;
    };
    // The budget is given in MiB and kept in bytes: "12" becomes 12 * 1048576 = 12582912. "0" is a
    // valid budget, not a missing one, while "12 MiB" must fall back to 256 MiB rather than be
    // read as 12.
    const Case cases[] = {
        {{}, "", 256 * kMiB},
        {{{"VELARION_AO", "null"}}, "null", 256 * kMiB},
        {{{"VELARION_AO", ""}}, "", 256 * kMiB},
        {{{"VELARION_PICTURE_CACHE_MIB", "0"}}, "", 0},
        {{{"VELARION_PICTURE_CACHE_MIB", "12"}}, "", 12 * kMiB},
        {{{"VELARION_PICTURE_CACHE_MIB", ""}}, "", 256 * kMiB},
        {{{"VELARION_PICTURE_CACHE_MIB", "-1"}}, "", 256 * kMiB},
        {{{"VELARION_PICTURE_CACHE_MIB", "12 MiB"}}, "", 256 * kMiB},
        {{{"VELARION_PICTURE_CACHE_MIB", "99999999999999999999"}}, "", 256 * kMiB},
        {{{"VELARION_AO", "alsa"}, {"VELARION_PICTURE_CACHE_MIB", "1"}}, "alsa", kMiB},
    };
    for (const Case& c : cases) {
        // Null means unset, as with std::getenv, which an empty value is not. The pointer stays
        // valid through the call because the row owns the string.
        const PlayerSettings settings = playerSettings([&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        std::string given;
        for (const auto& [name, value] : c.environment)
            given += name + "=" + value + " ";
        EXPECT_EQ(settings.audioOutput, c.audioOutput) << given;
        EXPECT_EQ(settings.pictureCacheBytes, c.cacheBytes) << given;
    }
}

TEST(PlayerSettingsTest, NoTurnsHardwareDecodingOff) {
    const PlayerSettings settings = playerSettings([](const char* name) -> const char* {
        // The std::string makes this compare text; == on two char pointers would compare
        // addresses.
        return std::string(name) == "VELARION_HWDEC" ? "no" : nullptr;
    });
    EXPECT_EQ(settings.hardwareDecoding, "no");
}

} // namespace
} // namespace velarion::test
