#pragma once
// The delay-frames dialog: the start delay of each window, set in the
// session at every change; there is no cancel.

#include "Session.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace velarion {

class TCSpinEdit;

class TfrmFrames : public QDialog {
    Q_OBJECT
public:
    TfrmFrames(Session& session, QWidget* parent = nullptr);

    QLabel* lblDelay0;
    QLabel* lblDelay1;
    QLabel* lblDelay2;
    QLabel* lblDelay3;
    TCSpinEdit* cseDelay0;
    TCSpinEdit* cseDelay1;
    TCSpinEdit* cseDelay2;
    TCSpinEdit* cseDelay3;
    TCSpinEdit* DelayEdits[kWindowCount];
    QPushButton* btnOK;

    void cseDelayChange(TCSpinEdit* sender);
    void btnOKClick();

    // Closing in any way limits a field still out of range, as leaving it would.
    void done(int result) override;

private:
    Session& session_;
};

// Opens the dialog modally over the main window: the slot names the dialog
// and ActiveDialog is 2 while it is up.
void RunFramesDialog(Session& session, QWidget* owner, QWidget** activeDialogSlot);

} // namespace velarion
