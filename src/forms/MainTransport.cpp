// The control target and the transport commands: the session carries them
// out, the form shows what it did.

#include "MainUnit.h"
#include "WindowPlayerAdapter.h"

namespace velarion {

WindowPlayer* TfrmMain::player(int w) const {
    return WindowPlayerAdapter::Of(Players[w]);
}

void TfrmMain::freezePictures() {
    pictureFreezes_.push_back(std::make_unique<PresentationGate::Freeze>(*presentationGate_));
}

void TfrmMain::thawPictures() {
    pictureFreezes_.pop_back();
}

void TfrmMain::btnSelClick(QObject* Sender) {
    session_.select(TagOf(Sender));
}

void TfrmMain::SessionTargetChanged(int target) {
    TSpeedButton* const buttons[] = {btnSel1, btnSel2, btnSel3, btnSel4, btnSelAll};
    buttons[target]->SetDown(true);
    if (target != kAllWindows) {
        cseZoom->setValue(ZoomPercent[target]);
    }
    ButtonRedraw(target);
}

void TfrmMain::mnuControlPlayClick(QObject*) {
    session_.play(Target);
}

void TfrmMain::mnuControlPauseClick(QObject*) {
    session_.pause(Target);
}

void TfrmMain::mnuControlStopClick(QObject*) {
    session_.stop(Target);
}

void TfrmMain::mnuControlBeforeClick(QObject*) {
    session_.step(Target, -1);
}

void TfrmMain::mnuControlNextClick(QObject*) {
    session_.step(Target, 1);
}

void TfrmMain::mnuControlRewClick(QObject*) {
    session_.rewind(Target);
}

void TfrmMain::mnuControlFFClick(QObject*) {
    session_.fastForward(Target);
}

// The context menu acts on the window it was opened on.
void TfrmMain::pmnuPlayPauseClick(QObject* Sender) {
    session_.playOrPause(TagOf(Sender));
}

void TfrmMain::pmnuStopClick(QObject* Sender) {
    session_.stop(TagOf(Sender));
}

} // namespace velarion
