// Opening, closing and dropping files.

#include "FileDialogs.h"
#include "MainUnit.h"

namespace velarion {

void TfrmMain::mnuFileOpenClick(int w) {
    const std::vector<std::string> paths = OpenDialog(this, OpenFilter);
    // No paths, as after a cancelled dialog, leaves the window as it is.
    if (!paths.empty()) {
        session_.open(w, paths);
    }
}

void TfrmMain::mnuFileCloseClick(int w) {
    RunCommand(CommandId::Close, w);
}

void TfrmMain::OnWMDropFiles(const TDropFiles& Message) {
    // Files dropped on a window go to that one; dropped elsewhere on the form they go to the
    // session as a whole.
    const int w = GetWndPos(Message.Point);
    if (Message.Files.empty()) {
        WindowRedraw();
    } else if (w == kNoWindow) {
        session_.fill(Message.Files);
    } else {
        session_.drop(w, Message.Files);
    }
}

} // namespace velarion
