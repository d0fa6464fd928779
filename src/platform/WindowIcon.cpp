/*
 * Waits for a window's first paint with an event filter, then builds the application icon from a
 * folder in a zero timer and deletes itself.
 */
#include "WindowIcon.h"

#include <QApplication>
#include <QDirIterator>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace velarion {

namespace {

class FirstPaintIcon : public QObject {
public:
    // The window owns the filter, so one that never paints takes it along when destroyed.
    FirstPaintIcon(QWidget& window, QString folder) : QObject(&window), folder_(std::move(folder)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at once, so a second paint before the timer fires cannot start another load.
            watched->removeEventFilter(this);
            // After this paint, not before it.
            QTimer::singleShot(0, this, [this] {
                QIcon icon;
                for (QDirIterator sizes(folder_); sizes.hasNext();) {
                    icon.addFile(sizes.next());
                }
                QApplication::setWindowIcon(icon);
                deleteLater();
            });
        }
        // False lets the paint go on to the window.
        return false;
    }

private:
    QString folder_;
};

} // namespace

void SetWindowIconAfterFirstPaint(QWidget& window, const QString& folder) {
    new FirstPaintIcon(window, folder);
}

} // namespace velarion
