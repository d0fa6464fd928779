// The probe of a medium on its own thread: what it reads from a real clip,
// and that its owner ends it at once whatever it is reading.

#include "ProbeThread.h"
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace velarion::test {
namespace {

qsizetype threadCount() {
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

TEST(ProbeThreadTest, ReportsTheExactTimingOfAClip) {
    std::mutex mutex;
    std::optional<ProbeResult> reported;
    ProbeThread probe(fixturePath("h264_2997.mp4"), [&](const ProbeResult& result) {
        std::lock_guard lock(mutex);
        reported = result;
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(mutex);
            return reported.has_value();
        },
        30000));
    EXPECT_TRUE(reported->readable);
    EXPECT_TRUE(reported->hasVideo);
    EXPECT_EQ(reported->frames, 120);
    EXPECT_DOUBLE_EQ(reported->frameRate, 30000.0 / 1001);
}

// A source that gives the start of a clip and then nothing, as a FIFO whose
// writer stalls or a hanging disk would: letting the probe go ends it, with
// no report and no thread left behind.
TEST(ProbeThreadTest, LettingGoOfAProbeThatWaitsForDataEndsItAndItsThread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath("stalled.mp4"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Read-write: the open does not wait for a reader, and a writer stays.
    const int writer = ::open(fifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    QFile clip(QString::fromStdString(fixturePath("h264_25.mp4")));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    const QByteArray start = clip.read(4096);
    ASSERT_EQ(::write(writer, start.constData(), static_cast<std::size_t>(start.size())),
              start.size());

    std::atomic<bool> reported{false};
    auto probe = std::make_unique<ProbeThread>(fifo.toStdString(),
                                               [&](const ProbeResult&) { reported = true; });
    QTest::qWait(300); // well into its wait for more
    EXPECT_FALSE(reported) << "the probe had nothing to finish with";
    const qsizetype probing = threadCount();
    probe.reset();
    EXPECT_FALSE(reported);
    EXPECT_EQ(threadCount(), probing - 1) << "its thread has ended";
    ::close(writer);
}

} // namespace
} // namespace velarion::test
