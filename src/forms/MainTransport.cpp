// The control target and the transport commands.

#include "MainUnit.h"

namespace velarion {

namespace {

bool CanStart(int playState) {
    return playState == kStopped || playState == kPaused;
}

} // namespace

bool TfrmMain::IsOpenWindow(int i) const {
    return i >= 0 && i < kWindowCount && Opened[i] == 1 && Players[i] != nullptr;
}

bool TfrmMain::IsTargetWindow(int i) const {
    return Target == kAllWindows || Target == i;
}

void TfrmMain::btnSelClick(QObject* Sender) {
    Target = TagOf(Sender);
    if (Target != kAllWindows) {
        cseZoom->setValue(ZoomPercent[Target]);
    }
    ButtonRedraw(Target);
}

void TfrmMain::mnuControlPlayClick(QObject*) {
    if (Target != kAllWindows) {
        if (IsOpenWindow(Target) && CanStart(Players[Target]->PlayState())) {
            Players[Target]->Play();
        }
        return;
    }
    // Each window first moves on by its delay and is readied; then all start
    // in one go, so that they begin together.
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsOpenWindow(i) && CanStart(Players[i]->PlayState())) {
            TMediaPlayer2* player = Players[i];
            player->setCurrentPosition(player->CurrentPosition() + DelayFrames[i]);
            player->Play();
            player->Pause();
        }
    }
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsOpenWindow(i) && CanStart(Players[i]->PlayState())) {
            Players[i]->Play();
        }
    }
}

void TfrmMain::mnuControlPauseClick(QObject*) {
    // Nothing goes up until every window has paused: all land on the frames
    // of one tick.
    PresentationGate::Freeze freeze(*presentationGate_);
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsTargetWindow(i) && IsOpenWindow(i) && Players[i]->PlayState() == kPlaying) {
            Players[i]->Pause();
        }
    }
}

void TfrmMain::mnuControlStopClick(QObject* Sender) {
    PresentationGate::Freeze freeze(*presentationGate_);
    const bool onlyTagged = Sender == pmnuStop;
    for (int i = 0; i < kWindowCount; ++i) {
        const bool considered = onlyTagged ? i == pmnuStop->Tag : IsTargetWindow(i);
        if (!considered || !IsOpenWindow(i)) {
            continue;
        }
        const int state = Players[i]->PlayState();
        if (state == kPaused || state == kPlaying) {
            Players[i]->Stop();
            Players[i]->setCurrentPosition(0);
        } else if (state == kStopped && Players[i]->CurrentPosition() != 0) {
            // Stopped after a step or a seek: the next start begins at 0 too.
            Players[i]->setCurrentPosition(0);
        }
    }
}

void TfrmMain::mnuControlBeforeClick(QObject*) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsTargetWindow(i) && IsOpenWindow(i)) {
            Players[i]->Step(-1);
        }
    }
}

void TfrmMain::mnuControlNextClick(QObject*) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsTargetWindow(i) && IsOpenWindow(i)) {
            Players[i]->Step(+1);
        }
    }
}

void TfrmMain::mnuControlRewClick(QObject*) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsTargetWindow(i) && IsOpenWindow(i)) {
            Players[i]->setCurrentPosition(0);
        }
    }
}

void TfrmMain::mnuControlFFClick(QObject*) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (IsTargetWindow(i) && IsOpenWindow(i)) {
            Players[i]->setCurrentPosition(Players[i]->MediaLength() - 1);
        }
    }
}

void TfrmMain::pmnuPlayPauseClick(QObject* Sender) {
    const int w = TagOf(Sender);
    if (!IsOpenWindow(w)) {
        return;
    }
    const int state = Players[w]->PlayState();
    if (CanStart(state)) {
        Players[w]->Play();
    } else if (state == kPlaying) {
        Players[w]->Pause();
    }
}

} // namespace velarion
