#pragma once
// Reads a medium's exact video timing from its container: the frame rate as
// a rational and the number of frames, from the first frame's start to the
// end of the last one.

#include <atomic>
#include <string>

namespace velarion {

struct ProbeResult {
    bool readable = false; // the container could be read
    bool hasVideo = false;
    double frameRate = 0; // exact frames per second
    double frames = 0;    // number of video frames
};

// Blocks while it reads the file: call it off the main thread. path is a
// local path, passed as bytes. Setting cancelled ends it within a few
// milliseconds, whatever the file (a FIFO, a stalled disk), with nothing read.
ProbeResult probeMedia(const std::string& path, const std::atomic<bool>& cancelled);

} // namespace velarion
