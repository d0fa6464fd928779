#pragma once
// The four playlists and the operations that add and remove entries, with the
// window's player following the current entry.

#include "ListFile.h"
#include "WindowState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velarion {

// What the playlist operations need from the main window. The forms
// implement it; tests implement it with a recorder.
class PlaylistHost {
public:
    virtual ~PlaylistHost() = default;
    virtual bool HasPlayer(int w) const = 0;
    virtual Playback PlayState(int w) const = 0;
    virtual void SetFileName(int w, const std::string& path) = 0; // "" closes
    virtual void Play(int w) = 0;
    virtual void Pause(int w) = 0;
    virtual void Stop(int w) = 0;
    virtual void ShowError(const char* message) = 0; // modal, caption "Error"
    virtual void WindowRedraw() = 0;
    virtual void DetachSeekBarChange() = 0;
    virtual void AttachSeekBarChange() = 0;
    // A list load calls this at its start and every few hundred lines after,
    // with how far it has come (0 to 1) and the entries it has added; false
    // cancels it, keeping those entries. ListLoadEnded follows every load
    // that started.
    virtual bool ListLoadStep(double fraction, int32_t entries) {
        (void)fraction;
        (void)entries;
        return true;
    }
    virtual void ListLoadEnded() {}
};

// Detaches the seek bar's change handler while the program itself moves the
// bar or changes a medium, and attaches it again when it goes out of scope.
class SeekBarChangeDetached {
public:
    explicit SeekBarChangeDetached(PlaylistHost& host) : host_(host) {
        host_.DetachSeekBarChange();
    }
    ~SeekBarChangeDetached() { host_.AttachSeekBarChange(); }
    SeekBarChangeDetached(const SeekBarChangeDetached&) = delete;
    SeekBarChangeDetached& operator=(const SeekBarChangeDetached&) = delete;

private:
    PlaylistHost& host_;
};

// Stop, Pause or Play for play state 0, 1 or 2; nothing for any other.
void RestorePlayState(PlaylistHost& host, int w, Playback playState);

// Does a path name an existing file or folder? A path holding a NUL byte, or
// longer than any path can be, names nothing.
bool PathExists(const std::string& path);

class PlaylistOps {
public:
    PlaylistOps(MainWindowState& state, PlaylistHost& host) : state_(state), host_(host) {}

    // 0 nothing added, 1 a media file appended, 2 a list file read.
    int LoadFileToList(int w, const std::string& path);
    void LoadListToList(int w, const std::string& path);
    void DelFromList(int w, int k);
    void DelAllList(int w);
    // Remember the play state, set FileName to entry k, restore the state.
    void StateKeepingLoad(int w, int k);

private:
    // A list being read, with what its lines need from it.
    struct OpenList {
        std::unique_ptr<ListFileReader> reader;
        std::string folder; // the list's own folder, for relative entries
        bool m3u = false;   // "#" lines are comments, a leading BOM is no path
        bool firstLine = true;
        int64_t lineStart = 0; // file offset of the line being read
    };
    using OpenLists = std::vector<OpenList>;
    // One load of a list file and the lists nested in it.
    struct ListLoad {
        int w = 0;
        // A nested list ended and its end steps have not reached the player.
        bool endStepsPending = false;
    };

    // LoadFileToList without reading a list file: the caller reads it.
    int AddPath(int w, const std::string& path, ListLoad* load = nullptr);
    bool OpenListFile(const std::string& path, OpenLists& open,
                      std::vector<FileIdentity>& identities, ListLoad* load);
    void FinishListFile(ListLoad& load, ListFileReader& list, bool outermost);
    void RunEndSteps(int w);
    // An error box runs the event loop: the player first gets what the
    // pending end steps would have given it.
    void ShowError(ListLoad* load, const char* message);
    // How far the outermost list has come, each nested list filling the
    // share of the line that names it.
    static double LoadedFraction(const OpenLists& open);
    // The path a list's line names; none for an M3U comment.
    static std::optional<std::string> EntryOfLine(OpenList& list, const std::string& line);
    // The position, the player and the count after entry k left a list that
    // held n entries with p current; `list` from index `first` on holds what
    // remains.
    void FollowRemoval(int w, int k, int32_t p, int32_t n, const std::vector<std::string>& list,
                       std::size_t first);

    MainWindowState& state_;
    PlaylistHost& host_;
};

} // namespace velarion
