#pragma once
// The options every embedded libmpv handle starts with, the engine's and the
// benchmarks' bare reference alike: no configuration, scripts, input or
// on-screen display of its own; exact seeks; the picture through the render
// API, filling the control; idle and paused until told. What the environment
// chooses (hardware decoding, audio output) each user sets after these.

#include "MpvNames.h"

namespace velarion {

struct MpvOption {
    const char* name;
    const char* value;
};

inline constexpr MpvOption kEmbeddedPlayerOptions[] = {
    {mpvname::kConfig, "no"},
    {mpvname::kYtdl, "no"},
    {mpvname::kLoadScripts, "no"},
    {mpvname::kInputDefaultBindings, "no"},
    {mpvname::kInputVoKeyboard, "no"},
    {mpvname::kOsc, "no"},
    // Built-in scripts that load-scripts=no leaves running: each is a Lua
    // state on a thread of its own, a good part of a handle's start.
    {mpvname::kLoadStatsOverlay, "no"},
    {mpvname::kLoadOsdConsole, "no"},
    {mpvname::kLoadAutoProfiles, "no"},
    {mpvname::kOsdLevel, "0"},
    {mpvname::kKeepOpen, "yes"},
    {mpvname::kHrSeek, "yes"},
    {mpvname::kAccessReferences, "no"},
    {mpvname::kVo, "libmpv"},
    {mpvname::kKeepAspect, "no"}, // the picture fills the control
    {mpvname::kIdle, "yes"},
    {mpvname::kPause, "yes"},
    // mpv drops nothing of its own accord: the renderer leaves a late frame
    // out with the window's other players (OutputDrops), and only a player
    // that cannot keep up has mpv drop frames (MpvEngine::followPace).
    {mpvname::kFramedrop, "no"},
    // The speed nudges that keep players on one clock change the tempo
    // through a filter that is always there: mpv would otherwise put one in
    // and take it out again at each nudge, and the sound stalls each time.
    {mpvname::kAf, "scaletempo2"},
    // No output that can start means no sound, not a medium that cannot play.
    {mpvname::kAudioFallbackToNull, "yes"},
};

// Desktop sound servers first, then the kernel's devices. Never SDL: its audio
// state is global, and several players in one process crash it. When none can
// start, the fallback above plays on silent and the picture keeps the system's
// time.
inline constexpr const char* kDesktopAudioOutputs = "pipewire,pulse,alsa";

// How far before a target the demuxer seeks (MPEG-TS with B-frames needs 1.5 s);
// set as a number, with kHrSeekDemuxerOffset.
inline constexpr double kDemuxerOffset = 1.5;

} // namespace velarion
