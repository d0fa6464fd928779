#pragma once
// Opens a document or URL with the desktop's default handler.

#include <QString>

#include <functional>

namespace velarion {

using ShellOpenHandler = std::function<void(const QString& target)>;

void ShellOpen(const QString& target);

// Tests see what would be opened; returns the previous handler.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

} // namespace velarion
