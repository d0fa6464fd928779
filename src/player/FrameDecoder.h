#pragma once
// Decodes the video stream libmpv plays from a file, frame by frame in
// presentation order, with libavcodec on threads of its own: frame N is the
// N-th frame out, as the frame index counts them.

#include "MediaInput.h"

#include <atomic>
#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace velarion {

class FrameDecoder {
public:
    // threads: libavcodec's decoding threads. Setting cancelled ends any read.
    FrameDecoder(const std::string& path, int threads, const std::atomic<bool>& cancelled);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Why the file cannot be decoded, for the user; empty when it can.
    const std::string& problem() const { return problem_; }
    // The frames the container says the stream has; 0 when it does not say.
    std::int64_t declaredFrames() const;

    enum class Next { Frame, End, CutShort };
    // The next frame into frame. CutShort: the file ends before the frames
    // its container declares, or cannot be read on (a read error, cancel).
    Next next(AVFrame* frame);
    // Frames handed out so far.
    std::int64_t decoded() const { return decoded_; }

private:
    MediaInput input_;
    std::string problem_;
    int stream_ = -1;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool readFailed_ = false;
    std::int64_t decoded_ = 0;
};

} // namespace velarion
