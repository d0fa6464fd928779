/*
 * Wraps Qt's event delivery so that a std::exception thrown by a handler ends in ShowException
 * instead of leaving the event loop. An installed handler receives the text in place of the box.
 */
#include "TApplication.h"

#include <QMessageBox>

#include <exception>
#include <utility>

namespace velarion {

namespace {
TApplication::ExceptionHandler& Handler() {
    static TApplication::ExceptionHandler handler;
    return handler;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e.what());
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

void TApplication::ShowException(const char* what) {
    const QString text = QString::fromUtf8(what);
    if (Handler()) {
        Handler()(text);
        return;
    }
    // The box runs its own event loop, so notify is entered again while it is open.
    QMessageBox::critical(nullptr, applicationDisplayName(), text);
}

TApplication::ExceptionHandler TApplication::SetExceptionHandler(ExceptionHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace velarion
