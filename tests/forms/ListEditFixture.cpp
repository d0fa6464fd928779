/*
 * Writes small files into the test's folder, puts their paths straight into the shared state, and
 * opens the editor on that state. Names() and ListBoxNames() then reduce the state and the list
 * box to bare file names, so tests can compare the two. A playlist set after Show() is not passed
 * on to the open dialog from here.
 */
#include "ListEditFixture.h"

#include <QApplication>
#include <QFile>

#include <fstream>

namespace velarion {

namespace {
std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

std::string ListEditTest::MakeFile(const std::string& name, const std::string& bytes) const {
    const std::string path = Path(name);
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void ListEditTest::Fill(int w, int n, int current) {
    std::vector<std::string> paths;
    for (int i = 1; i <= n; ++i)
        paths.push_back(MakeFile("e" + std::to_string(i) + ".avi"));
    SetPlaylist(w, paths, current);
}

void ListEditTest::SetPlaylist(int w, const std::vector<std::string>& paths, int current) {
    state.Playlists[w] = paths;
    state.ListPos[w] = current;
}

std::vector<std::string> ListEditTest::Names(int w) const {
    std::vector<std::string> names;
    for (const std::string& path : state.Playlists[w])
        names.push_back(LastComponent(path));
    return names;
}

std::vector<std::string> ListEditTest::ListBoxNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < dialog->lbListBox->count(); ++i) {
        // Turns the shown text back into file-name bytes, the form Names() returns.
        const QByteArray text = QFile::encodeName(dialog->lbListBox->item(i)->text());
        names.push_back(LastComponent(text.toStdString()));
    }
    return names;
}

TfrmListEdit& ListEditTest::Show() {
    dialog = std::make_unique<TfrmListEdit>(state, ops, host);
    dialog->show();
    // Lets pending show and layout events run before a test measures entries.
    QApplication::processEvents();
    return *dialog;
}

} // namespace velarion
