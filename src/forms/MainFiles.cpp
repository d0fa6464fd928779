// Opening, closing and dropping files.

#include "FileDialogs.h"
#include "MainUnit.h"

namespace velarion {

void TfrmMain::mnuFileOpenClick(QObject* Sender) {
    const std::vector<std::string> paths = OpenDialog(this, OpenFilter);
    if (!paths.empty()) {
        session_.open(TagOf(Sender), paths);
    }
}

void TfrmMain::mnuFileCloseClick(QObject* Sender) {
    RunCommand(CommandId::Close, TagOf(Sender));
}

void TfrmMain::OnWMDropFiles(const TDropFiles& Message) {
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
