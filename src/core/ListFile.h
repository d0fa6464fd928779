#pragma once
// List files (".m3u", ".lst"): the byte-exact reader and the ".m3u" writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velarion {

// Longest path a line may name; longer lines name nothing.
constexpr std::size_t kMaxPathBytes = 4095;

// Device and inode: tells whether two opens reach the same file.
struct FileIdentity {
    unsigned long long dev = 0;
    unsigned long long ino = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Reads a list file line by line: a line ends at LF only, a CR stays, an
// unterminated last line is dropped. Opening fails for a missing file, a
// non-regular file (folder, FIFO: never blocks) and for a list that is already
// open higher up in the nesting (same device and inode).
class ListFileReader {
public:
    // Test hook: reads fail once this many bytes of a file have been read
    // (negative = never).
    static void FailReadsAt(long long byteOffset);

    ListFileReader() = default;
    ~ListFileReader();
    ListFileReader(const ListFileReader&) = delete;
    ListFileReader& operator=(const ListFileReader&) = delete;

    bool Open(const std::string& path, const std::vector<FileIdentity>& openAbove = {});
    // Next line into `line`; false at the end or at a read error. A line
    // longer than kMaxPathBytes comes back with `overlong` set and only its
    // first kMaxPathBytes bytes, so memory stays bounded.
    bool NextLine(std::string& line, bool& overlong);
    // Gives back the descriptor and the buffer while a nested list is read, so
    // that deep nesting holds neither; the next NextLine reopens the same file
    // (same identity, else it reads as a read error) where reading stopped.
    void Suspend();
    void Close();

    FileIdentity Identity() const { return identity_; }
    // Size at the open, and the bytes of it handed out as lines so far.
    int64_t Size() const { return size_; }
    int64_t Consumed() const { return readOffset_ - static_cast<int64_t>(end_ - begin_); }
    // Bytes of buffer the reader holds: none while suspended or closed.
    std::size_t HeldBytes() const { return buffer_.capacity(); }

private:
    bool Fill();
    bool Resume();

    int fd_ = -1;
    std::string path_;
    FileIdentity identity_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    int64_t readOffset_ = 0; // file offset of buffer_[end_]
    int64_t size_ = 0;
    bool suspended_ = false;
    bool eof_ = false;
};

// Writes a file so that the old file at the target stays whole until every
// write has succeeded: a temporary file in the same folder replaces the
// target on Commit. Abort (or destruction without Commit) removes it.
class SafeFileWriter {
public:
    // Test hook: fails the write calls from the n-th on (0 = none).
    static void FailWritesFrom(int n);

    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    bool Open(const std::string& target);
    bool Write(const std::string& bytes);
    bool Commit(); // fsync, close, rename over the target
    void Abort();

private:
    int fd_ = -1;
    bool failed_ = false;
    std::string target_;
    std::string temp_;
};

// One ".m3u" line: the path's bytes and one LF.
std::string M3uLine(const std::string& path);

} // namespace velarion
