// The files of the windows: what joins a playlist and which entry opens.

#include "Session.h"

namespace velarion {

void Session::open(int w, const std::vector<std::string>& paths) {
    const int32_t old = state_.ListCount(w);
    for (const std::string& path : paths) {
        if (playlists_->LoadFileToList(w, path) != 0 && state_.ListCount(w) > old) {
            state_.ListPos[w] = old + 1;
            if (host_->HasPlayer(w))
                host_->SetFileName(w, state_.Playlists[w][static_cast<std::size_t>(old)]);
        }
    }
    host_->WindowRedraw();
}

int Session::drop(int w, const std::vector<std::string>& paths) {
    const int32_t old = state_.ListCount(w);
    bool loaded = false;
    for (const std::string& path : paths)
        loaded = playlists_->LoadFileToList(w, path) != 0 || loaded;
    const bool added = loaded && state_.ListCount(w) > old;
    if (added) {
        state_.ListPos[w] = old + 1;
        playlists_->StateKeepingLoad(w, old);
    }
    host_->WindowRedraw();
    return added ? old : -1;
}

void Session::fill(const std::vector<std::string>& paths) {
    // A window counts as taken once its player has reported the medium open
    // (Opened); until then the next file joins the same window's playlist.
    auto freeWindow = [this](int i) {
        while (state_.Opened[i] == 1) {
            ++i;
            if (i == kWindowCount || player(i) == nullptr)
                return kNoWindow;
        }
        return i;
    };
    std::size_t a = 0;
    for (int i = freeWindow(0); i != kNoWindow && a < paths.size(); i = freeWindow(i)) {
        if (playlists_->LoadFileToList(i, paths[a++]) != 0 && state_.ListCount(i) > 0) {
            state_.ListPos[i] = 1;
            host_->SetFileName(i, state_.Playlists[i][0]);
        }
    }
    host_->WindowRedraw();
}

void Session::close(int w) {
    playlists_->DelFromList(w, state_.ListPos[w] - 1);
    host_->WindowRedraw();
}

bool Session::onScreen(int w) const {
    const bool single =
        state_.ScreenMode == kScreenSingle || state_.ScreenMode == kScreenSingleNoToolBar;
    return player(w) != nullptr && (!single || state_.FullWindow == w);
}

} // namespace velarion
