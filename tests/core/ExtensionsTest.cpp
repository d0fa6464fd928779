/*
 * Checks how a path's extension is found, how it sorts a file into media, playlist or unsupported,
 * and how the registered extensions become the filter text of an open dialog. Each test passes its
 * own list of extensions, so the order and letter case of the entries are part of what is tested.
 */
#include "Extensions.h"

#include <gtest/gtest.h>

namespace velarion {
namespace {

// The result keeps its dot and its letter case. A dot in a folder's name does not count, while a
// leading dot does.
TEST(PathExtension, LastDotOfTheLastComponent) {
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"clip.mp4", ".mp4"},
        {"/media/take.v2/clip.final.MKV", ".MKV"},
        {"/media/take.v2/clip", ""},
        {"folder.d/", ""},
        {".mp4", ".mp4"},
        {"/a/.hidden", ".hidden"},
        {"name.", "."},
        {"", ""},
        {"dir/x\\y.avi", ".avi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathExtension(c.path), c.extension) << c.path;
    }
}

TEST(ExtensionTest, ClassifiesByTheRegisteredNames) {
    // The upper-case entry shows that case is ignored on the registered side too: it matches
    // y.mpg.
    const std::vector<std::string> ext = {".avi", ".mp4", ".m3u", ".m3u8", ".lst", ".MPG"};
    const struct {
        const char* path;
        int type;
    } cases[] = {
        {"a.avi", kMediaFile},
        {"A.AVI", kMediaFile},
        {"/x/y.mpg", kMediaFile},
        {"list.m3u", kListFile},
        {"list.M3U8", kListFile},
        {"LIST.LST", kListFile},
        {"a.wmv", kUnsupportedFile},
        {"noext", kUnsupportedFile},
        {"dir.mp4/file", kUnsupportedFile},
        {"a.mp4.txt", kUnsupportedFile},
        {"a.txt.mp4", kMediaFile},
        // Non-ASCII bytes compare byte for byte.
        {"\xe5\x8b\x95\xe7\x94\xbb.mp4", kMediaFile},
        {"a.\xc3\x89", kUnsupportedFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtensionTest(ext, c.path), c.type) << c.path;
    }
}

// The path's case does not matter, but the entry's does: .M3U matches a.m3u, yet makes it a media
// file, since only the lower-case entry marks a playlist.
TEST(ExtensionTest, ListFileOnlyWhenRegisteredExactly) {
    EXPECT_EQ(ExtensionTest({".M3U"}, "a.m3u"), kMediaFile);
    EXPECT_EQ(ExtensionTest({".Lst"}, "a.LST"), kMediaFile);
    EXPECT_EQ(ExtensionTest({".M3u8"}, "a.m3u8"), kMediaFile);
    EXPECT_EQ(ExtensionTest({".avi"}, "a.lst"), kUnsupportedFile);
    EXPECT_EQ(ExtensionTest({}, "a.avi"), kUnsupportedFile);
    // The last matching entry decides.
    EXPECT_EQ(ExtensionTest({".m3u", ".M3U"}, "a.m3u"), kMediaFile);
    EXPECT_EQ(ExtensionTest({".M3U", ".m3u"}, "a.M3u"), kListFile);
}

TEST(OpenFilter, KeepsTheOrderAndStarsAllButTheFirstDescription) {
    EXPECT_EQ(BuildOpenFilter({".X"}), "マルチメディアファイル(.X)|*.X");
    EXPECT_EQ(BuildOpenFilter({"A", "B", "C"}), "マルチメディアファイル(A;*B;*C)|*A;*B;*C");
    EXPECT_EQ(BuildOpenFilter({".mp4", ".avi"}), "マルチメディアファイル(.mp4;*.avi)|*.mp4;*.avi");
    // Without extensions there is no filter at all, not one with empty brackets.
    EXPECT_EQ(BuildOpenFilter({}), "");
}

} // namespace
} // namespace velarion
