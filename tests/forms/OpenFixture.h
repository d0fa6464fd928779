#pragma once
// Opening a generated clip in a window of a main window on real players.

#include "Fixtures.h"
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

} // namespace velarion::test
