#pragma once
// A main window on fake players for the playback handlers, with helpers to
// open media into windows and to read what each player was asked to do.

#include "MainFixture.h"

#include <string>
#include <vector>

namespace velarion::test {

class PlaybackTest : public MainWindowTest {
protected:
    PlaybackTest() : form_(MakeForm()), f(*form_) {}

    // Opens a medium of the given length in window w through its player, so
    // that the form's own open-state handler marks the window open.
    void Open(int w, int frames, const std::string& name = "") {
        const std::string path = AddMedium(
            name.empty() ? "clip" + std::to_string(w) + ".mp4" : name, {frames, 320, 240});
        f.Players[w]->setFileName(path);
        FinishOpens(f);
    }
    FakeEngine& Engine(int w) { return Fake(f.Players[w]); }
    std::vector<std::string> CallsOf(int w) { return Engine(w).calls(); }
    void ClearCalls() {
        for (TMediaPlayer2* player : f.Players) {
            if (player != nullptr) {
                Fake(player).clearCalls();
            }
        }
    }
    // Windows 2 and 3 as four-window mode makes them, for the loops over four windows.
    void AddLowerPlayers() {
        for (int w = 2; w < kWindowCount; ++w) {
            f.Players[w] = f.NewPlayer(f.ClientArea);
            f.Players[w]->Tag = w;
            f.Players[w]->setAutoStart(false);
            f.BindPlayer(f.Players[w]);
        }
    }

    std::unique_ptr<TfrmMain> form_;
    TfrmMain& f;
};

using Calls = std::vector<std::string>;

} // namespace velarion::test
