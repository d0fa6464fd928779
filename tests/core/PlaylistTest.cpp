/*
 * Checks adding files and list files to a window's playlist, removing entries, and what the player
 * is told on the way. PlaylistOps changes the playlists and current positions in the state and
 * reaches the player, the error box and the redraw only through the host interface. A recording
 * host logs these calls as text, so a test compares both the resulting entries and the exact order
 * of calls. Real files in a temporary folder stand behind the paths wherever existence matters.
 * Positions count from 1, while the entry numbers passed to the operations count from 0.
 */
#include "Playlist.h"
#include "Messages.h"
#include "TempDir.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velarion {
namespace {

using Calls = std::vector<std::string>;

// The window as the playlist operations see it, logging each call in order.
class RecordingHost : public PlaylistHost {
public:
    bool HasPlayer(int w) const override { return hasPlayer[w]; }
    Playback PlayState(int w) const override {
        calls.push_back("PlayState " + std::to_string(w));
        return playState[w];
    }
    void SetFileName(int w, const std::string& path) override {
        calls.push_back("SetFileName " + std::to_string(w) + " " + path);
    }
    void Play(int w) override { calls.push_back("Play " + std::to_string(w)); }
    void Pause(int w) override { calls.push_back("Pause " + std::to_string(w)); }
    void Stop(int w) override { calls.push_back("Stop " + std::to_string(w)); }
    void ShowError(const char* message) override {
        // Known messages are compared by content and logged as one short word, so the tests do not
        // depend on their wording; other messages are logged in full.
        calls.push_back(std::string("ShowError ") +
                        (message == std::string(msg::kFileMissing)       ? "missing"
                         : message == std::string(msg::kTypeUnsupported) ? "unsupported"
                                                                         : message));
    }
    void WindowRedraw() override { calls.push_back("WindowRedraw"); }
    void DetachSeekBarChange() override { calls.push_back("Detach"); }
    void AttachSeekBarChange() override { calls.push_back("Attach"); }

    // Hands over the log and empties it, so each check sees only the calls made since the previous
    // one.
    Calls Take() { return std::exchange(calls, {}); }

    bool hasPlayer[kWindowCount] = {true, true, false, false};
    Playback playState[kWindowCount] = {};
    mutable Calls calls;
};

// The operations work on the fixture's own state and host, so a test can change either directly
// between two calls. Both are declared before ops because members are constructed in that order.
class PlaylistTest : public testing::Test {
protected:
    PlaylistTest() { state.Extensions = {".avi", ".mp4", ".m3u", ".lst"}; }

    // An existing media file in the temp dir.
    std::string Media(const std::string& name) { return dir.Touch(name); }
    // Fills window w's playlist directly and makes entry `pos` current.
    void Fill(int w, const std::vector<std::string>& entries, int32_t pos) {
        state.Playlists[w] = entries;
        state.ListPos[w] = pos;
    }
    const std::vector<std::string>& List(int w) const { return state.Playlists[w]; }

    test::TempDir dir;
    MainWindowState state;
    RecordingHost host;
    PlaylistOps ops{state, host};
};

// ---- LoadFileToList

TEST_F(PlaylistTest, LoadFileToListResults) {
    const std::string clip = Media("clip.MP4");
    EXPECT_EQ(ops.LoadFileToList(0, clip), 1);
    EXPECT_EQ(ops.LoadFileToList(0, dir / "gone.mp4"), 0);
    EXPECT_EQ(ops.LoadFileToList(0, Media("notes.txt")), 0);
    EXPECT_EQ(ops.LoadFileToList(0, clip), 1); // duplicates allowed
    EXPECT_EQ(host.Take(), (Calls{"ShowError missing", "ShowError unsupported"}));
    EXPECT_EQ(List(0), (std::vector<std::string>{clip, clip}));
    EXPECT_EQ(state.ListCount(0), 2);
    EXPECT_EQ(state.ListPos[0], 0); // the caller chooses the current entry
}

// Only the existence of the path and its extension are looked at here, not what kind of file it
// is.
TEST_F(PlaylistTest, FolderWithAMediaExtensionIsAppended) {
    ASSERT_EQ(::mkdir((dir / "folder.avi").c_str(), 0755), 0);
    EXPECT_EQ(ops.LoadFileToList(1, dir / "folder.avi"), 1);
    EXPECT_EQ(List(1), (std::vector<std::string>{dir / "folder.avi"}));
}

TEST_F(PlaylistTest, PathsThatNameNoFileAreReportedMissing) {
    // This file exists so that the path with a NUL would find it if it were cut off at the NUL, as
    // a C string is.
    Media("a.mp4");
    const std::string withNul = (dir / "a.mp4") + std::string(1, '\0') + "x";
    const std::string tooLong = "/" + std::string(kMaxPathBytes, 'a') + ".mp4";
    for (const std::string& path : {std::string(), withNul, tooLong}) {
        EXPECT_EQ(ops.LoadFileToList(0, path), 0);
    }
    EXPECT_EQ(host.Take(), Calls(3, "ShowError missing"));
    EXPECT_TRUE(List(0).empty());
}

TEST_F(PlaylistTest, PathBeyond259BytesIsTakenInFull) {
    std::string path = dir.path();
    // Grows in steps of 201 bytes to at least 3800 and at most 4000, so that with the file name
    // added the path stays below the 4096 bytes Linux takes in one call.
    while (path.size() < 3800) {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    }
    path += "/clip.mp4";
    ASSERT_EQ(::close(::open(path.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    EXPECT_EQ(ops.LoadFileToList(0, path), 1);
    EXPECT_EQ(List(0), (std::vector<std::string>{path}));
}

// ---- List files

TEST_F(PlaylistTest, ListEndStepsKeepThePlayState) {
    const std::string a = Media("a.mp4"), b = Media("b.avi");
    const std::string list = dir.Write("l.m3u", a + "\n" + b + "\n");
    const struct {
        Playback state;
        const char* restore;
    } cases[] = {{Playback::Stopped, "Stop 0"},
                 {Playback::Paused, "Pause 0"},
                 {Playback::Playing, "Play 0"},
                 {Playback::Waiting, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The state is shared by the cases, so the playlist is emptied before each one.
        Fill(0, {}, 0);
        host.playState[0] = c.state;
        EXPECT_EQ(ops.LoadFileToList(0, list), 2);
        EXPECT_EQ(List(0), (std::vector<std::string>{a, b}));
        EXPECT_EQ(state.ListCount(0), 2);
        EXPECT_EQ(state.ListPos[0], 1);
        Calls expected = {"PlayState 0", "SetFileName 0 " + a, "WindowRedraw"};
        if (c.restore) {
            expected.push_back(c.restore);
        }
        EXPECT_EQ(host.Take(), expected);
    }
}

// The .lst extension matters: in such a list a line that starts with # is a path like any other.
// Existence is checked before the extension, so the line with the carriage return and the one
// without an extension are reported as missing, not as unsupported.
TEST_F(PlaylistTest, LineBytesAreKeptAsTheyStand) {
    const std::string a = Media("a.mp4");
    const std::string badUtf8 = Media("\xff\xfe\x80name.mp4");
    const std::string spaced = Media(" spaced\t.mp4");
    const std::string list = dir.Write("l.lst", a + "\r\n" + badUtf8 + "\n" + spaced + "\n" + "\n" +
                                                    "#EXTM3U\n" + a + "\n" + a);
    ops.LoadListToList(0, list);
    // CRLF keeps the CR (missing), empty and comment lines are paths (missing),
    // the unterminated last line is dropped.
    EXPECT_EQ(List(0), (std::vector<std::string>{badUtf8, spaced, a}));
    EXPECT_EQ(host.Take(),
              (Calls{"ShowError missing", "ShowError missing", "ShowError missing", "PlayState 0",
                     "SetFileName 0 " + badUtf8, "WindowRedraw", "Stop 0"}));
}

TEST_F(PlaylistTest, RelativePathsStayRelative) {
    Media("rel.mp4");
    dir.Write("l.m3u", "rel.mp4\n./rel.mp4\n");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // The working directory belongs to the whole process. It is changed back before the entries
    // are checked, so that later tests do not start in a folder that is gone.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    ops.LoadListToList(0, "l.m3u");
    EXPECT_EQ(::chdir(cwd), 0);
    // Both spellings name one file, yet each is kept as written and neither is merged with the
    // other.
    EXPECT_EQ(List(0), (std::vector<std::string>{"rel.mp4", "./rel.mp4"}));
}

// M3U lists as other players write them: "#" lines are comments, a UTF-8
// BOM opens an .m3u8, and entries are relative to the list's folder.
TEST_F(PlaylistTest, M3uListsFromOtherPlayersOpenWithoutMessages) {
    state.Extensions = {".mp4", ".m3u", ".m3u8", ".lst"};
    ASSERT_EQ(::mkdir((dir / "lists").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "lists/clips").c_str(), 0755), 0);
    const std::string beside = Media("lists/clips/\xe5\x8b\x95\xe7\x94\xbb.mp4");
    const std::string absolute = Media("b.mp4");
    const std::string body = "#EXTM3U\n#EXTINF:12,Take A\nclips/\xe5\x8b\x95\xe7\x94\xbb.mp4\n"
                             "#EXTVLCOPT:start-time=3\n" +
                             absolute + "\n";
    for (const std::string& name : {std::string("vlc.m3u"), std::string("utf8.M3U8")}) {
        SCOPED_TRACE(name);
        // If these three bytes stayed in front of the first line, it would no longer begin with #
        // and would be reported as a missing file.
        const std::string bom = name == "utf8.M3U8" ? "\xEF\xBB\xBF" : "";
        Fill(0, {}, 0);
        // Each list starts from an empty playlist. The extension .M3U8 is recognised in capitals
        // too, and the result 2 shows that the file was read as a list.
        EXPECT_EQ(ops.LoadFileToList(0, dir.Write("lists/" + name, bom + body)), 2);
        EXPECT_EQ(List(0), (std::vector<std::string>{beside, absolute}));
        EXPECT_EQ(host.Take(),
                  (Calls{"PlayState 0", "SetFileName 0 " + beside, "WindowRedraw", "Stop 0"}));
    }
}

TEST_F(PlaylistTest, RelativeEntryMissingAsGivenIsLookedUpBesideItsList) {
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    Media("sub/a.mp4");
    Media("sub/b.mp4");
    // From the working directory set below, neither b.mp4 nor inner.lst exists under its plain
    // name, so both are found only through the folder of the list that names them.
    dir.Write("sub/inner.lst", "b.mp4\n");
    dir.Write("sub/outer.m3u", "a.mp4\ninner.lst\nnowhere.mp4\n");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    ops.LoadListToList(0, "sub/outer.m3u");
    EXPECT_EQ(::chdir(cwd), 0);
    // A relative list keeps the entries relative to the same folder as itself;
    // a nested list's entries are looked up beside the nested list.
    EXPECT_EQ(List(0), (std::vector<std::string>{"sub/a.mp4", "sub/b.mp4"}));
    const Calls calls = host.Take();
    // Only nowhere.mp4 is missing in both places. A first lookup that fails but succeeds beside
    // the list must not bring up a message.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowError missing"), 1);
}

// Both lines are refused: the first because the carriage return is part of its name, the second
// because it is empty. The closing steps run all the same, after the messages, and set the
// position to 1.
TEST_F(PlaylistTest, ListWhereEveryLineFails) {
    const std::string list = dir.Write("bad.m3u", "nothing.mp4\r\n\n");
    // Empty playlist: position 1, the player is not touched.
    ops.LoadListToList(0, list);
    EXPECT_EQ(state.ListPos[0], 1);
    EXPECT_EQ(state.ListCount(0), 0);
    EXPECT_EQ(host.Take(),
              (Calls{"ShowError missing", "ShowError missing", "PlayState 0", "WindowRedraw"}));

    // Entries already there: the first one is handed over again.
    Fill(0, {"x.mp4", "y.mp4"}, 2);
    host.playState[0] = Playback::Paused;
    ops.LoadListToList(0, list);
    EXPECT_EQ(state.ListPos[0], 1);
    EXPECT_EQ(host.Take(), (Calls{"ShowError missing", "ShowError missing", "PlayState 0",
                                  "SetFileName 0 x.mp4", "WindowRedraw", "Pause 0"}));
}

// The position is set and the window redrawn without a player too, but PlayState is not asked and
// no file is handed over.
TEST_F(PlaylistTest, WindowWithoutPlayerOnlyGetsTheEntries) {
    const std::string a = Media("a.mp4");
    ops.LoadListToList(2, dir.Write("l.m3u", a + "\n"));
    EXPECT_EQ(List(2), (std::vector<std::string>{a}));
    EXPECT_EQ(state.ListPos[2], 1);
    EXPECT_EQ(host.Take(), (Calls{"WindowRedraw"}));
}

// Entries of a nested list land where its name stands, which gives b, a, c. The closing steps of
// the nested lists do not show up by themselves; the player is addressed once, when the outermost
// list is done.
TEST_F(PlaylistTest, NestedListsReadInPlaceAndTheOutermostEndStepsReachThePlayer) {
    const std::string a = Media("a.mp4"), b = Media("b.mp4"), c = Media("c.mp4");
    const std::string inner1 = dir.Write("inner1.m3u", b + "\n");
    const std::string inner2 = dir.Write("inner2.lst", c + "\n");
    const std::string outer = dir.Write("outer.m3u", inner1 + "\n" + a + "\n" + inner2 + "\n");
    host.playState[0] = Playback::Playing;
    EXPECT_EQ(ops.LoadFileToList(0, outer), 2);
    EXPECT_EQ(List(0), (std::vector<std::string>{b, a, c}));
    EXPECT_EQ(host.Take(), (Calls{"PlayState 0", "SetFileName 0 " + b, "WindowRedraw", "Play 0"}));
}

// The closing steps of a finished nested list are held back, but they have to be carried out
// before a message box appears, since the window is visible behind it. Two missing files follow to
// show that they run once, not before each box. The outer list then adds its own.
TEST_F(PlaylistTest, ErrorBoxAfterANestedListShowsItsEndSteps) {
    const std::string a = Media("a.mp4");
    const std::string inner = dir.Write("inner.m3u", a + "\n");
    const std::string outer = dir.Write("outer.m3u", inner + "\n" + (dir / "gone.mp4") + "\n" +
                                                         (dir / "gone2.mp4") + "\n");
    ops.LoadListToList(0, outer);
    const Calls end = {"PlayState 0", "SetFileName 0 " + a, "WindowRedraw", "Stop 0"};
    Calls expected = end;
    expected.insert(expected.end(), {"ShowError missing", "ShowError missing"});
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(host.Take(), expected);
}

// A list that is still being read is skipped without a message when it turns up again, and reading
// goes on with the next line. That is why the second a.mp4 in self.m3u is still added.
TEST_F(PlaylistTest, ListsThatNameThemselvesAddOnce) {
    const std::string a = Media("a.mp4"), b = Media("b.mp4");
    const std::string self = dir / "self.m3u";
    dir.Write("self.m3u", a + "\n" + self + "\n" + a + "\n");
    ops.LoadListToList(0, self);
    EXPECT_EQ(List(0), (std::vector<std::string>{a, a}));
    EXPECT_EQ(host.Take(), (Calls{"PlayState 0", "SetFileName 0 " + a, "WindowRedraw", "Stop 0"}));

    // A names B names A, also through another spelling of A's path.
    Fill(1, {}, 0);
    dir.Write("A.m3u", a + "\n" + (dir / "B.m3u") + "\n");
    // The detour through "/./" gives list A another path, so comparing paths as text would miss
    // the circle.
    dir.Write("B.m3u", b + "\n" + dir.path() + "/./A.m3u\n");
    ops.LoadListToList(1, dir / "A.m3u");
    EXPECT_EQ(List(1), (std::vector<std::string>{a, b}));
    EXPECT_EQ(host.Take(), (Calls{"PlayState 1", "SetFileName 1 " + a, "WindowRedraw", "Stop 1"}));
}

// The first reading of the inner list has ended when its name comes up again, so the list no
// longer counts as being read and its entry is added twice.
TEST_F(PlaylistTest, SameListTwiceInARowIsNotARecursion) {
    const std::string a = Media("a.mp4");
    const std::string inner = dir.Write("inner.m3u", a + "\n");
    ops.LoadListToList(0, dir.Write("outer.m3u", inner + "\n" + inner + "\n"));
    EXPECT_EQ(List(0), (std::vector<std::string>{a, a}));
}

// A name with a list extension gives the result 2 even if it cannot be read as a list. Given
// directly, it causes no calls at all. Named inside a readable list, it adds nothing, and the
// closing steps seen are those of the outer list.
TEST_F(PlaylistTest, FolderOrFifoNamedAsListAddsNothingAndNeverBlocks) {
    ASSERT_EQ(::mkdir((dir / "folder.m3u").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.lst").c_str(), 0644), 0);
    const std::string list =
        dir.Write("l.m3u", (dir / "folder.m3u") + "\n" + (dir / "pipe.lst") + "\n");
    EXPECT_EQ(ops.LoadFileToList(0, dir / "folder.m3u"), 2);
    EXPECT_EQ(ops.LoadFileToList(0, dir / "pipe.lst"), 2);
    EXPECT_EQ(host.Take(), Calls{});
    ops.LoadListToList(0, list);
    EXPECT_TRUE(List(0).empty());
    EXPECT_EQ(host.Take(), (Calls{"PlayState 0", "WindowRedraw"}));
}

// A list that does not exist brings up the message and nothing more: no closing steps, and the
// position stays at 0.
TEST_F(PlaylistTest, MissingListIsReported) {
    ops.LoadListToList(0, dir / "none.m3u");
    EXPECT_EQ(host.Take(), (Calls{"ShowError missing"}));
    EXPECT_EQ(state.ListPos[0], 0);
}

// The line of 10 MiB is far beyond the longest path and counts as one missing file. The second
// line would name an existing clip if it were cut at its NUL, but is refused as a whole. Reading
// then goes on normally with the third.
TEST_F(PlaylistTest, HugeLineAndNulByteNameNoFile) {
    const std::string a = Media("a.mp4");
    std::string bytes = std::string(10 * 1024 * 1024, 'x') + "\n";
    bytes += a + std::string(1, '\0') + "\n";
    bytes += a + "\n";
    ops.LoadListToList(0, dir.Write("l.m3u", bytes));
    EXPECT_EQ(List(0), (std::vector<std::string>{a}));
    EXPECT_EQ(host.Take(), (Calls{"ShowError missing", "ShowError missing", "PlayState 0",
                                  "SetFileName 0 " + a, "WindowRedraw", "Stop 0"}));
}

TEST_F(PlaylistTest, ReadErrorKeepsTheLinesSoFarAndRunsTheEndSteps) {
    const std::string a = Media("a.mp4"), b = Media("b.mp4");
    const std::string list = dir.Write("l.m3u", a + "\n" + b + "\n" + a + "\n");
    // The failing byte is the line feed after b.mp4. All bytes of that name have been read, but
    // without its end the line is not complete and is dropped.
    ListFileReader::FailReadsAt(static_cast<long long>(a.size() + 1 + b.size()));
    ops.LoadListToList(0, list);
    // The switch is static and would otherwise stop the readers of later tests too.
    ListFileReader::FailReadsAt(-1);
    EXPECT_EQ(List(0), (std::vector<std::string>{a}));
    EXPECT_EQ(host.Take(), (Calls{"PlayState 0", "SetFileName 0 " + a, "WindowRedraw", "Stop 0"}));
}

// Each list names one clip and then the next list, so at the deepest point 2000 lists have been
// started and not finished. All but the innermost are suspended and have to be opened again to be
// read to their end.
TEST_F(PlaylistTest, LongChainOfNestedListsWithFewDescriptors) {
    constexpr int kDepth = 2000;
    for (int i = 0; i < kDepth; ++i) {
        std::string bytes = Media("m" + std::to_string(i) + ".mp4") + "\n";
        if (i + 1 < kDepth) {
            bytes += (dir / ("l" + std::to_string(i + 1) + ".m3u")) + "\n";
        }
        dir.Write("l" + std::to_string(i) + ".m3u", bytes);
    }
    // Far fewer descriptors than lists: suspended lists must not hold theirs.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the
    // unchanged hard limit, which the second setrlimit relies on.
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    ops.LoadListToList(0, dir / "l0.m3u");
    // Restored before the results are checked, so that a failed check does not leave the rest of
    // the test program with 64 descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);

    // ASSERT rather than EXPECT, since the loop below indexes the list up to entry 1990.
    ASSERT_EQ(List(0).size(), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(state.ListCount(0), kDepth);
    for (int i = 0; i < kDepth; i += 199) {
        EXPECT_EQ(List(0)[i], dir / ("m" + std::to_string(i) + ".mp4"));
    }
    // The player is given the first entry once, not once per list.
    EXPECT_EQ(host.Take(),
              (Calls{"PlayState 0", "SetFileName 0 " + List(0)[0], "WindowRedraw", "Stop 0"}));
    EXPECT_EQ(state.ListPos[0], 1);
}

// The order of events is: innermost adds a.mp4, inner reaches the missing file, the held-back
// closing steps call SetFileName, and that call replaces outer. When outer is resumed, the file
// behind its path is no longer the one it was reading, so b.mp4 is not added.
TEST_F(PlaylistTest, ListReplacedWhileANestedOneIsReadEndsThere) {
    const std::string a = Media("a.mp4"), b = Media("b.mp4");
    // The innermost list's end steps, shown before the error box of the
    // inner list's next line, replace outer on disk before outer reads on.
    const std::string outer = dir / "outer.m3u";
    const std::string innermost = dir.Write("innermost.m3u", a + "\n");
    const std::string inner = dir.Write("inner.m3u", innermost + "\n" + (dir / "gone.mp4") + "\n");
    dir.Write("outer.m3u", inner + "\n" + b + "\n");
    class ReplacingHost : public RecordingHost {
    public:
        void SetFileName(int w, const std::string& path) override {
            RecordingHost::SetFileName(w, path);
            // SetFileName is called again by the closing steps of the outer list; the flag keeps
            // the replacement to the first call.
            if (!replaced) {
                // A new file renamed over the old one: a different inode.
                replaced = true;
                const std::string fresh = outerPath + ".new";
                ASSERT_EQ(::close(::open(fresh.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
                ASSERT_EQ(::rename(fresh.c_str(), outerPath.c_str()), 0);
            }
        }
        std::string outerPath;
        bool replaced = false;
    } replacing;
    replacing.outerPath = outer;
    // The fixture's ops is bound to the plain host, so the replacing host needs operations of its
    // own on the same state.
    PlaylistOps other(state, replacing);
    other.LoadListToList(0, outer);
    EXPECT_TRUE(replacing.replaced);
    EXPECT_EQ(List(0), (std::vector<std::string>{a})); // the rest of outer reads as a read error
}

// ---- Removing entries

TEST_F(PlaylistTest, DelFromListFollowsTheCurrentEntry) {
    const std::vector<std::string> abc = {"a", "b", "c"};
    const struct {
        int32_t pos;
        int k;
        int32_t newPos;
        Calls calls;
    } cases[] = {
        {2, 0, 1, {}},                                                               // before
        {2, 2, 2, {}},                                                               // after
        {2, 1, 2, {"PlayState 0", "Detach", "SetFileName 0 c", "Attach", "Play 0"}}, // current
        {3, 2, 1, {"PlayState 0", "Detach", "SetFileName 0 a", "Attach", "Play 0"}}, // last wraps
        {2, 3, 2, {}},  // no such entry
        {2, -1, 2, {}}, // no such entry
    };
    host.playState[0] = Playback::Playing;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " k " << c.k);
        Fill(0, abc, c.pos);
        ops.DelFromList(0, c.k);
        const bool removed = c.k >= 0 && c.k < 3;
        EXPECT_EQ(state.ListCount(0), removed ? 2 : 3);
        EXPECT_EQ(List(0).size(), removed ? 2u : 3u);
        EXPECT_EQ(state.ListPos[0], c.newPos);
        EXPECT_EQ(host.Take(), c.calls);
    }
}

// With no entry left, PlayState is not asked and no play state is put back. The position stays at
// 1 although the list is empty.
TEST_F(PlaylistTest, RemovingTheOnlyEntryClosesTheMedium) {
    Fill(0, {"a"}, 1);
    ops.DelFromList(0, 0);
    EXPECT_EQ(state.ListCount(0), 0);
    EXPECT_EQ(state.ListPos[0], 1);
    EXPECT_EQ(host.Take(), (Calls{"Detach", "SetFileName 0 ", "Attach"}));
}

// Removing entries without a player still keeps the position up to date, yet makes no host call,
// not even Detach and Attach.
TEST_F(PlaylistTest, WithoutAPlayerOnlyTheCountersChange) {
    Fill(3, {"a", "b"}, 1);
    ops.DelFromList(3, 0);
    EXPECT_EQ(List(3), (std::vector<std::string>{"b"}));
    EXPECT_EQ(state.ListPos[3], 1);
    ops.DelAllList(3);
    EXPECT_EQ(state.ListCount(3), 0);
    EXPECT_EQ(state.ListPos[3], 1);
    EXPECT_EQ(host.Take(), Calls{});
}

TEST_F(PlaylistTest, DelAllListHandsOverEachEntryInTurn) {
    // Clearing an empty playlist does nothing; the position is not even set to 1.
    ops.DelAllList(0);
    EXPECT_EQ(host.Take(), Calls{});
    EXPECT_EQ(state.ListPos[0], 0);

    // Traced with position 2: removing a makes b current at position 1, removing b hands over c
    // and restores the pause, and removing c leaves the list empty. So a and b never reach the
    // player.
    Fill(0, {"a", "b", "c"}, 2);
    host.playState[0] = Playback::Paused;
    ops.DelAllList(0);
    EXPECT_TRUE(List(0).empty());
    EXPECT_EQ(state.ListCount(0), 0);
    EXPECT_EQ(state.ListPos[0], 1);
    EXPECT_EQ(host.Take(), (Calls{"PlayState 0", "Detach", "SetFileName 0 c", "Attach", "Pause 0",
                                  "Detach", "SetFileName 0 ", "Attach"}));

    Fill(0, {"a"}, 1);
    ops.DelAllList(0);
    EXPECT_EQ(state.ListCount(0), 0);
    EXPECT_EQ(host.Take(), (Calls{"Detach", "SetFileName 0 ", "Attach"}));
}

// Clearing the whole list must not be told apart from removing the first entry again and again,
// neither by the state left behind nor by the calls made. Both ways run side by side on separate
// states and hosts, for 1 to 4 entries and each position from 0, meaning none chosen, to the last
// entry, with and without a player.
TEST(DelAllList, SameAsRemovingEntryZeroUntilEmpty) {
    for (int n = 1; n <= 4; ++n) {
        for (int pos = 0; pos <= n; ++pos) {
            for (bool player : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << n << " entries, pos " << pos << ", player " << player);
                MainWindowState all, each;
                RecordingHost allHost, eachHost;
                for (MainWindowState* s : {&all, &each}) {
                    for (int i = 0; i < n; ++i) {
                        s->Playlists[0].push_back("e" + std::to_string(i));
                    }
                    s->ListPos[0] = pos;
                }
                for (RecordingHost* h : {&allHost, &eachHost}) {
                    h->hasPlayer[0] = player;
                    h->playState[0] = Playback::Playing;
                }
                PlaylistOps(all, allHost).DelAllList(0);
                PlaylistOps eachOps(each, eachHost);
                while (!each.Playlists[0].empty()) {
                    eachOps.DelFromList(0, 0);
                }
                EXPECT_EQ(allHost.calls, eachHost.calls);
                EXPECT_TRUE(all.Playlists[0].empty());
                EXPECT_EQ(all.ListCount(0), each.ListCount(0));
                EXPECT_EQ(all.ListPos[0], each.ListPos[0]);
            }
        }
    }
}

// The second argument counts from 0, so 1 loads b. Unlike the removal of an entry, this does not
// detach the seek bar handler. Without a player, or with a number past the end, it returns before
// it asks for the play state.
TEST_F(PlaylistTest, StateKeepingLoad) {
    Fill(1, {"a", "b"}, 1);
    host.playState[1] = Playback::Playing;
    ops.StateKeepingLoad(1, 1);
    EXPECT_EQ(host.Take(), (Calls{"PlayState 1", "SetFileName 1 b", "Play 1"}));
    ops.StateKeepingLoad(2, 0); // no player
    ops.StateKeepingLoad(1, 2); // no such entry
    EXPECT_EQ(host.Take(), Calls{});
}

} // namespace
} // namespace velarion
