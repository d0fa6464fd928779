#include "MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace velarion {

namespace {
// How often a read that waits for data looks whether it has been cancelled.
constexpr int kCancelPollMs = 5;
constexpr int kReadBufferSize = 64 * 1024;
} // namespace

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

MediaInput::MediaInput(const std::string& path, const std::atomic<bool>& cancelled)
    : file_(std::make_unique<CancellableFile>(path, cancelled)) {
    AVFormatContext* raw = file_->io() ? avformat_alloc_context() : nullptr;
    if (!raw)
        return;
    raw->pb = file_->io();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = {&CancellableFile::interrupted, file_.get()};
    // libmpv reads MP4 edit lists the simple way: a leading empty edit delays
    // the stream, a later start gives the frames before it negative times,
    // and no frame is left out. Other demuxers ignore the option.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "advanced_editlist", "0", 0);
    // The name only helps to guess the format; it is never opened as a URL.
    if (avformat_open_input(&raw, path.c_str(), nullptr, &options) >= 0)
        context_ = raw;
    av_dict_free(&options);
}

MediaInput::~MediaInput() {
    avformat_close_input(&context_);
}

bool MediaInput::formatIs(const char* name) const {
    if (!context_ || !context_->iformat)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* names = context_->iformat->name; names;) {
        const char* comma = std::strchr(names, ',');
        const std::size_t size =
            comma ? static_cast<std::size_t>(comma - names) : std::strlen(names);
        if (size == length && std::strncmp(names, name, length) == 0)
            return true;
        names = comma ? comma + 1 : nullptr;
    }
    return false;
}

int MediaInput::videoStream() const {
    if (!context_)
        return -1;
    int best = -1;
    auto rank = [this](int index) {
        const int disposition = context_->streams[index]->disposition;
        return std::make_tuple((disposition & AV_DISPOSITION_FORCED) != 0,
                               (disposition & AV_DISPOSITION_DEFAULT) != 0,
                               (disposition & AV_DISPOSITION_ATTACHED_PIC) == 0);
    };
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        const int index = static_cast<int>(i);
        if (context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (best < 0 || rank(index) > rank(best)))
            best = index;
    }
    return best;
}

} // namespace velarion
