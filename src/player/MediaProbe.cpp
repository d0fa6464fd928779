#include "MediaProbe.h"

#include "FrameTiming.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

namespace velarion {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// How often a read that waits for data looks whether it has been cancelled.
constexpr int kCancelPollMs = 5;
constexpr int kReadBufferSize = 64 * 1024;

// The file, read without ever blocking for long: libavformat's own file
// protocol opens and reads with blocking calls that no cancel can end (a
// FIFO without a writer blocks in open()).
class CancellableFile {
public:
    CancellableFile(const std::string& path, const std::atomic<bool>& cancelled)
        : cancelled_(cancelled), fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0)
            return;
        regular_ = S_ISREG(info.st_mode);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferSize));
        if (buffer)
            io_ = avio_alloc_context(buffer, kReadBufferSize, 0, this, &CancellableFile::read,
                                     nullptr, &CancellableFile::seek);
        if (!io_)
            av_free(buffer);
        else if (!regular_)
            io_->seekable = 0;
    }
    ~CancellableFile() {
        if (io_)
            av_freep(&io_->buffer);
        avio_context_free(&io_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    CancellableFile(const CancellableFile&) = delete;
    CancellableFile& operator=(const CancellableFile&) = delete;

    AVIOContext* io() const { return io_; }

    // libavformat's interrupt callback: its loops end as soon as it says so.
    static int interrupted(void* self) {
        return static_cast<CancellableFile*>(self)->cancelled_.load() ? 1 : 0;
    }

private:
    static int read(void* self, std::uint8_t* buffer, int size) {
        auto* file = static_cast<CancellableFile*>(self);
        while (!file->cancelled_) {
            const ssize_t got = ::read(file->fd_, buffer, static_cast<std::size_t>(size));
            if (got > 0)
                return static_cast<int>(got);
            if (got == 0)
                return AVERROR_EOF;
            if (errno == EAGAIN) {
                pollfd ready{file->fd_, POLLIN, 0};
                ::poll(&ready, 1, kCancelPollMs);
            } else if (errno != EINTR) {
                return AVERROR(errno);
            }
        }
        return AVERROR_EXIT;
    }

    static std::int64_t seek(void* self, std::int64_t offset, int whence) {
        auto* file = static_cast<CancellableFile*>(self);
        if (!file->regular_)
            return AVERROR(ESPIPE);
        if (whence & AVSEEK_SIZE) {
            struct stat info {};
            return ::fstat(file->fd_, &info) == 0 ? info.st_size : AVERROR(errno);
        }
        const off_t at = ::lseek(file->fd_, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    const std::atomic<bool>& cancelled_;
    int fd_;
    bool regular_ = false;
    AVIOContext* io_ = nullptr;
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
    CancellableFile file(path, cancelled);
    AVFormatContext* raw = file.io() ? avformat_alloc_context() : nullptr;
    if (!raw)
        return result;
    raw->pb = file.io();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = {&CancellableFile::interrupted, &file};
    // The name only helps to guess the format; it is never opened as a URL.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return result;
    std::unique_ptr<AVFormatContext, InputCloser> context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0 || cancelled)
        return result;
    result.readable = true;

    const int index = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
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
    const std::int64_t end = videoEnd(context.get(), index, std::max<std::int64_t>(frameTicks, 1));
    if (start == AV_NOPTS_VALUE || end == AV_NOPTS_VALUE || end <= start)
        return result;
    if (cancelled)
        return {};
    result.frames = std::round(static_cast<double>(end - start) * tick * result.frameRate);
    return result;
}

} // namespace velarion
