#pragma once
// The application's window icon, set once the main window has painted: its
// pictures are decoded and sent to the window system after the window is up,
// not before (the window system takes a new icon at any time).

#include <QString>

class QWidget;

namespace velarion {

// Every picture in folder becomes one size of the icon, after window's first
// paint.
void SetWindowIconAfterFirstPaint(QWidget& window, const QString& folder);

} // namespace velarion
