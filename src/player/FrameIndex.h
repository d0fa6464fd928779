#pragma once
// The presentation time of every video frame of a medium, read from its
// container's packets without decoding: frame N is the N-th frame in
// presentation order, and its time is libmpv's time-pos while it is shown.
//
// Stored as segments: a stretch of frames at one interval is one segment
// (a clip of a constant rate is one), any other frames keep their offsets
// from their segment's start as 32-bit ticks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velarion {

class FrameIndex {
public:
    // An index with no frames, that says why it cannot be used.
    static FrameIndex unusable(std::string problem);
    // The index of frames with these presentation times, in any order, in
    // ticks of tick seconds; the timeline's zero lies at start seconds.
    // Unusable when two frames have the same time.
    static FrameIndex fromTimestamps(std::vector<std::int64_t> pts, double tick, double start);

    // Unusable: not built yet.
    FrameIndex() = default;

    // False when the medium's frames cannot be counted by their times; the
    // caller then estimates them from the rate.
    bool usable() const { return problem_.empty(); }
    // Why it is unusable, for the log; empty when usable.
    const std::string& problem() const { return problem_; }

    std::int64_t frameCount() const { return frames_; }
    // The time of a frame in seconds, on libmpv's time-pos timeline; a frame
    // past either end gives that end's time, and no frames give 0.
    double timeOf(std::int64_t frame) const;
    // The frame on screen at a time: the last one whose time is not after it,
    // allowing a quarter of the smallest interval for times rounded on the
    // way. The first frame before it starts, the last after the end; -1 when
    // there are no frames.
    std::int64_t frameAt(double time) const;
    // Every frame lies within a tenth of a frame (or one tick) of an even
    // grid from the first frame to the last.
    bool constantRate() const { return constant_; }
    // Frames per second from the first frame to the last; 0 below two frames.
    double averageRate() const;

    // The memory the index holds, in bytes.
    std::size_t memoryBytes() const;

private:
    struct Segment {
        std::int64_t firstFrame;
        std::int64_t firstPts;
        std::int64_t interval;   // ticks from one frame to the next; 0: offsets_ has them
        std::size_t firstOffset; // where the segment's frames are in offsets_
    };

    std::int64_t ptsOf(std::int64_t frame) const;
    std::int64_t segmentEnd(std::size_t segment) const;

    std::string problem_ = "not built yet";
    std::vector<Segment> segments_;
    std::vector<std::int32_t> offsets_;
    std::int64_t frames_ = 0;
    std::int64_t minInterval_ = 0;
    double tick_ = 0;
    double start_ = 0;
    bool constant_ = false;
};

// Reads the index of the video stream libmpv plays from the file's packets.
// Blocks while it reads the whole file: call it off the main thread. path is
// a local path, passed as bytes. A file that ends early (still being written,
// or cut off) gives the frames up to where its packets end. Setting cancelled
// ends it within a few milliseconds, with an unusable index.
FrameIndex buildFrameIndex(const std::string& path, const std::atomic<bool>& cancelled);

} // namespace velarion
