// The players' events, the display tick and the frame sampler, the repeat
// modes and the sound source.

#include "MainUnit.h"

namespace velarion {

void TfrmMain::MediaPlayerOpenStateChange(TMediaPlayer2*, int, int) {}

void TfrmMain::MediaPlayerPlayStateChange(TMediaPlayer2*, int, int) {}

void TfrmMain::tmrTimerTimer(QObject*) {}

void TfrmMain::tbSeekBarChange(QObject*) {}

void TfrmMain::mnuControlfpsViewClick(QObject*) {}

void TfrmMain::StartSampler() {}

void TfrmMain::StopSampler() {}

void TfrmMain::mnuControlRepeatClick(QObject*) {}

void TfrmMain::mnuControlSoundSourceClick(QObject*) {}

} // namespace velarion
