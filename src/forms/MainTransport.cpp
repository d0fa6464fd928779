// The control target and the transport commands.

#include "MainUnit.h"

namespace velarion {

void TfrmMain::btnSelClick(QObject*) {}

void TfrmMain::mnuControlPlayClick(QObject*) {}

void TfrmMain::mnuControlPauseClick(QObject*) {}

void TfrmMain::mnuControlStopClick(QObject*) {}

void TfrmMain::mnuControlBeforeClick(QObject*) {}

void TfrmMain::mnuControlNextClick(QObject*) {}

void TfrmMain::mnuControlRewClick(QObject*) {}

void TfrmMain::mnuControlFFClick(QObject*) {}

void TfrmMain::pmnuPlayPauseClick(QObject*) {}

} // namespace velarion
