#pragma once
// What the program's dialogs share: their font and their fixed frame.

#include "WindowState.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QDialog;
class QLabel;
class QRect;
class QWidget;

namespace velarion {

// "ＭＳ Ｐゴシック", or IPAPGothic, which has its metrics, where it is missing.
QFont DialogFont(int pixelSize, bool bold = false);

// A fixed-size dialog of the given client size with only the system menu and
// the close box in its caption, centred on the desktop.
void MakeFixedDialog(QDialog& dialog, int clientWidth, int clientHeight, const QString& caption);

// Puts a label at its design place; like an auto-sized label it grows to its
// text, which the fallback font can make wider than the design allowed for.
void PlaceLabel(QLabel& label, const QRect& design);

// Shows the dialog modally; while it is up, ActiveDialog holds its kind and
// *activeDialogSlot (if given) the dialog.
void RunModal(QDialog& dialog, MainWindowState& state, int32_t kind, QWidget** activeDialogSlot);

} // namespace velarion
