/*
 * Builds the common parts of a dialog and runs it: MakeFixedDialog sets frame, font and place,
 * PlaceLabel fits labels to their text, and RunModal marks the dialog as active in the shared
 * state for as long as it is up.
 */
#include "DialogForm.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>

#include <algorithm>

namespace velarion {

QFont DialogFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void MakeFixedDialog(QDialog& dialog, int clientWidth, int clientHeight, const QString& caption) {
    dialog.setWindowTitle(caption);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Set before the caller adds labels: children inherit it, and PlaceLabel measures their text
    // with it.
    dialog.setFont(DialogFont(12));
    dialog.setFixedSize(clientWidth, clientHeight);
    // Centred on the desktop, not on the main window; moving it also keeps
    // QDialog from placing it over its parent.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->availableGeometry();
        // For a 200 x 178 client on a 1920 x 1040 area at the origin, the centre (959, 519) gives
        // a top left of (859, 430).
        dialog.move(desktop.center() - QPoint(clientWidth / 2, clientHeight / 2));
    }
}

void PlaceLabel(QLabel& label, const QRect& design) {
    const QSize text = label.sizeHint();
    label.setGeometry(design.x(), design.y(), std::max(design.width(), text.width()),
                      std::max(design.height(), text.height()));
}

void RunModal(QDialog& dialog, MainWindowState& state, int32_t kind, QWidget** activeDialogSlot) {
    if (activeDialogSlot)
        *activeDialogSlot = &dialog;
    // exec blocks until the dialog closes, so the marks must be set before it.
    state.ActiveDialog = kind;
    dialog.exec();
    state.ActiveDialog = kNoDialog;
    if (activeDialogSlot)
        *activeDialogSlot = nullptr;
}

} // namespace velarion
