// The frame index of real clips: every frame at the time its clip gives it,
// the same time as libmpv's time-pos while libmpv shows that frame (read
// from the pixels), and a clear reason where a file cannot be indexed.

#include "Fixtures.h"
#include "FrameIndex.h"
#include "FrameIndexThread.h"
#include "FrameNumber.h"
#include "MpvOptions.h"

#include <mpv/client.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velarion::test {
namespace {

// Matroska keeps times in milliseconds.
constexpr double kTimeTolerance = 0.0006;

struct Clip {
    const char* name;
    std::int64_t frames;
    std::function<double(std::int64_t)> time; // of frame k, as the clip was made
    bool constant;
    std::vector<std::int64_t> shown; // frames to look at in libmpv
    std::int64_t firstPicture = 0;   // the number on the first frame's picture
};

double vfr30Then15(std::int64_t k) {
    return static_cast<double>(k < 60 ? k : 60 + 2 * (k - 60)) / 30;
}

double irregular(std::int64_t k) {
    constexpr int kKept[] = {0, 2, 3, 6};
    return static_cast<double>(7 * (k / 4) + kKept[k % 4]) / 120;
}

double dropped120(std::int64_t k) {
    std::int64_t n = -1;
    for (std::int64_t kept = -1; kept < k;) {
        ++n;
        if (n != 40 && !(n >= 100 && n <= 102) && !(n >= 180 && n <= 189))
            ++kept;
    }
    return static_cast<double>(n) / 120;
}

const std::vector<Clip>& clips() {
    static const std::vector<Clip> table = {
        {"vfr_30_15.mkv", 120, vfr30Then15, false, {0, 59, 60, 61, 119}},
        {"vfr_30_15.mp4", 120, vfr30Then15, false, {0, 59, 60, 61, 119}},
        // libmpv plays the default stream, not the first.
        {"two_videos.mkv", 120, vfr30Then15, false, {0, 60, 119}},
        {"irregular.mp4", 100, irregular, false, {0, 1, 2, 3, 50, 99}},
        {"dropped_120.mkv", 226, dropped120, false, {39, 40, 41, 99, 100, 177, 178, 225}},
        {"h264_2997.mp4", 120, [](std::int64_t k) { return k * 1001.0 / 30000; }, true, {0, 119}},
        {"vp9.webm", 100, [](std::int64_t k) { return k / 25.0; }, true, {0, 99}},
        // MPEG-TS starts at 1.4 s; libmpv's timeline starts at the first frame.
        {"mpeg2.ts", 100, [](std::int64_t k) { return k / 25.0; }, true, {0, 37, 99}},
        // Packets with decoding times only.
        {"mpeg4.avi", 100, [](std::int64_t k) { return k / 25.0; }, true, {0, 1, 2, 50, 99}},
        // MP4 edit lists: one that delays the start, one that starts later in
        // the stream than its first frame.
        {"late.mp4", 100, [](std::int64_t k) { return 0.5 + k / 25.0; }, true, {0, 99}},
        // Matroska's timeline starts at its first cluster, here the first frame's.
        {"late.mkv", 100, [](std::int64_t k) { return k / 25.0; }, true, {0, 99}},
        {"trimmed.mp4", 100, [](std::int64_t k) { return -1 + k / 25.0; }, true, {0, 24, 25, 99}},
    };
    return table;
}

FrameIndex indexOf(const std::string& name) {
    const std::atomic<bool> cancelled{false};
    return buildFrameIndex(fixturePath(name), cancelled);
}

TEST(FrameIndexMediaTest, EveryFrameIsAtTheTimeItsClipGivesIt) {
    for (const Clip& clip : clips()) {
        SCOPED_TRACE(clip.name);
        const FrameIndex index = indexOf(clip.name);
        ASSERT_TRUE(index.usable()) << index.problem();
        ASSERT_EQ(index.frameCount(), clip.frames);
        EXPECT_EQ(index.constantRate(), clip.constant);
        for (std::int64_t k = 0; k < clip.frames; ++k)
            ASSERT_NEAR(index.timeOf(k), clip.time(k), kTimeTolerance) << "frame " << k;
        const double span = clip.time(clip.frames - 1) - clip.time(0);
        EXPECT_NEAR(index.averageRate(), (clip.frames - 1) / span, 1e-3 * clip.frames / span);

        // The frame on screen: from its own time (or a little before, for a
        // time rounded down on the way) until the next one's.
        double smallest = 1e9;
        for (std::int64_t k = 0; k + 1 < clip.frames; ++k)
            smallest = std::min(smallest, index.timeOf(k + 1) - index.timeOf(k));
        for (std::int64_t k = 0; k + 1 < clip.frames; ++k) {
            const double at = index.timeOf(k);
            const double next = index.timeOf(k + 1);
            ASSERT_EQ(index.frameAt(at), k);
            ASSERT_EQ(index.frameAt(at - 0.2 * smallest), k);
            ASSERT_EQ(index.frameAt(next - 0.3 * (next - at)), k);
        }
        EXPECT_EQ(index.frameAt(index.timeOf(0) - 10), 0);
        EXPECT_EQ(index.frameAt(index.timeOf(clip.frames - 1) + 10), clip.frames - 1);
    }
}

struct HandleDestroyer {
    void operator()(mpv_handle* mpv) const { mpv_terminate_destroy(mpv); }
};

// A libmpv handle with the engine's options that shows frames without a
// window: what it shows after an exact seek is read from its screenshot.
class MpvShows {
public:
    explicit MpvShows(const std::string& path) : mpv_(mpv_create()) {
        for (auto [name, value] : kEmbeddedPlayerOptions)
            mpv_set_option_string(mpv_.get(), name, value);
        mpv_set_option_string(mpv_.get(), mpvname::kVo, "null");
        mpv_set_option_string(mpv_.get(), mpvname::kAo, "null");
        mpv_set_option_string(mpv_.get(), mpvname::kHwdec, "no");
        // From far enough back to find a key frame in every clip (the engine
        // goes back further each time a seek finds none).
        double offset = 10;
        mpv_set_option(mpv_.get(), mpvname::kHrSeekDemuxerOffset, MPV_FORMAT_DOUBLE, &offset);
        mpv_initialize(mpv_.get());
        const char* load[] = {mpvname::kLoadFile, path.c_str(), nullptr};
        mpv_command(mpv_.get(), load);
        loaded_ = waitFor(MPV_EVENT_FILE_LOADED) && waitFor(MPV_EVENT_PLAYBACK_RESTART);
    }

    bool loaded() const { return loaded_; }

    struct Shown {
        double time = -1000; // time-pos
        int frame = -1;      // the number on the picture
    };
    // Sets time-pos rather than seeking: an absolute seek to a negative time
    // counts from the end. hr-seek=yes makes it exact.
    Shown afterSeek(double time) {
        Shown shown;
        if (mpv_set_property(mpv_.get(), mpvname::kTimePos, MPV_FORMAT_DOUBLE, &time) < 0 ||
            !waitFor(MPV_EVENT_PLAYBACK_RESTART))
            return shown;
        mpv_get_property(mpv_.get(), mpvname::kTimePos, MPV_FORMAT_DOUBLE, &shown.time);
        const char* screenshot[] = {"screenshot-raw", "video", nullptr};
        mpv_node picture{};
        if (mpv_command_ret(mpv_.get(), screenshot, &picture) < 0)
            return shown;
        shown.frame = frameNumber(toImage(picture));
        mpv_free_node_contents(&picture);
        return shown;
    }

private:
    bool waitFor(mpv_event_id id) {
        QElapsedTimer waiting;
        waiting.start();
        while (waiting.elapsed() < 20000) {
            const mpv_event* event = mpv_wait_event(mpv_.get(), 1);
            if (event->event_id == id)
                return true;
            if (event->event_id == MPV_EVENT_END_FILE)
                return false;
        }
        return false;
    }

    static QImage toImage(const mpv_node& picture) {
        std::int64_t width = 0, height = 0, stride = 0;
        const mpv_byte_array* data = nullptr;
        if (picture.format != MPV_FORMAT_NODE_MAP)
            return {};
        for (int i = 0; i < picture.u.list->num; ++i) {
            const std::string key = picture.u.list->keys[i];
            const mpv_node& value = picture.u.list->values[i];
            if (key == "w")
                width = value.u.int64;
            else if (key == "h")
                height = value.u.int64;
            else if (key == "stride")
                stride = value.u.int64;
            else if (key == "data" && value.format == MPV_FORMAT_BYTE_ARRAY)
                data = value.u.ba;
        }
        if (!data)
            return {};
        return QImage(static_cast<const uchar*>(data->data), static_cast<int>(width),
                      static_cast<int>(height), static_cast<qsizetype>(stride),
                      QImage::Format_RGB32)
            .copy();
    }

    std::unique_ptr<mpv_handle, HandleDestroyer> mpv_;
    bool loaded_ = false;
};

TEST(FrameIndexMediaTest, LibmpvShowsEachFrameAtTheIndexsTime) {
    std::vector<Clip> table = clips();
    // Video from 0.5 s after sound from 0 s, where the timeline begins, in
    // Matroska and MPEG-TS; and files cut off.
    table.push_back({"h264_audio.mkv", 100, nullptr, true, {0, 50, 99}});
    table.push_back({"audio_first.ts", 100, nullptr, true, {0, 50, 99}});
    table.push_back({"cut_vfr.mkv", 0, nullptr, false, {0}});
    table.push_back({"mid_gop.ts", 0, nullptr, true, {0, 1, 2}, 48});
    table.push_back({"cut_faststart.mp4", 0, nullptr, false, {0}});
    for (const Clip& clip : table) {
        SCOPED_TRACE(clip.name);
        const FrameIndex index = indexOf(clip.name);
        ASSERT_TRUE(index.usable()) << index.problem();
        std::vector<std::int64_t> shown = clip.shown;
        shown.push_back(index.frameCount() - 1);
        MpvShows mpv(fixturePath(clip.name));
        ASSERT_TRUE(mpv.loaded());
        for (const std::int64_t k : shown) {
            if (k >= index.frameCount())
                continue;
            const MpvShows::Shown seen = mpv.afterSeek(index.timeOf(k));
            EXPECT_EQ(seen.frame, clip.firstPicture + k)
                << "seek to frame " << k << " at " << index.timeOf(k);
            EXPECT_NEAR(seen.time, index.timeOf(k), 1e-6) << "frame " << k;
        }
    }
}

// A file cut off ends where its whole packets end: the frames before it are
// the whole file's, and the last is one that libmpv can show.
TEST(FrameIndexMediaTest, AFileCutOffEndsWhereItsPacketsEnd) {
    const struct {
        const char* cut;
        const char* whole;
    } cases[] = {{"cut_vfr.mkv", "vfr_30_15.mkv"}, {"cut_faststart.mp4", "vfr_30_15.mp4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        const FrameIndex cut = indexOf(c.cut);
        const FrameIndex whole = indexOf(c.whole);
        ASSERT_TRUE(cut.usable()) << cut.problem();
        EXPECT_GT(cut.frameCount(), 10);
        EXPECT_LT(cut.frameCount(), whole.frameCount() - 10);
        for (std::int64_t k = 0; k < cut.frameCount(); ++k)
            ASSERT_DOUBLE_EQ(cut.timeOf(k), whole.timeOf(k)) << "frame " << k;
    }
}

TEST(FrameIndexMediaTest, AFileThatCannotBeIndexedSaysWhy) {
    const struct {
        const char* name;
        const char* problem;
    } cases[] = {
        {"audio.wav", "no video stream"},
        {"notmedia.mp4", "not a medium"},
        {"empty.mp4", "not a medium"},
        {"truncated.mp4", "not a medium"}, // its index was at the end
        {"raw.h264", "no timestamps"},
        {"restart.ts", "go back"},
        {"missing.mp4", "not a medium"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameIndex index = indexOf(c.name);
        EXPECT_FALSE(index.usable());
        EXPECT_NE(index.problem().find(c.problem), std::string::npos) << index.problem();
        EXPECT_EQ(index.frameCount(), 0);
        EXPECT_EQ(index.frameAt(1.0), -1);
    }
}

TEST(FrameIndexMediaTest, TheThreadReportsTheIndexOfAClip) {
    std::mutex mutex;
    std::optional<FrameIndex> reported;
    FrameIndexThread thread(fixturePath("vfr_30_15.mkv"), [&](FrameIndex index) {
        std::lock_guard lock(mutex);
        reported = std::move(index);
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(mutex);
            return reported.has_value();
        },
        30000));
    EXPECT_EQ(reported->frameCount(), 120);
    EXPECT_DOUBLE_EQ(reported->timeOf(119), 5.933);
}

qsizetype threadCount() {
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A file still being written, whose writer has stalled: letting go of its
// build ends it while it waits for more, with no report and no thread left.
TEST(FrameIndexMediaTest, LettingGoOfABuildThatWaitsForDataEndsItAndItsThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath("growing.mkv"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    QFile clip(QString::fromStdString(fixturePath("vfr_30_15.mkv")));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QByteArray start = clip.read(clip.size() / 2);
    ASSERT_EQ(::write(writer, start.constData(), static_cast<std::size_t>(start.size())),
              start.size());

    std::atomic<bool> reported{false};
    auto thread = std::make_unique<FrameIndexThread>(fifo.toStdString(),
                                                     [&](const FrameIndex&) { reported = true; });
    QTest::qWait(300); // past the packets written, waiting for more
    EXPECT_FALSE(reported) << "the build had nothing to finish with";
    const qsizetype building = threadCount();
    thread.reset();
    EXPECT_FALSE(reported);
    EXPECT_EQ(threadCount(), building - 1) << "its thread has ended";
    ::close(writer);
}

} // namespace
} // namespace velarion::test
