#pragma once
// Opening a generated clip in a window of a main window on real players.

#include "Fixtures.h"
#include "FrameNumber.h"
#include "MainUnit.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace velarion::test {

// Opens a fixture in window w and waits until the engine has it open.
inline void OpenFixture(TfrmMain& form, int w, const std::string& name) {
    TMediaPlayer2* player = form.Players[w];
    player->setFileName(fixturePath(name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->OpenState() == kOpenStateOpen; }, 30000))
        << name;
    form.Opened[w] = 1;
}

// Seeks window w to a frame and waits until its picture shows it.
inline void SeekFixture(TfrmMain& form, int w, int frame) {
    form.Players[w]->setCurrentPosition(frame);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frameNumber(form.Players[w]->lastFrame()) == frame; }, 30000))
        << "window " << w << " to " << frame;
}

} // namespace velarion::test
