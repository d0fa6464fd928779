#pragma once
// The modal "Error" message box, through one function that tests replace.

#include <QString>

#include <functional>

class QWidget;

namespace velarion {

using ErrorBoxHandler = std::function<void(QWidget* owner, const QString& text)>;

// Shows a modal message box with the caption "Error", the text and an OK
// button (or hands the text to the installed handler).
void ShowErrorBox(QWidget* owner, const char* utf8Text);

// Installs a handler in place of the message box; returns the previous one.
// An empty handler restores the message box.
ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler);

} // namespace velarion
