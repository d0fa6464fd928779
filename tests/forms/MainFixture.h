#pragma once
// A main window on fake players, with media that exist as empty files so
// that the playlists' existence test passes.

#include "FakeEngine.h"
#include "MainUnit.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velarion::test {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // An empty file in the temporary folder, known to the fake engine.
    std::string AddMedium(const std::string& name, FakeMedium medium);
    std::string TempPath(const std::string& name) const;

    std::unique_ptr<TfrmMain> MakeForm(std::vector<std::string> params = {});
    static FakeEngine& Fake(TMediaPlayer2* player);

    // Opens a medium in window w and marks it open as the open-state
    // handler would, then lays the window out.
    void OpenIn(TfrmMain& form, int w, const std::string& path);
    // Runs the event loop until no player of the form is opening, as the
    // program's loop does between two actions of its user.
    static void FinishOpens(const TfrmMain& form);

    std::shared_ptr<FakeMediaLibrary> library_ = std::make_shared<FakeMediaLibrary>();
    QTemporaryDir dir_;
    std::vector<std::string> errors_; // texts of the "Error" boxes shown
};

} // namespace velarion::test
