/*
 * Builds the About dialog with fixed positions and runs it modally. The two address labels are
 * plain labels, so an event filter turns mouse releases on them into clicks, and lblURLClick opens
 * the label's own text. The button accepts the dialog, while Esc is swallowed in keyPressEvent
 * before QDialog can act on it.
 */
#include "AboutUnit.h"

#include "DialogForm.h"
#include "ShellOpen.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace velarion {

namespace {

QLabel* MakeLabel(QWidget* parent, const QRect& geometry, const QString& caption, int fontPixels,
                  bool bold) {
    auto* label = new QLabel(caption, parent);
    label->setFont(DialogFont(fontPixels, bold));
    PlaceLabel(*label, geometry);
    return label;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    MakeFixedDialog(*this, 417, 196, QStringLiteral("Velarion バージョン情報"));

    lblAppName = MakeLabel(this, {56, 16, 236, 21}, QStringLiteral("Velarion"), 21, true);
    lblVersion =
        MakeLabel(this, {120, 40, 170, 16}, QStringLiteral("Version " VELARION_VERSION), 16, true);
    lblDeveloper = MakeLabel(this, {120, 56, 172, 16},
                             QStringLiteral("(C) 2026 The Velarion developers"), 16, true);

    // Labels created with grpSupport as their parent are placed relative to the box, not the
    // dialog, and Qt deletes them with it.
    grpSupport = new QGroupBox(QStringLiteral("サポート情報"), this);
    grpSupport->setGeometry(40, 80, 329, 105);
    lblCaptionHomePage =
        MakeLabel(grpSupport, {16, 16, 71, 16}, QStringLiteral("HomePage"), 16, false);
    lblHomePage =
        MakeLabel(grpSupport, {72, 33, 236, 16}, QStringLiteral(VELARION_HOMEPAGE_URL), 16, true);
    lblCaptionMailAddress =
        MakeLabel(grpSupport, {16, 56, 42, 16}, QStringLiteral("e-Mail"), 16, false);
    lblMailAddress =
        MakeLabel(grpSupport, {48, 73, 261, 16}, QStringLiteral(VELARION_MAIL_URL), 16, true);
    // QLabel has no click signal; without the filter these two would not react to the mouse.
    for (QLabel* link : {lblHomePage, lblMailAddress}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }

    btnOK = new QPushButton(QStringLiteral("うぐぅ…"), this);
    btnOK->setGeometry(344, 8, 65, 25);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    setTabOrder(btnOK, grpSupport);
    btnOK->setFocus();
}

// The caption doubles as the target, so it must stay an address that can be opened.
void TfrmAbout::lblURLClick(QLabel* sender) {
    ShellOpen(sender->text());
}

void TfrmAbout::btnOKClick() {
    accept();
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    // A click: released over the label that took the press.
    if ((watched == lblHomePage || watched == lblMailAddress) &&
        event->type() == QEvent::MouseButtonRelease) {
        auto* label = static_cast<QLabel*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the label that was pressed even when the pointer has left it, so
        // the rect test lets a user drag off to cancel.
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint()))
            lblURLClick(label);
    }
    // Passed on even after a click, so the label still gets the release.
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event) {
    // No cancel button: Esc leaves the dialog open; the close box still closes it.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RunAboutDialog(MainWindowState& state, QWidget* owner, QWidget** activeDialogSlot) {
    TfrmAbout dialog(owner);
    RunModal(dialog, state, kDialogAbout, activeDialogSlot);
}

} // namespace velarion
