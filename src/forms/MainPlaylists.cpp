// The main window as the host of the playlist operations.

#include "ErrorBox.h"
#include "MainUnit.h"

namespace velarion {

// Hands playlist calls down to the session's playlists, and carries out the player, error box and
// seek bar operations that TfrmMain overrides from PlaylistHost. Window numbers index Players
// directly, so they must be below kWindowCount.
int TfrmMain::LoadFileToList(int w, const std::string& path) {
    return session_.playlists().LoadFileToList(w, path);
}

void TfrmMain::LoadListToList(int w, const std::string& path) {
    session_.playlists().LoadListToList(w, path);
}

void TfrmMain::DelFromList(int w, int k) {
    session_.playlists().DelFromList(w, k);
}

void TfrmMain::DelAllList(int w) {
    session_.playlists().DelAllList(w);
}

bool TfrmMain::HasPlayer(int w) const {
    return Players[w] != nullptr;
}

// Needs a player in slot w, as do SetFileName, Play, Pause and Stop; HasPlayer tells beforehand.
Playback TfrmMain::PlayState(int w) const {
    return Players[w]->PlayState();
}

void TfrmMain::SetFileName(int w, const std::string& path) {
    Players[w]->setFileName(path);
}

void TfrmMain::Play(int w) {
    Players[w]->Play();
}

void TfrmMain::Pause(int w) {
    Players[w]->Pause();
}

void TfrmMain::Stop(int w) {
    Players[w]->Stop();
}

void TfrmMain::ShowError(const char* message) {
    ShowErrorBox(this, message);
}

void TfrmMain::DetachSeekBarChange() {
    tbSeekBar->OnChange = nullptr;
}

// Sets the one handler anew, so detaching does not nest: a single attach ends any number of
// detaches.
void TfrmMain::AttachSeekBarChange() {
    tbSeekBar->OnChange = [this](QObject* sender) { tbSeekBarChange(sender); };
}

bool TfrmMain::ListLoadStep(double fraction, int32_t entries) {
    return listLoadProgress_.Step(fraction, entries);
}

void TfrmMain::ListLoadEnded() {
    listLoadProgress_.End();
}

} // namespace velarion
