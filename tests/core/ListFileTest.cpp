/*
 * Checks reading a list file line by line and writing one so that the old file survives a failure.
 * The reader is opened, asked for lines until it returns false, and may be suspended between
 * lines. The writer is opened, given lines and committed; until then the target keeps its old
 * content. Both classes have static switches that make reads or writes fail, which a test has to
 * turn off again because they outlive the object. Each test works in its own temporary folder.
 */
#include "ListFile.h"
#include "TempDir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace velarion {
namespace {

using test::ReadFile;
using test::TempDir;

// Reads on from where the reader stands until NextLine returns false, which covers the end of the
// file and a read error alike.
std::vector<std::string> ReadAll(ListFileReader& reader, std::vector<bool>* overlong = nullptr) {
    std::vector<std::string> lines;
    std::string line;
    bool tooLong = false;
    while (reader.NextLine(line, tooLong)) {
        lines.push_back(line);
        if (overlong) {
            overlong->push_back(tooLong);
        }
    }
    return lines;
}

// Lists hidden names too, so a leftover temporary file shows whatever it is called. The order of
// readdir is not defined; the callers expect one name at most.
std::vector<std::string> FolderEntries(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = ::opendir(path.c_str());
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(d);
    return names;
}

TEST(ListFileReader, SplitsAtLineFeedOnly) {
    TempDir dir;
    ListFileReader reader;
    ASSERT_TRUE(reader.Open(
        dir.Write("l", "a\r\n\nb c\t\n\xff\x01\n" + std::string("x\0y", 3) + "\nlast")));
    // A carriage return, a tab, a NUL and bytes that are not UTF-8 all stay in the line. The text
    // after the last line feed is not delivered.
    EXPECT_EQ(ReadAll(reader),
              (std::vector<std::string>{"a\r", "", "b c\t", "\xff\x01", std::string("x\0y", 3)}));
}

TEST(ListFileReader, LinesAcrossBufferRefillsAndBeyondThePathLimit) {
    TempDir dir;
    const std::string longPath(kMaxPathBytes, 'p');
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) { // well past one 64 KiB buffer
        bytes += longPath + "\n" + std::to_string(i) + "\n";
        expected.push_back(longPath);
        expected.push_back(std::to_string(i));
    }
    // One line a single byte over the limit and one of three million bytes, to show that the rest
    // of a long line is skipped up to its line feed and does not come back as further lines.
    bytes += std::string(kMaxPathBytes + 1, 'q') + "\n" + std::string(3'000'000, 'r') + "\nend\n";
    ListFileReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("l", bytes)));
    std::vector<bool> overlong;
    const std::vector<std::string> lines = ReadAll(reader, &overlong);
    ASSERT_EQ(lines.size(), expected.size() + 3);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(lines[i], expected[i]) << i;
        ASSERT_FALSE(overlong[i]);
    }
    // Overlong lines keep only what a path may hold; reading goes on after them.
    EXPECT_TRUE(overlong[expected.size()]);
    EXPECT_EQ(lines[expected.size()], std::string(kMaxPathBytes, 'q'));
    EXPECT_TRUE(overlong[expected.size() + 1]);
    EXPECT_EQ(lines[expected.size() + 1].size(), kMaxPathBytes);
    EXPECT_EQ(lines.back(), "end");
    EXPECT_FALSE(overlong.back());
}

TEST(ListFileReader, RefusesWhatIsNoRegularFileOrAlreadyOpen) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    ListFileReader reader;
    EXPECT_FALSE(reader.Open(dir.path()));
    // Opening a FIFO for reading normally blocks until a writer appears, so returning at all is
    // part of what is checked.
    EXPECT_FALSE(reader.Open(dir / "fifo"));
    EXPECT_FALSE(reader.Open(dir / "missing"));
    EXPECT_FALSE(reader.Open(""));

    const std::string list = dir.Write("l", "a\n");
    ListFileReader outer;
    ASSERT_TRUE(outer.Open(list));
    // Files already being read are recognised by identity, not by path: the detour through "/./"
    // names the same file. With an empty set the same file opens a second time.
    EXPECT_FALSE(reader.Open(dir.path() + "/./l", {outer.Identity()}));
    EXPECT_TRUE(reader.Open(list, {}));
}

// A chain of nested lists suspends one reader per level: a suspended or
// closed reader holds no buffer, whatever it had before.
TEST(ListFileReader, SuspendedReaderResumesWhereItStoppedAndHoldsNoBuffer) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += "line" + std::to_string(i) + "\n";
    }
    ListFileReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("l", bytes)));
    std::string line;
    bool overlong = false;
    for (int i = 0; i < 20000; ++i) {
        // The lines come to 188890 bytes, so the file spans several buffers, and a suspension
        // every 997 lines falls at varying places within them. The first one comes before anything
        // has been read.
        if (i % 997 == 0) {
            reader.Suspend();
            ASSERT_EQ(reader.HeldBytes(), 0u) << i;
        }
        ASSERT_TRUE(reader.NextLine(line, overlong));
        ASSERT_EQ(line, "line" + std::to_string(i));
        ASSERT_LE(reader.HeldBytes(), 64u * 1024);
    }
    EXPECT_FALSE(reader.NextLine(line, overlong));
    reader.Close();
    EXPECT_EQ(reader.HeldBytes(), 0u);

    // A small list takes no more than a small buffer.
    ASSERT_TRUE(reader.Open(dir.Write("small", "a\nb\n")));
    ASSERT_TRUE(reader.NextLine(line, overlong));
    EXPECT_LE(reader.HeldBytes(), 4096u);
}

TEST(ListFileReader, ReadErrorEndsTheFileAtThatByte) {
    TempDir dir;
    ListFileReader reader;
    ASSERT_TRUE(reader.Open(dir.Write("l", "one\ntwo\nthree\n")));
    // Byte 6 is the "o" of "two". The "tw" read before it has no line feed and is dropped, as an
    // unfinished last line is.
    ListFileReader::FailReadsAt(6);
    const std::vector<std::string> lines = ReadAll(reader);
    ListFileReader::FailReadsAt(-1);
    EXPECT_EQ(lines, (std::vector<std::string>{"one"}));
}

// Nothing is escaped or checked. A path that ends in a carriage return gets the line feed after it
// and reads back unchanged.
TEST(M3uLine, PathBytesAndOneLineFeed) {
    EXPECT_EQ(M3uLine("/a b/c.mp4"), "/a b/c.mp4\n");
    EXPECT_EQ(M3uLine("\xff\r"), "\xff\r\n");
    EXPECT_EQ(M3uLine(""), "\n");
}

TEST(SafeFileWriter, WritesAndReadsBackTheSameEntries) {
    TempDir dir;
    const std::vector<std::string> entries = {"/x/a.mp4", "rel/b.avi", " c\t", "\x82\xa0.mp4"};
    const std::string target = dir / "out.m3u";
    {
        // The inner block destroys the writer before the folder is listed, so a file it left
        // behind would be seen.
        SafeFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        for (const std::string& e : entries) {
            ASSERT_TRUE(writer.Write(M3uLine(e)));
        }
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadFile(target), "/x/a.mp4\nrel/b.avi\n c\t\n\x82\xa0.mp4\n");
    ListFileReader reader;
    ASSERT_TRUE(reader.Open(target));
    EXPECT_EQ(ReadAll(reader), entries);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"out.m3u"}));
}

TEST(SafeFileWriter, ReplacesAnExistingFileKeepingItsMode) {
    TempDir dir;
    const std::string target = dir.Write("list.m3u", "old\n");
    // The mode has to be carried over from the old file, so it is set to 0640 explicitly.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    ASSERT_TRUE(writer.Write("new\n"));
    EXPECT_EQ(ReadFile(target), "old\n"); // untouched until Commit
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFile(target), "new\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFileWriter, FailedWriteKeepsTheOldFileWholeAndLeavesNoTemp) {
    for (int failFrom : {1, 2, 3}) {
        SCOPED_TRACE(failFrom);
        TempDir dir;
        const std::string target = dir.Write("list.m3u", "old 1\nold 2\n");
        SafeFileWriter::FailWritesFrom(failFrom);
        SafeFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            // Write stands before ok so that the remaining calls are still made after the first
            // failure.
            ok = writer.Write("entry\n") && ok;
        }
        // With the switch off again, the refusals below come from the writer's own memory of the
        // failure.
        SafeFileWriter::FailWritesFrom(0);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(writer.Write("after\n")); // a failed writer stays failed
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(ReadFile(target), "old 1\nold 2\n");
        EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"list.m3u"}));
    }
}

TEST(SafeFileWriter, AbandonedWriterLeavesNothing) {
    TempDir dir;
    {
        SafeFileWriter writer;
        ASSERT_TRUE(writer.Open(dir / "new.m3u"));
        ASSERT_TRUE(writer.Write("x\n"));
    }
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

// After a failed Open the writer is still usable as an object: Write and Commit just return false,
// and nothing is created.
TEST(SafeFileWriter, TargetsThatCannotBeWritten) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    SafeFileWriter writer;
    EXPECT_FALSE(writer.Open(dir / "sub"));                // a folder
    EXPECT_FALSE(writer.Open(dir / "no/such/folder.m3u")); // folder missing
    EXPECT_FALSE(writer.Open(""));
    EXPECT_FALSE(writer.Write("x"));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"sub"}));
}

// The name is 254 bytes long, one short of the 255 that Linux file systems commonly allow. A
// temporary name made by adding a longer suffix to it would not fit.
TEST(SafeFileWriter, LongFileNameStillSaves) {
    TempDir dir;
    const std::string target = dir / (std::string(250, 'n') + ".m3u");
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target));
    ASSERT_TRUE(writer.Write("a\n"));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadFile(target), "a\n");
}

} // namespace
} // namespace velarion
