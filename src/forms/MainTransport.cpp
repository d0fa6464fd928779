// The control target and the transport commands: the session carries them
// out, the form shows what it did.

#include "Commands.h"
#include "MainUnit.h"
#include "WindowPlayerAdapter.h"

namespace velarion {

// Turns clicks and menu items into RunCommand calls, which run the command's row against the
// session. The session reaches back through the SessionWindows overrides for a window's player and
// to hold the pictures. Main menu items act on Target, context menu items on the window passed in.
WindowPlayer* TfrmMain::player(int w) const {
    return WindowPlayerAdapter::Of(Players[w]);
}

void TfrmMain::freezePictures() {
    pictureFreezes_.push_back(std::make_unique<PresentationGate::Freeze>(*presentationGate_));
}

// Destroys the newest freeze, so calls nest; each needs an earlier freezePictures, since pop_back
// on an empty vector is undefined.
void TfrmMain::thawPictures() {
    pictureFreezes_.pop_back();
}

std::string TfrmMain::RunCommand(CommandId id, int target, const ControlArguments& arguments) {
    return CommandOf(id).run(session_, target, arguments);
}

void TfrmMain::btnSelClick(int target) {
    RunCommand(CommandId::Select, target);
}

void TfrmMain::SessionTargetChanged(int target) {
    // Ordered by target number: 0 presses btnSel1, 4 presses btnSelAll.
    TSpeedButton* const buttons[] = {btnSel1, btnSel2, btnSel3, btnSel4, btnSelAll};
    buttons[target]->SetDown(true);
    // With all windows as the target, the zoom field keeps its value.
    if (target != kAllWindows) {
        cseZoom->setValue(ZoomPercent[target]);
    }
    ButtonRedraw(target);
}

void TfrmMain::mnuControlPlayClick(QObject*) {
    RunCommand(CommandId::Play, Target);
}

void TfrmMain::mnuControlPauseClick(QObject*) {
    RunCommand(CommandId::Pause, Target);
}

void TfrmMain::mnuControlStopClick(QObject*) {
    RunCommand(CommandId::Stop, Target);
}

void TfrmMain::mnuControlBeforeClick(QObject*) {
    RunCommand(CommandId::FrameBack, Target);
}

void TfrmMain::mnuControlNextClick(QObject*) {
    RunCommand(CommandId::FrameForward, Target);
}

void TfrmMain::mnuControlRewClick(QObject*) {
    RunCommand(CommandId::Rewind, Target);
}

void TfrmMain::mnuControlFFClick(QObject*) {
    RunCommand(CommandId::FastForward, Target);
}

void TfrmMain::pmnuPlayPauseClick(int w) {
    RunCommand(CommandId::PlayOrPause, w);
}

void TfrmMain::pmnuStopClick(int w) {
    RunCommand(CommandId::Stop, w);
}

} // namespace velarion
