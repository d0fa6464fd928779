#pragma once
// What a window's player is doing, as every layer reads it.

namespace velarion {

enum class Playback {
    Stopped,
    Paused,
    Playing,
    Waiting, // a medium is being opened, or the engine is busy
};

// Stopped and Paused windows can be started.
constexpr bool CanStart(Playback state) {
    return state == Playback::Stopped || state == Playback::Paused;
}

} // namespace velarion
