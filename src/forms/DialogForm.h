#pragma once
// What the program's dialogs share: their font and their fixed frame.

#include <QFont>
#include <QString>

class QDialog;

namespace velarion {

// "ＭＳ Ｐゴシック", or IPAPGothic, which has its metrics, where it is missing.
QFont DialogFont(int pixelSize, bool bold = false);

// A fixed-size dialog of the given client size with only the system menu and
// the close box in its caption, centred on the desktop.
void MakeFixedDialog(QDialog& dialog, int clientWidth, int clientHeight, const QString& caption);

} // namespace velarion
