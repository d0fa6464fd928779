// Why a snapshot could not be written, in words: a full disk says so (the
// picture encoder alone would call it an unknown error), anything else in
// the system's words.

#include "SnapshotFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace velarion::test {
namespace {

const QString kDiskFull = QStringLiteral("ディスクの空き容量がありません");

TEST(SnapshotFilesTest, AFullDiskOrQuotaSaysSoAndOtherErrorsInTheSystemsWords) {
    EXPECT_EQ(FileErrorText(ENOSPC), kDiskFull);
    EXPECT_EQ(FileErrorText(EDQUOT), kDiskFull);
    for (int error : {EACCES, EROFS, EIO}) {
        EXPECT_EQ(FileErrorText(error), QString::fromLocal8Bit(std::strerror(error)));
        EXPECT_NE(FileErrorText(error), kDiskFull);
    }
}

// /dev/full answers every write as a full disk does.
TEST(SnapshotFilesTest, AWriteOntoAFullDeviceSaysTheDiskIsFull) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(WriteAll(fd, QByteArray(100000, 'x')), kDiskFull);
    EXPECT_EQ(WriteAll(fd, QByteArray()), QString()); // nothing to write fails nothing
    ::close(fd);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    EXPECT_EQ(WriteAll(null, QByteArray(100000, 'x')), QString());
    ::close(null);
}

} // namespace
} // namespace velarion::test
