#pragma once
// A medium opened with libavformat the way libmpv's demuxer opens it, read
// through a file that a cancel ends at once, and the video stream libmpv
// plays from it.

#include <atomic>
#include <memory>
#include <string>

struct AVFormatContext;

namespace velarion {

class CancellableFile;

class MediaInput {
public:
    // path is a local path, passed as bytes. Setting cancelled ends any read
    // within a few milliseconds, whatever the file (a FIFO, a stalled disk).
    MediaInput(const std::string& path, const std::atomic<bool>& cancelled);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Null when libavformat could not open the file; the header has been read.
    AVFormatContext* context() const { return context_; }
    // The demuxer is one of the comma-separated names libavformat gives it
    // ("mp4" for "mov,mp4,m4a,3gp,3g2,mj2").
    bool formatIs(const char* name) const;
    // The video stream libmpv selects: the first of the forced ones, else of
    // the default ones, else of all, an attached picture (cover art) only when
    // there is no other; -1 when there is no video stream.
    int videoStream() const;

private:
    std::unique_ptr<CancellableFile> file_;
    AVFormatContext* context_ = nullptr;
};

} // namespace velarion
