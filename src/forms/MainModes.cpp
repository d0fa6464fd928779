// Two- and four-window modes, full screen and zoom.

#include "MainUnit.h"

namespace velarion {

void TfrmMain::mnuControl4WindowModeClick(QObject*) {}

void TfrmMain::mnuControlFullScreenClick(QObject*) {}

void TfrmMain::mnuControlZoomClick(QObject*) {}

void TfrmMain::cseZoomChange(QObject*) {}

} // namespace velarion
