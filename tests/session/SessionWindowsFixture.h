/*
 * Builds players through the caller's factory and wires them to a session both ways. The session
 * drives a player by its index, and the player's painted frames, open states and play states go
 * back to the session under that same index. The players share one presentation gate and one start
 * gate, so a freeze taken on the gate concerns the whole window. Errors and freezes are recorded
 * for tests to inspect.
 */
#pragma once
// Player controls in one shown window, handed to a session as its windows
// and as the host of its playlists, which records their errors.

#include "MediaEngine.h"
#include "PresentationGate.h"
#include "Session.h"
#include "StartGate.h"
#include "TMediaPlayer2.h"
#include "WindowPlayerAdapter.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velarion::test {

class PlayerWindows final : public SessionWindows, public PlaylistHost {
public:
    using Make = std::function<TMediaPlayer2*(QWidget* parent)>;

    // count players side by side; make gives each its control.
    PlayerWindows(Session& session, int count, Make make)
        : session_(session), make_(std::move(make)) {
        for (int w = 0; w < count; ++w)
            Add();
        // Room for four players from the start, so showFourWindows can add some without resizing:
        // the fourth covers x 990 to 1310 of 1320.
        window.resize(4 * 330, 240);
        window.show();
        session.attach(*this, *this);
    }

    WindowPlayer* player(int w) const override {
        // Null past the end; the index is not checked for being negative.
        return w < static_cast<int>(players.size()) ? WindowPlayerAdapter::Of(players[w]) : nullptr;
    }
    void freezePictures() override {
        ++freezes;
        held.push_back(std::make_unique<PresentationGate::Freeze>(*gate));
    }
    // Releases the newest freeze, so each call needs an earlier freezePictures that is still held;
    // the freezes counter does not go down.
    void thawPictures() override { held.pop_back(); }
    void showFourWindows(bool four) override {
        while (four && players.size() < 4)
            Add();
        while (!four && players.size() > 2) {
            // Removing from the back keeps each remaining player's Tag equal to its position.
            // Deleting a child widget also takes it off its parent, so the window will not delete
            // it again.
            delete players.back();
            players.pop_back();
        }
    }
    // The session's tests take no snapshots; the form's do, on real players.
    SnapshotResult saveSnapshots(const QString&) override {
        return {false, {}, QStringLiteral("no snapshots here"), false};
    }

    bool HasPlayer(int w) const override { return w < static_cast<int>(players.size()); }
    // This and the calls below index without a check, so HasPlayer(w) must hold first.
    Playback PlayState(int w) const override { return players[w]->PlayState(); }
    void SetFileName(int w, const std::string& path) override { players[w]->setFileName(path); }
    void Play(int w) override { players[w]->Play(); }
    void Pause(int w) override { players[w]->Pause(); }
    void Stop(int w) override { players[w]->Stop(); }
    void ShowError(const char* message) override { errors.emplace_back(message); }
    void WindowRedraw() override {}
    void DetachSeekBarChange() override {}
    void AttachSeekBarChange() override {}

    QWidget window;
    std::vector<TMediaPlayer2*> players;
    std::shared_ptr<PresentationGate> gate = std::make_shared<PresentationGate>();
    std::shared_ptr<StartGate> startGate = std::make_shared<StartGate>();
    // Declared after gate, so leftover freezes are destroyed before this fixture's hold on the
    // gate goes.
    std::vector<std::unique_ptr<PresentationGate::Freeze>> held;
    int freezes = 0;
    std::vector<std::string> errors;

private:
    void Add() {
        const int w = static_cast<int>(players.size());
        TMediaPlayer2* player = make_(&window);
        player->setGeometry(w * 330, 0, 320, 240);
        player->setAutoRewind(true);
        player->setAutoStart(false);
        player->Tag = w;
        player->engine().setPresentationGate(gate);
        player->engine().setStartGate(startGate);
        new WindowPlayerAdapter(*player);
        // The callbacks capture this reference instead of the fixture, so the session must outlive
        // the players' callbacks.
        Session& session = session_;
        QObject::connect(player, &TMediaPlayer2::framePainted, &session,
                         [&session, w] { session.reportPainted(w); });
        player->OnOpenStateChange = [&session](TMediaPlayer2* p, int, int state) {
            // Stored before the report, so that the session already finds the new value when it
            // reacts. Every state other than closed counts as open.
            session.state().Opened[p->Tag] = state != kOpenStateClosed ? 1 : 0;
            session.reportOpenState(p->Tag);
        };
        player->OnPlayStateChange = [&session](TMediaPlayer2* p, Playback, Playback) {
            session.reportPlayState(p->Tag);
        };
        player->show();
        players.push_back(player);
    }

    Session& session_;
    Make make_;
};

} // namespace velarion::test
