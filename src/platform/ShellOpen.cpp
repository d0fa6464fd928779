/*
 * Passes a target to the installed handler or, without one, to the desktop as a URL.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace velarion {

namespace {
ShellOpenHandler& Handler() {
    static ShellOpenHandler handler;
    return handler;
}
} // namespace

void ShellOpen(const QString& target) {
    if (Handler()) {
        Handler()(target);
        return;
    }
    // Strict parsing makes a malformed target an invalid URL instead of quietly correcting it.
    QDesktopServices::openUrl(QUrl(target, QUrl::StrictMode));
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace velarion
