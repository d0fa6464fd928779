#pragma once
// The application object: an exception that escapes an event handler is
// shown in a message box and the event loop goes on.

#include <QApplication>

#include <functional>

namespace velarion {

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of an exception in a modal box captioned with the title.
    static void ShowException(const char* what);

    // Tests see the text instead of a box; returns the previous handler.
    using ExceptionHandler = std::function<void(const QString& text)>;
    static ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
};

} // namespace velarion
