// Opening, closing and dropping files.

#include "FileDialogs.h"
#include "MainUnit.h"

namespace velarion {

void TfrmMain::mnuFileOpenClick(QObject* Sender) {
    const std::vector<std::string> paths = OpenDialog(this, OpenFilter);
    if (paths.empty()) {
        return;
    }
    const int w = TagOf(Sender);
    const int32_t old = ListCount[w];
    for (const std::string& path : paths) {
        if (LoadFileToList(w, path) != 0 && ListCount[w] > old) {
            ListPos[w] = old + 1;
            if (Players[w] != nullptr) {
                const std::string entry = Playlists[w][static_cast<std::size_t>(old)];
                Players[w]->setFileName(entry);
            }
        }
    }
    WindowRedraw();
}

void TfrmMain::mnuFileCloseClick(QObject* Sender) {
    const int w = TagOf(Sender);
    DelFromList(w, ListPos[w] - 1);
    WindowRedraw();
}

void TfrmMain::OnWMDropFiles(const TDropFiles& Message) {
    const std::vector<std::string>& files = Message.Files;
    const int w = GetWndPos(Message.Point);
    if (!files.empty() && w == kNoWindow) {
        // Fill the windows without a medium in order. A window counts as
        // taken once its player has reported the medium open (Opened); until
        // then the next file joins the same window's playlist.
        auto freeWindow = [this](int i) {
            while (Opened[i] == 1) {
                ++i;
                if (i == kWindowCount || Players[i] == nullptr) {
                    return kNoWindow;
                }
            }
            return i;
        };
        std::size_t a = 0;
        for (int i = freeWindow(0); i != kNoWindow && a < files.size(); i = freeWindow(i)) {
            if (LoadFileToList(i, files[a++]) != 0 && ListCount[i] > 0) {
                ListPos[i] = 1;
                const std::string entry = Playlists[i][0];
                Players[i]->setFileName(entry);
            }
        }
    } else if (!files.empty()) {
        const int32_t old = ListCount[w];
        bool loaded = false;
        for (const std::string& path : files) {
            loaded = LoadFileToList(w, path) != 0 || loaded;
        }
        if (loaded && ListCount[w] > old) {
            ListPos[w] = old + 1;
            playlistOps_.StateKeepingLoad(w, old);
        }
    }
    WindowRedraw();
}

} // namespace velarion
