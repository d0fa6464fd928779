// The menu commands that open the modal dialogs.

#include "AboutUnit.h"
#include "FramesUnit.h"
#include "ListUnit.h"
#include "MainUnit.h"

namespace velarion {

void TfrmMain::mnuOptionPlayListClick(QObject*) {
    RunListEditDialog(*this, session_.playlists(), *this, this, &frmListEdit);
}

void TfrmMain::mnuOptionFramesClick(QObject*) {
    RunFramesDialog(session_, this, &frmFrames);
}

void TfrmMain::mnuHelpAboutClick(QObject*) {
    RunAboutDialog(*this, this, &frmAbout);
}

} // namespace velarion
