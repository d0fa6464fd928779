// Keyboard shortcuts and the mouse on the video windows.

#include "MainUnit.h"

namespace velarion {

void TfrmMain::FormKeyUp(QObject*, uint16_t&, uint8_t) {}

void TfrmMain::OnWMParentNotify(TMessage&) {}

void TfrmMain::imgImageMouseUp(TImage*, Qt::MouseButton, int, int) {}

} // namespace velarion
