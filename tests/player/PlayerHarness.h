#pragma once
// A real player (libmpv, software rendering) in a shown window, with the
// events it reported and waits on what it shows.

#include "Fixtures.h"
#include "FrameNumber.h"
#include "MpvEngine.h"
#include "PlayerSettings.h"
#include "TMediaPlayer2.h"

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velarion::test {

// Generous: the machines are shared and loaded.
constexpr int kTimeoutMs = 30000;

using StateChanges = std::vector<std::pair<int, int>>;
using PlayChange = std::pair<Playback, Playback>;
using PlayChanges = std::vector<PlayChange>;

struct PlayerHarness {
    QWidget window;
    TMediaPlayer2* player;
    StateChanges openChanges;
    PlayChanges playChanges;
    // CurrentPosition and MediaLength as read inside each play-state event.
    std::vector<std::pair<double, double>> positionsAtPlayChange;

    // The engine itself, not the module's: tests read its picture cache.
    explicit PlayerHarness(QSize size = {320, 240},
                           const PlayerSettings& settings = playerSettings(std::getenv))
        : player(new TMediaPlayer2(std::make_unique<MpvEngine>(settings), &window)) {
        player->setAutoRewind(true);
        player->setAutoStart(false);
        player->setGeometry(QRect(QPoint(0, 0), size));
        player->OnOpenStateChange = [this](TMediaPlayer2*, int oldState, int newState) {
            openChanges.emplace_back(oldState, newState);
        };
        player->OnPlayStateChange = [this](TMediaPlayer2* sender, Playback oldState,
                                           Playback newState) {
            playChanges.emplace_back(oldState, newState);
            positionsAtPlayChange.emplace_back(sender->CurrentPosition(), sender->MediaLength());
        };
        window.resize(640, 480);
        window.show();
    }

    bool open(const std::string& path) {
        player->setFileName(path);
        return QTest::qWaitFor([this] { return player->OpenState() != kOpenStateOpening; },
                               kTimeoutMs) &&
               player->OpenState() == kOpenStateOpen;
    }
    bool openFixture(const std::string& name) { return open(fixturePath(name)); }

    int shown() const { return frameNumber(player->lastFrame()); }
    bool waitShown(int frame) {
        return QTest::qWaitFor([&] { return shown() == frame; }, kTimeoutMs);
    }
    bool waitPlayState(Playback state) {
        return QTest::qWaitFor([&] { return player->PlayState() == state; }, kTimeoutMs);
    }
};

} // namespace velarion::test
