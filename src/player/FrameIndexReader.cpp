#include "FrameIndex.h"

#include "MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velarion {

namespace {

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

FrameIndex buildFrameIndex(const std::string& path, const std::atomic<bool>& cancelled) {
    MediaInput input(path, cancelled);
    AVFormatContext* context = input.context();
    if (!context)
        return FrameIndex::unusable(cancelled ? "cancelled" : "not a medium libavformat reads");
    // libmpv reads Matroska with a demuxer of its own, and does not probe
    // MP4's or Matroska's streams; elsewhere the probe sets the start time
    // that libmpv's timeline begins at.
    const bool matroska = input.formatIs("matroska");
    const bool probed = !matroska && !input.formatIs("mp4");
    if (probed && avformat_find_stream_info(context, nullptr) < 0)
        return FrameIndex::unusable(cancelled ? "cancelled" : "the streams cannot be read");
    // libmpv makes up the times of raw streams from their rate.
    if ((context->iformat->flags & AVFMT_NOTIMESTAMPS) || input.formatIs("h264") ||
        input.formatIs("hevc"))
        return FrameIndex::unusable("the container has no timestamps");
    const int video = input.videoStream();
    if (video < 0)
        return FrameIndex::unusable("no video stream");
    const AVStream* stream = context->streams[video];
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return FrameIndex::unusable("the video is a still picture");

    double start = 0;
    if (probed && context->start_time != AV_NOPTS_VALUE)
        start = static_cast<double>(context->start_time) / AV_TIME_BASE;
    // Only the video's packets are wanted; the others are skipped unread. In
    // Matroska the first packet of any stream comes first: libmpv's timeline
    // begins at its cluster's time, which is that packet's own time, or zero.
    auto skipOthers = [&] {
        for (unsigned i = 0; i < context->nb_streams; ++i)
            if (static_cast<int>(i) != video)
                context->streams[i]->discard = AVDISCARD_ALL;
    };
    bool first = true;
    if (!matroska)
        skipOthers();

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        return FrameIndex::unusable("out of memory");
    std::vector<std::int64_t> pts;
    if (stream->nb_frames > 0)
        pts.reserve(static_cast<std::size_t>(stream->nb_frames));
    std::int64_t lastDts = AV_NOPTS_VALUE;
    // A file cut off (or still being written) ends in a packet cut short,
    // whose frame cannot be decoded; one cut short inside the file is shown.
    std::int64_t cutShort = AV_NOPTS_VALUE;
    std::int64_t firstKey = AV_NOPTS_VALUE;
    // Where the packets end, the index ends.
    while (!cancelled && av_read_frame(context, packet.get()) >= 0) {
        const std::unique_ptr<AVPacket, decltype(&av_packet_unref)> held(packet.get(),
                                                                         &av_packet_unref);
        if (matroska && first) {
            first = false;
            const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (at != AV_NOPTS_VALUE)
                start =
                    std::max(0.0, static_cast<double>(at) *
                                      av_q2d(context->streams[packet->stream_index]->time_base));
            skipOthers();
        }
        if (packet->stream_index != video || packet->size == 0)
            continue;
        // libmpv shows a frame without a presentation time at its decoding time.
        const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (at == AV_NOPTS_VALUE)
            return FrameIndex::unusable("frame " + std::to_string(pts.size()) +
                                        " (in decoding order) has no timestamp");
        if (packet->dts != AV_NOPTS_VALUE) {
            if (lastDts != AV_NOPTS_VALUE && packet->dts < lastDts)
                return FrameIndex::unusable(
                    "the timestamps go back at " +
                    std::to_string(av_q2d(stream->time_base) * static_cast<double>(packet->dts) -
                                   start) +
                    " s");
            lastDts = packet->dts;
        }
        // A stream that starts in the middle (a recording of a broadcast):
        // nothing decodes before its first key frame, nor what would be
        // shown before that frame, whose references are missing.
        if (firstKey == AV_NOPTS_VALUE) {
            if (!(packet->flags & AV_PKT_FLAG_KEY))
                continue;
            firstKey = at;
        } else if (at < firstKey) {
            continue;
        }
        if (cutShort != AV_NOPTS_VALUE)
            pts.push_back(std::exchange(cutShort, AV_NOPTS_VALUE));
        if (packet->flags & AV_PKT_FLAG_CORRUPT)
            cutShort = at;
        else
            pts.push_back(at);
    }
    if (cancelled)
        return FrameIndex::unusable("cancelled");
    return FrameIndex::fromTimestamps(std::move(pts), av_q2d(stream->time_base), start);
}

} // namespace velarion
