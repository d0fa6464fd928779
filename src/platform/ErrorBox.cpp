/*
 * Shows an error by passing its text to the installed handler or, when none is set, by blocking in
 * a message box until the user closes it.
 */
#include "ErrorBox.h"

#include <QMessageBox>

#include <utility>

namespace velarion {

namespace {
// Constructed on first use, so a handler can be set even during static initialisation.
ErrorBoxHandler& Handler() {
    static ErrorBoxHandler handler;
    return handler;
}
} // namespace

void ShowErrorBox(QWidget* owner, const char* utf8Text) {
    const QString text = QString::fromUtf8(utf8Text);
    if (Handler()) {
        Handler()(owner, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), text, QMessageBox::Ok, owner);
    box.exec();
}

ErrorBoxHandler SetErrorBoxHandler(ErrorBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace velarion
