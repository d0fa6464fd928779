/*
 * Builds main windows whose players run on fake engines, and collects the texts of error boxes
 * instead of showing them. The engines of a form share the fixture's media library, so a path
 * registered by AddMedium is known to them even if the form was made earlier. OpenIn sets a file
 * on a player, waits for FinishOpens, then sets Opened itself and redraws; the playlists stay
 * untouched.
 */
#include "MainFixture.h"

#include "ErrorBox.h"

#include <QTest>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace velarion::test {

MainWindowTest::MainWindowTest() {
    SetErrorBoxHandler(
        [this](QWidget*, const QString& text) { errors_.push_back(text.toStdString()); });
}

MainWindowTest::~MainWindowTest() {
    // The handler captures this fixture, so it must not outlive it.
    SetErrorBoxHandler({});
}

std::string MainWindowTest::TempPath(const std::string& name) const {
    return dir_.path().toStdString() + "/" + name;
}

std::string MainWindowTest::AddMedium(const std::string& name, FakeMedium medium) {
    const std::string path = TempPath(name);
    std::ofstream(path).put('\0');
    library_->add(path, medium);
    return path;
}

std::unique_ptr<TfrmMain> MainWindowTest::MakeForm(std::vector<std::string> params) {
    auto library = library_;
    return std::make_unique<TfrmMain>([library] { return std::make_unique<FakeEngine>(library); },
                                      std::move(params));
}

FakeEngine& MainWindowTest::Fake(TMediaPlayer2* player) {
    // The cast is unchecked, so the player must come from a form made by MakeForm.
    return static_cast<FakeEngine&>(player->engine());
}

void MainWindowTest::FinishOpens(const TfrmMain& form) {
    EXPECT_TRUE(QTest::qWaitFor(
        [&form] {
            return std::none_of(std::begin(form.Players), std::end(form.Players),
                                [](const TMediaPlayer2* player) {
                                    return player && player->OpenState() == kOpenStateOpening;
                                });
        },
        5000));
}

void MainWindowTest::OpenIn(TfrmMain& form, int w, const std::string& path) {
    form.Players[w]->setFileName(path);
    FinishOpens(form);
    form.Opened[w] = form.Players[w]->OpenState() != 0 ? 1 : 0;
    form.WindowRedraw();
}

} // namespace velarion::test
