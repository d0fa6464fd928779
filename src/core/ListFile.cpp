/*
 * Reads list files line by line through a bounded buffer and writes files by way of a temporary
 * one renamed over the target. NextLine takes bytes from the buffer and calls Fill when it is
 * empty; after Suspend, Fill first lets Resume reopen the file at the first byte not yet handed
 * out. A writer goes through Open, Write and Commit, and Abort drops the temporary file at any
 * point before the rename. The test hooks' settings are shared by all readers and writers of the
 * process.
 */
#include "ListFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velarion {

namespace {

constexpr off_t kBufferBytes = 64 * 1024;
constexpr off_t kMinBufferBytes = 4 * 1024;
constexpr int kTempNameAttempts = 100;

long long gFailReadsAt = -1;
int gFailWritesFrom = 0;
int gWriteCalls = 0;

bool UsablePath(const std::string& path) {
    // An embedded NUL would end the path early in c_str(), and the system would open another file
    // than the string names.
    return !path.empty() && path.size() <= kMaxPathBytes && path.find('\0') == std::string::npos;
}

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

// Never blocks: a FIFO opens at once and is then refused as not regular.
int OpenRegularFile(const std::string& path, FileIdentity& identity, off_t* size = nullptr) {
    if (!UsablePath(path)) {
        return -1;
    }
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before it is refused
    // below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    // Checked on the descriptor rather than the path, so the file tested is the one that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    identity = IdentityOf(st);
    if (size) {
        *size = st.st_size;
    }
    return fd;
}

// Most lists are small, and a chain of lists opens one after another: a
// buffer about the file's size (a file that grows only takes more reads).
std::size_t BufferBytesFor(off_t bytesLeft) {
    // A 100-byte file gets 4 KiB and a 1 MiB file 64 KiB. The lower bound also keeps the buffer
    // from being empty, since a read of zero bytes would look like the end of the file.
    return static_cast<std::size_t>(std::clamp<off_t>(bytesLeft, kMinBufferBytes, kBufferBytes));
}

// Assigning {} would keep the capacity, so every suspended list of a deep
// chain would go on holding its buffer.
void Release(std::vector<char>& buffer) {
    std::vector<char>().swap(buffer);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the data, so the next round goes on after what it took.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays, so a name can be appended directly: "a/b.m3u" gives "a/", and a bare name
    // gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// ---- ListFileReader

void ListFileReader::FailReadsAt(long long byteOffset) {
    gFailReadsAt = byteOffset;
}

ListFileReader::~ListFileReader() {
    Close();
}

bool ListFileReader::Open(const std::string& path, const std::vector<FileIdentity>& openAbove) {
    // A failed open thus leaves a closed reader, whose NextLine returns false.
    Close();
    FileIdentity identity;
    off_t size = 0;
    const int fd = OpenRegularFile(path, identity, &size);
    if (fd < 0) {
        return false;
    }
    // Comparing identities also catches a list that reaches itself through a symbolic link or
    // another spelling of its path.
    if (std::find(openAbove.begin(), openAbove.end(), identity) != openAbove.end()) {
        ::close(fd);
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    path_ = path;
    identity_ = identity;
    buffer_.resize(BufferBytesFor(size));
    begin_ = end_ = 0;
    readOffset_ = 0;
    size_ = size;
    suspended_ = false;
    eof_ = false;
    return true;
}

bool ListFileReader::NextLine(std::string& line, bool& overlong) {
    line.clear();
    overlong = false;
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            return false; // an unterminated last line is dropped
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length = lf ? static_cast<std::size_t>(lf - start) : available;
        // A line may span several fills. With 4090 bytes held the room is 5, so 10 more bytes set
        // overlong and add 5, while all 10 are consumed to reach the LF.
        const std::size_t room = kMaxPathBytes - line.size();
        if (length > room) {
            overlong = true;
        }
        line.append(start, std::min(length, room));
        begin_ += length;
        if (lf) {
            ++begin_;
            return true;
        }
    }
}

void ListFileReader::Suspend() {
    if (fd_ < 0) {
        return;
    }
    ::close(fd_);
    fd_ = -1;
    // Bytes read but not handed out are given back: 4096 read with 1000 left resumes at 3096. This
    // must come before the buffer positions are reset, and it keeps Consumed unchanged.
    readOffset_ -= static_cast<int64_t>(end_ - begin_);
    begin_ = end_ = 0;
    Release(buffer_);
    suspended_ = true;
}

bool ListFileReader::Resume() {
    suspended_ = false;
    FileIdentity identity;
    off_t size = 0;
    const int fd = OpenRegularFile(path_, identity, &size);
    if (fd < 0) {
        return false;
    }
    // A file put in place of the old one would have other content at this offset, so its identity
    // must match.
    if (identity != identity_ || ::lseek(fd, readOffset_, SEEK_SET) != readOffset_) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    buffer_.resize(BufferBytesFor(size - readOffset_));
    return true;
}

bool ListFileReader::Fill() {
    // The order matters: eof_ stops a finished list from being reopened, and Resume must run
    // before the test of fd_, which is -1 while suspended.
    if (eof_ || (suspended_ && !Resume()) || fd_ < 0) {
        eof_ = true;
        return false;
    }
    std::size_t want = buffer_.size();
    if (gFailReadsAt >= 0) {
        if (readOffset_ >= gFailReadsAt) {
            eof_ = true;
            return false;
        }
        // Shortens the read to end exactly at the hook's offset: set to 100 with 60 read, at most
        // 40 more are asked for.
        want = std::min(want, static_cast<std::size_t>(gFailReadsAt - readOffset_));
    }
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer_.data(), want);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    readOffset_ += n;
    return true;
}

void ListFileReader::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
    Release(buffer_);
    begin_ = end_ = 0;
    suspended_ = false;
    eof_ = true;
}

// ---- SafeFileWriter

void SafeFileWriter::FailWritesFrom(int n) {
    gFailWritesFrom = n;
    // The count restarts, so n counts from this call on.
    gWriteCalls = 0;
}

SafeFileWriter::~SafeFileWriter() {
    Abort();
}

bool SafeFileWriter::Open(const std::string& target) {
    Abort();
    if (!UsablePath(target)) {
        return false;
    }
    struct stat existing {};
    const bool replaces = ::stat(target.c_str(), &existing) == 0;
    // The rename would put a plain file in the place of a FIFO or a device.
    if (replaces && !S_ISREG(existing.st_mode)) {
        return false;
    }
    // A fixed short name, so that a long target name still leaves room for it.
    const std::string prefix =
        FolderOf(target) + ".velarion-save-" + std::to_string(::getpid()) + "-";
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const std::string temp = prefix + std::to_string(counter++);
        // O_EXCL refuses a name that already exists, so no other writer's file is opened; the
        // counter then gives the next name.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        // Unlike the mode given to open, fchmod ignores the umask, so the new file takes over the
        // old one's permission bits.
        if (replaces) {
            ::fchmod(fd, existing.st_mode & 07777);
        }
        fd_ = fd;
        failed_ = false;
        target_ = target;
        temp_ = temp;
        return true;
    }
    return false;
}

bool SafeFileWriter::Write(const std::string& bytes) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    ++gWriteCalls;
    if ((gFailWritesFrom > 0 && gWriteCalls >= gFailWritesFrom) ||
        !WriteAll(fd_, bytes.data(), bytes.size())) {
        // The failure sticks: later writes are refused and Commit aborts, so a file with a gap
        // does not replace the target.
        failed_ = true;
        return false;
    }
    return true;
}

bool SafeFileWriter::Commit() {
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (fd_ < 0 || failed_ || ::fsync(fd_) != 0) {
        Abort();
        return false;
    }
    const int fd = fd_;
    // Cleared before the close, so that Abort does not close the same descriptor again.
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        Abort();
        return false;
    }
    temp_.clear();
    // The rename is durable once the folder is synced; the data is already whole.
    const std::string folder = FolderOf(target_);
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Trouble here does not fail the commit, as the target has already been replaced.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    target_.clear();
    return true;
}

void SafeFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    target_.clear();
    failed_ = false;
}

std::string M3uLine(const std::string& path) {
    return path + "\n";
}

} // namespace velarion
