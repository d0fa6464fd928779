// Which of libmpv's messages are warnings: its errors, but not what it says
// while probing for hardware decoders and audio outputs the machine lacks.

#include "MpvLog.h"

#include <mpv/client.h>

#include <gtest/gtest.h>

namespace velarion::test {
namespace {

TEST(MpvLogTest, ErrorsAreWarningsAndProbingIsDebugOutput) {
    struct Case {
        const char* prefix;
        int level;
        const char* text;
        QtMsgType type;
    };
    const Case cases[] = {
        // A file that cannot play, a broken stream.
        {"cplayer", MPV_LOG_LEVEL_ERROR, "Failed to recognize file format.", QtWarningMsg},
        {"ffmpeg/demuxer", MPV_LOG_LEVEL_ERROR, "mov: moov atom not found", QtWarningMsg},
        {"ffmpeg/video", MPV_LOG_LEVEL_FATAL, "h264: no frame!", QtWarningMsg},
        // Seen at every start on a machine without a graphics card.
        {"ffmpeg", MPV_LOG_LEVEL_ERROR, "AVHWDeviceContext: Cannot load libcuda.so.1", QtDebugMsg},
        {"ffmpeg", MPV_LOG_LEVEL_ERROR, "AVHWFramesContext: Unsupported format", QtDebugMsg},
        {"vaapi", MPV_LOG_LEVEL_ERROR, "libva: vaGetDriverNameByIndex() failed", QtDebugMsg},
        {"vdpau", MPV_LOG_LEVEL_ERROR, "Error when calling vdp_device_create_x11", QtDebugMsg},
        // Outputs tried in turn; velarion.player names a window left silent.
        {"ao/pipewire", MPV_LOG_LEVEL_ERROR, "Could not connect to context", QtDebugMsg},
        {"ao/alsa", MPV_LOG_LEVEL_ERROR, "Playback open error", QtDebugMsg},
        {"ao", MPV_LOG_LEVEL_ERROR, "Failed to initialize audio driver 'alsa'", QtDebugMsg},
        // Not probing, though the names begin alike.
        {"aom", MPV_LOG_LEVEL_ERROR, "decoder failed", QtWarningMsg},
        {"ffmpeg", MPV_LOG_LEVEL_ERROR, "Invalid data found", QtWarningMsg},
        // Below errors: nothing to act on.
        {"mkv", MPV_LOG_LEVEL_WARN, "Discarding potentially broken or useless index.", QtInfoMsg},
        {"cplayer", MPV_LOG_LEVEL_INFO, "Playing: a.mp4", QtInfoMsg},
        {"vd", MPV_LOG_LEVEL_V, "Looking at hwdec h264-vaapi...", QtDebugMsg},
        {"cplayer", MPV_LOG_LEVEL_TRACE, "event", QtDebugMsg},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mpvMessageType(c.prefix, c.level, c.text), c.type) << c.prefix << ": " << c.text;
}

} // namespace
} // namespace velarion::test
