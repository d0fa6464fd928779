#pragma once
// The playlist editor on a real dialog over the real playlist operations; the
// main window is a recorder of what the editor asks of it.

#include "ErrorBox.h"
#include "Extensions.h"
#include "ListUnit.h"
#include "Playlist.h"
#include "WindowState.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velarion {

class RecordingHost : public PlaylistHost {
public:
    bool players[kWindowCount] = {true, true, false, false};
    Playback playStates[kWindowCount] = {Playback::Stopped, Playback::Stopped, Playback::Stopped,
                                         Playback::Stopped};
    // "SetFileName 0 /a.avi", "Play 0", ...: the player calls in order.
    std::vector<std::string> calls;
    std::vector<std::string> errors;
    int redraws = 0;

    bool HasPlayer(int w) const override { return players[w]; }
    Playback PlayState(int w) const override { return playStates[w]; }
    void SetFileName(int w, const std::string& path) override {
        calls.push_back("SetFileName " + std::to_string(w) + " " + path);
    }
    void Play(int w) override { calls.push_back("Play " + std::to_string(w)); }
    void Pause(int w) override { calls.push_back("Pause " + std::to_string(w)); }
    void Stop(int w) override { calls.push_back("Stop " + std::to_string(w)); }
    void ShowError(const char* message) override { errors.emplace_back(message); }
    void WindowRedraw() override { ++redraws; }
    void DetachSeekBarChange() override {}
    void AttachSeekBarChange() override {}
};

class ListEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.Extensions = {".avi", ".mp4", ".m3u"};
        state.ExtensionCount = 3;
        state.OpenFilter = BuildOpenFilter(state.Extensions);
        previousErrorBox = SetErrorBoxHandler(
            [this](QWidget*, const QString& text) { errorBoxes.push_back(text.toStdString()); });
    }
    void TearDown() override {
        dialog.reset();
        SetErrorBoxHandler(previousErrorBox);
        // By bytes: QTemporaryDir cannot remove a name that is not UTF-8.
        std::filesystem::remove_all(dir.path().toStdString());
    }

    std::string Path(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }
    // A file that exists, named by its bytes.
    std::string MakeFile(const std::string& name, const std::string& bytes = "x") const;
    // Playlist w := existing files e1.avi..en.avi, entry `current` current.
    void Fill(int w, int n, int current);
    void SetPlaylist(int w, const std::vector<std::string>& paths, int current);
    // The names (last path components) of playlist w, and what the list box shows.
    std::vector<std::string> Names(int w) const;
    std::vector<std::string> ListBoxNames() const;

    TfrmListEdit& Show();

    QTemporaryDir dir;
    MainWindowState state;
    RecordingHost host;
    PlaylistOps ops{state, host};
    std::vector<std::string> errorBoxes;
    ErrorBoxHandler previousErrorBox;
    std::unique_ptr<TfrmListEdit> dialog;
};

} // namespace velarion
