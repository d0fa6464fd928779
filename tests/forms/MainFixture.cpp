#include "MainFixture.h"

#include "ErrorBox.h"

#include <fstream>

namespace velarion::test {

MainWindowTest::MainWindowTest() {
    SetErrorBoxHandler(
        [this](QWidget*, const QString& text) { errors_.push_back(text.toStdString()); });
}

MainWindowTest::~MainWindowTest() {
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
    return static_cast<FakeEngine&>(player->engine());
}

void MainWindowTest::OpenIn(TfrmMain& form, int w, const std::string& path) {
    form.Players[w]->setFileName(path);
    form.Opened[w] = form.Players[w]->OpenState() != 0 ? 1 : 0;
    form.WindowRedraw();
}

} // namespace velarion::test
