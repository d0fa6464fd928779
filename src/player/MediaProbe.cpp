#include "MediaProbe.h"

#include "FrameTiming.h"
#include "MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace velarion {

namespace {

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

double streamRate(const AVStream* stream) {
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    return exactFrameRate(av_q2d(rate));
}

// The end of the last frame, in the stream's time base: the latest
// presentation time plus its duration among the packets near the end.
std::int64_t videoEnd(AVFormatContext* context, int index, std::int64_t frameTicks) {
    const AVStream* stream = context->streams[index];
    std::int64_t target = INT64_MAX / 2;
    if (context->duration != AV_NOPTS_VALUE) {
        // A second before the end: demuxers without an index (MPEG-TS) land
        // after the key frame, past frames that are shown later (B-frames).
        std::int64_t end = context->duration - AV_TIME_BASE;
        if (context->start_time != AV_NOPTS_VALUE)
            end += context->start_time;
        target = av_rescale_q(end, AV_TIME_BASE_Q, stream->time_base);
    }
    // Without a seek the scan reads from where stream probing stopped: slower, still right.
    av_seek_frame(context, index, target, AVSEEK_FLAG_BACKWARD);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::int64_t last = AV_NOPTS_VALUE;
    while (packet && av_read_frame(context, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (pts != AV_NOPTS_VALUE) {
                const std::int64_t length = packet->duration > 0 ? packet->duration : frameTicks;
                last = last == AV_NOPTS_VALUE ? pts + length : std::max(last, pts + length);
            }
        }
        av_packet_unref(packet.get());
    }
    return last;
}

} // namespace

ProbeResult probeMedia(const std::string& path, const std::atomic<bool>& cancelled) {
    ProbeResult result;
    MediaInput input(path, cancelled);
    AVFormatContext* context = input.context();
    if (!context || avformat_find_stream_info(context, nullptr) < 0 || cancelled)
        return result;
    result.readable = true;

    const int index = input.videoStream();
    if (index < 0)
        return result;
    const AVStream* stream = context->streams[index];
    if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
        return result;
    result.frameRate = streamRate(stream);
    if (result.frameRate <= 0)
        return result;
    result.hasVideo = true;

    const double tick = av_q2d(stream->time_base);
    const auto frameTicks =
        static_cast<std::int64_t>(std::llround(1.0 / (result.frameRate * tick)));
    std::int64_t start = stream->start_time;
    const std::int64_t end = videoEnd(context, index, std::max<std::int64_t>(frameTicks, 1));
    if (start == AV_NOPTS_VALUE || end == AV_NOPTS_VALUE || end <= start)
        return result;
    if (cancelled)
        return {};
    result.frames = std::round(static_cast<double>(end - start) * tick * result.frameRate);
    return result;
}

} // namespace velarion
