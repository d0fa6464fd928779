/*
 * Opens the video stream a MediaInput picks, sets up a libavcodec decoder for it and hands out its
 * frames one call at a time. The constructor stops at the first step that fails and leaves its
 * reason in problem_, after which next() returns End without touching the decoder. Otherwise
 * next() alternates between taking frames out and feeding packets in until the decoder is drained.
 */
#include "FrameDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>

namespace velarion {

FrameDecoder::FrameDecoder(const std::string& path, int threads, const std::atomic<bool>& cancelled)
    : input_(path, cancelled) {
    AVFormatContext* context = input_.context();
    if (!context || avformat_find_stream_info(context, nullptr) < 0) {
        problem_ = path + " is not a video file that can be read";
        return;
    }
    stream_ = input_.videoStream();
    // Cover art in a sound file is also a video stream, so the attached-picture flag is tested
    // too.
    if (stream_ < 0 || (context->streams[stream_]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        problem_ = path + " has no video (sound only)";
        return;
    }
    for (unsigned i = 0; i < context->nb_streams; ++i)
        if (static_cast<int>(i) != stream_)
            context->streams[i]->discard = AVDISCARD_ALL;
    const AVCodecParameters* parameters = context->streams[stream_]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    packet_ = av_packet_alloc();
    if (!codec_ || !packet_ || avcodec_parameters_to_context(codec_, parameters) < 0) {
        problem_ = path + ": no decoder for its video";
        return;
    }
    codec_->thread_count = threads;
    codec_->pkt_timebase = context->streams[stream_]->time_base;
    if (avcodec_open2(codec_, decoder, nullptr) < 0)
        problem_ = path + ": its video cannot be decoded";
}

FrameDecoder::~FrameDecoder() {
    // Both calls accept null pointers, so this also works after a constructor that returned early.
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
}

std::int64_t FrameDecoder::declaredFrames() const {
    if (stream_ < 0)
        return 0;
    return std::max<std::int64_t>(input_.context()->streams[stream_]->nb_frames, 0);
}

FrameDecoder::Next FrameDecoder::next(AVFrame* frame) {
    if (!problem_.empty())
        return Next::End;
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame);
        if (received >= 0) {
            ++decoded_;
            return Next::Frame;
        }
        // EAGAIN asks for more packets; any other error ends the stream. With 100 frames declared
        // and 97 decoded the result is CutShort, while a declared count of 0 proves nothing and
        // gives End.
        if (received != AVERROR(EAGAIN)) {
            const std::int64_t declared = declaredFrames();
            return readFailed_ || (declared > 0 && decoded_ < declared) ? Next::CutShort
                                                                        : Next::End;
        }
        const int read = av_read_frame(input_.context(), packet_);
        if (read < 0) {
            readFailed_ = read != AVERROR_EOF;
            // A null packet starts draining: the decoder then gives up the frames it still holds
            // back for reordering or threading.
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        // A packet the decoder refuses is left out, as FFmpeg's own tools do.
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
    }
}

} // namespace velarion
