/*
 * Lets the user set a frame delay for each window, applying every change at once through the
 * command table. The constructor builds one row per window, attaches the change handlers and then
 * loads the delays from the session. From then on an edit's Tag leads from the changed field to
 * its window. RunFramesDialog shows the dialog modally and returns when it closes.
 */
#include "FramesUnit.h"

#include "Commands.h"
#include "DialogForm.h"
#include "TCSpinEdit.h"

#include <QLabel>
#include <QPushButton>

namespace velarion {

TfrmFrames::TfrmFrames(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    MakeFixedDialog(*this, 200, 178, QStringLiteral("遅延フレーム数設定"));

    struct Row {
        const char* caption;
        int labelWidth;
    };
    const Row rows[kWindowCount] = {
        {"左上/左側", 54}, {"右上/右側", 54}, {"左下", 24}, {"右下", 24}};
    QLabel* labels[kWindowCount];
    for (int i = 0; i < kWindowCount; ++i) {
        labels[i] = new QLabel(QString::fromUtf8(rows[i].caption), this);
        // Rows are 32 pixels apart: row 2 has its label at y 84 and its edit at y 80.
        PlaceLabel(*labels[i], QRect(24, 20 + 32 * i, rows[i].labelWidth, 12));
        auto* edit = new TCSpinEdit(this);
        edit->setGeometry(104, 16 + 32 * i, 73, 21);
        edit->setMinValue(kMinDelay);
        edit->setMaxValue(kMaxDelay);
        // The window's index, which cseDelayChange uses both to find the edit and to name the
        // command's target.
        edit->Tag = i;
        DelayEdits[i] = edit;
    }
    lblDelay0 = labels[0];
    lblDelay1 = labels[1];
    lblDelay2 = labels[2];
    lblDelay3 = labels[3];
    cseDelay0 = DelayEdits[0];
    cseDelay1 = DelayEdits[1];
    cseDelay2 = DelayEdits[2];
    cseDelay3 = DelayEdits[3];

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(120, 144, 65, 25);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    setTabOrder(btnOK, cseDelay0);
    setTabOrder(cseDelay0, cseDelay1);
    setTabOrder(cseDelay1, cseDelay2);
    setTabOrder(cseDelay2, cseDelay3);
    btnOK->setFocus();

    // Attached first, so that a stored value out of range comes back limited.
    for (TCSpinEdit* edit : DelayEdits)
        edit->OnChange = [this](TCSpinEdit* sender) { cseDelayChange(sender); };
    for (int i = 0; i < kWindowCount; ++i)
        DelayEdits[i]->setValue(session_.state().DelayFrames[i]);
}

void TfrmFrames::cseDelayChange(TCSpinEdit* sender) {
    ControlArguments arguments;
    arguments.Set("frames", DelayEdits[sender->Tag]->Value());
    // Goes through the command's row instead of writing DelayFrames directly, so the session
    // changes only by way of the command.
    CommandOf(CommandId::Delay).run(session_, sender->Tag, arguments);
}

// Has no values to apply, since changes have already been run as commands; closing the dialog
// another way does not restore the old delays.
void TfrmFrames::btnOKClick() {
    accept();
}

// Accepting and rejecting both end here, so the edits are set once more whether OK, Escape or the
// close box ended the dialog.
void TfrmFrames::done(int result) {
    for (TCSpinEdit* edit : DelayEdits)
        edit->setValue(edit->Value());
    QDialog::done(result);
}

void RunFramesDialog(Session& session, QWidget* owner, QWidget** activeDialogSlot) {
    TfrmFrames dialog(session, owner);
    RunModal(dialog, session.state(), kDialogFrames, activeDialogSlot);
}

} // namespace velarion
