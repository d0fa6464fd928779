/*
 * Gives each libmpv string the engine passes a C++ name, so that a misspelt constant fails to
 * compile, where a misspelt string would only come back from libmpv as an error code at run time.
 * MpvOptions.h builds its start-up table from the options here.
 */
#pragma once
// Names of the libmpv options, properties and commands that the engine uses.

namespace velarion::mpvname {

// Options set before initialisation.
inline constexpr const char* kConfig = "config";
inline constexpr const char* kYtdl = "ytdl";
inline constexpr const char* kLoadScripts = "load-scripts";
inline constexpr const char* kInputDefaultBindings = "input-default-bindings";
inline constexpr const char* kInputVoKeyboard = "input-vo-keyboard";
inline constexpr const char* kOsc = "osc";
inline constexpr const char* kLoadStatsOverlay = "load-stats-overlay";
inline constexpr const char* kLoadOsdConsole = "load-osd-console";
inline constexpr const char* kLoadAutoProfiles = "load-auto-profiles";
inline constexpr const char* kOsdLevel = "osd-level";
inline constexpr const char* kKeepOpen = "keep-open";
inline constexpr const char* kHrSeek = "hr-seek";
// In seconds and taken off the target: with kDemuxerOffset at 1.5, a seek to 60 s starts demuxing
// at 58.5 s and decodes forward from there.
inline constexpr const char* kHrSeekDemuxerOffset = "hr-seek-demuxer-offset";
inline constexpr const char* kAccessReferences = "access-references";
inline constexpr const char* kVo = "vo";
inline constexpr const char* kKeepAspect = "keepaspect";
inline constexpr const char* kAo = "ao";
inline constexpr const char* kAudioFallbackToNull = "audio-fallback-to-null";
inline constexpr const char* kIdle = "idle";
inline constexpr const char* kHwdec = "hwdec";
inline constexpr const char* kFramedrop = "framedrop";
inline constexpr const char* kAf = "af";
// Track ids count from 1 within each type, so audio track 1 and subtitle track 1 can both exist.
inline constexpr const char* kAudioTrack = "aid";
inline constexpr const char* kSubtitleTrack = "sid";
inline constexpr const char* kUntimed = "untimed";
inline constexpr const char* kVideoFilters = "vf";
inline constexpr const char* kVideoRotate = "video-rotate";

// Properties.
inline constexpr const char* kPause = "pause";
inline constexpr const char* kSpeed = "speed";
inline constexpr const char* kMute = "mute";
inline constexpr const char* kVolume = "volume";
inline constexpr const char* kTimePos = "time-pos";
inline constexpr const char* kSeeking = "seeking";
// Since keep-open leaves a finished file loaded, its end shows here and not as an end-file event.
inline constexpr const char* kEofReached = "eof-reached";
// Late frames dropped at the output; those the decoder skips are counted apart, in the next
// property.
inline constexpr const char* kFrameDropCount = "frame-drop-count";
inline constexpr const char* kDecoderFrameDropCount = "decoder-frame-drop-count";
// The size after filters and pixel aspect: 720x576 stored at 16:9 reads 1024x576.
inline constexpr const char* kDisplayWidth = "dwidth";
inline constexpr const char* kDisplayHeight = "dheight";
inline constexpr const char* kContainerFps = "container-fps";
inline constexpr const char* kDuration = "duration";
// Reads "null" once the audio fallback has taken over, which tells silent playback from a working
// output.
inline constexpr const char* kCurrentAo = "current-ao";
inline constexpr const char* kTrackList = "track-list";
// The current file's own value of an option, back to the global one at its end.
inline constexpr const char* kFileLocalVideoFilters = "file-local-options/vf";
inline constexpr const char* kFileLocalVideoRotate = "file-local-options/video-rotate";

// Commands.
inline constexpr const char* kLoadFile = "loadfile";
inline constexpr const char* kSeek = "seek";
inline constexpr const char* kStop = "stop";
// The flags argument of seek, not a command: the position counts from the start of the file.
inline constexpr const char* kSeekExact = "absolute+exact";
inline constexpr const char* kSet = "set";

// Hooks: a file has been opened, no decoder made yet.
inline constexpr const char* kHookPreloaded = "on_preloaded";

} // namespace velarion::mpvname
