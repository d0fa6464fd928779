#include "Playlist.h"

#include "Extensions.h"
#include "Messages.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <unistd.h>

namespace velarion {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Lines between two steps of a load: often enough for the event loop, rarely
// enough to cost nothing.
constexpr unsigned kLinesPerStep = 256;

bool IsM3u(const std::string& path) {
    return ExtensionTest({".m3u", ".m3u8"}, path) == kListFile;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool PathExists(const std::string& path) {
    if (path.size() > kMaxPathBytes || path.find('\0') != std::string::npos) {
        return false;
    }
    return ::access(path.c_str(), F_OK) == 0;
}

int PlaylistOps::LoadFileToList(int w, const std::string& path) {
    const int result = AddPath(w, path);
    if (result == kListFile) {
        LoadListToList(w, path);
    }
    return result;
}

int PlaylistOps::AddPath(int w, const std::string& path, ListLoad* load) {
    if (!PathExists(path)) {
        ShowError(load, msg::kFileMissing);
        return kUnsupportedFile;
    }
    const int type = ExtensionTest(state_.Extensions, path);
    if (type == kUnsupportedFile) {
        ShowError(load, msg::kTypeUnsupported);
    } else if (type == kMediaFile) {
        state_.Playlists[w].push_back(path);
    }
    return type;
}

// Nested lists are read with an explicit stack rather than by recursion, so
// that a long chain of lists cannot exhaust the call stack.
//
// Every list's end steps hand entry 0 of the playlist to the player, and the
// outermost list's come last and win; a nested list's only reach the player
// when something shows it in between (an error box), so that a chain of
// thousands of lists opens the medium once.
void PlaylistOps::LoadListToList(int w, const std::string& path) {
    ListLoad load{w};
    OpenLists open;
    std::vector<FileIdentity> identities;
    if (!OpenListFile(path, open, identities, &load)) {
        return;
    }
    const int32_t countBefore = state_.ListCount(w);
    bool cancelled = !host_.ListLoadStep(0.0, 0);
    std::string line;
    bool overlong = false;
    unsigned lines = 0;
    while (!open.empty()) {
        OpenList& list = open.back();
        ListFileReader& reader = *list.reader;
        list.lineStart = reader.Consumed();
        // A cancelled load ends every open list as if it had been read.
        if (cancelled || !reader.NextLine(line, overlong)) {
            FinishListFile(load, reader, open.size() == 1);
            open.pop_back();
            identities.pop_back();
            continue;
        }
        if (++lines % kLinesPerStep == 0) {
            cancelled =
                !host_.ListLoadStep(LoadedFraction(open), state_.ListCount(w) - countBefore);
        }
        if (overlong) {
            list.firstLine = false;
            ShowError(&load, msg::kFileMissing); // longer than any path: names no file
            continue;
        }
        const std::optional<std::string> entry = EntryOfLine(list, line);
        if (!entry) {
            continue; // a comment
        }
        // `reader` lives on the heap: still valid after `open` has grown.
        if (AddPath(w, *entry, &load) == kListFile &&
            OpenListFile(*entry, open, identities, &load)) {
            reader.Suspend();
        }
    }
    host_.ListLoadEnded();
}

double PlaylistOps::LoadedFraction(const OpenLists& open) {
    double fraction = 0.0;
    double share = 1.0;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const ListFileReader& reader = *open[i].reader;
        const double size = static_cast<double>(std::max<int64_t>(reader.Size(), 1));
        if (i + 1 < open.size()) {
            fraction += share * static_cast<double>(open[i].lineStart) / size;
            share *= static_cast<double>(reader.Consumed() - open[i].lineStart) / size;
        } else {
            fraction += share * static_cast<double>(reader.Consumed()) / size;
        }
    }
    return std::clamp(fraction, 0.0, 1.0);
}

// M3U lists from other players start with a BOM or "#EXTM3U" and carry
// "#EXTINF:" lines, and name their files relative to the list's own folder.
std::optional<std::string> PlaylistOps::EntryOfLine(OpenList& list, const std::string& line) {
    std::string_view path = line;
    if (list.m3u) {
        if (list.firstLine && path.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
            path.remove_prefix(kUtf8Bom.size());
        }
        list.firstLine = false;
        if (!path.empty() && path.front() == '#') {
            return std::nullopt;
        }
    }
    std::string entry(path);
    if (!entry.empty() && entry.front() != '/' && !list.folder.empty() && !PathExists(entry)) {
        std::string beside = list.folder + entry;
        if (PathExists(beside)) {
            return beside;
        }
    }
    return entry;
}

bool PlaylistOps::OpenListFile(const std::string& path, OpenLists& open,
                               std::vector<FileIdentity>& identities, ListLoad* load) {
    if (!PathExists(path)) {
        ShowError(load, msg::kFileMissing);
        return false;
    }
    auto list = std::make_unique<ListFileReader>();
    if (!list->Open(path, identities)) {
        return false;
    }
    identities.push_back(list->Identity());
    open.push_back({std::move(list), FolderOf(path), IsM3u(path)});
    return true;
}

void PlaylistOps::FinishListFile(ListLoad& load, ListFileReader& list, bool outermost) {
    list.Close();
    if (outermost) {
        load.endStepsPending = false;
        RunEndSteps(load.w);
    } else {
        state_.ListPos[load.w] = 1;
        load.endStepsPending = true;
    }
}

void PlaylistOps::RunEndSteps(int w) {
    const bool player = host_.HasPlayer(w);
    const Playback playState = player ? host_.PlayState(w) : Playback::Stopped;
    state_.ListPos[w] = 1;
    const bool loaded = player && state_.ListCount(w) >= 1;
    if (loaded) {
        const std::string first = state_.Playlists[w][0];
        host_.SetFileName(w, first);
    }
    host_.WindowRedraw();
    if (loaded) {
        RestorePlayState(host_, w, playState);
    }
}

void PlaylistOps::ShowError(ListLoad* load, const char* message) {
    if (load && load->endStepsPending) {
        load->endStepsPending = false;
        RunEndSteps(load->w);
    }
    host_.ShowError(message);
}

void RestorePlayState(PlaylistHost& host, int w, Playback playState) {
    switch (playState) {
    case Playback::Stopped:
        host.Stop(w);
        break;
    case Playback::Paused:
        host.Pause(w);
        break;
    case Playback::Playing:
        host.Play(w);
        break;
    default:
        break;
    }
}

void PlaylistOps::DelFromList(int w, int k) {
    std::vector<std::string>& list = state_.Playlists[w];
    if (k < 0 || static_cast<std::size_t>(k) >= list.size()) {
        return; // no such entry: nothing to remove
    }
    const int32_t p = state_.ListPos[w];
    const int32_t n = state_.ListCount(w);
    list.erase(list.begin() + k);
    FollowRemoval(w, k, p, n, list, 0);
}

void PlaylistOps::FollowRemoval(int w, int k, int32_t p, int32_t n,
                                const std::vector<std::string>& list, std::size_t first) {
    if (k < p - 1) {
        state_.ListPos[w] = p - 1;
    } else if (k == p - 1) {
        if (p == n) {
            state_.ListPos[w] = 1;
        }
        if (host_.HasPlayer(w)) {
            const std::size_t next = first + static_cast<std::size_t>(state_.ListPos[w] - 1);
            if (n > 1 && next < list.size()) {
                const Playback playState = host_.PlayState(w);
                const std::string path = list[next];
                {
                    SeekBarChangeDetached detached(host_);
                    host_.SetFileName(w, path);
                }
                RestorePlayState(host_, w, playState);
            } else if (n <= 1) {
                SeekBarChangeDetached detached(host_);
                host_.SetFileName(w, "");
            }
        }
    }
}

// Entry 0 goes again and again, exactly as through DelFromList, but the
// entries leave the list in one step at the end: erasing the front of a long
// list once per entry would take quadratic time.
void PlaylistOps::DelAllList(int w) {
    std::vector<std::string>& list = state_.Playlists[w];
    for (std::size_t removed = 0; removed < list.size(); ++removed) {
        FollowRemoval(w, 0, state_.ListPos[w], static_cast<int32_t>(list.size() - removed), list,
                      removed + 1);
    }
    list.clear();
}

void PlaylistOps::StateKeepingLoad(int w, int k) {
    const std::vector<std::string>& list = state_.Playlists[w];
    if (!host_.HasPlayer(w) || k < 0 || static_cast<std::size_t>(k) >= list.size()) {
        return;
    }
    const Playback playState = host_.PlayState(w);
    const std::string path = list[static_cast<std::size_t>(k)];
    host_.SetFileName(w, path);
    RestorePlayState(host_, w, playState);
}

} // namespace velarion
