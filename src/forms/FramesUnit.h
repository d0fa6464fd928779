#pragma once
// The delay-frames dialog: the start delay of each window, stored in the main
// window's state at every change; there is no cancel.

#include "WindowState.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace velarion {

class TCSpinEdit;

// The range of a start delay, in frames.
constexpr int kMinDelay = 0;
constexpr int kMaxDelay = 1000;

class TfrmFrames : public QDialog {
    Q_OBJECT
public:
    TfrmFrames(MainWindowState& state, QWidget* parent = nullptr);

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
    MainWindowState& state_;
};

// Opens the dialog modally over the main window: the slot names the dialog
// and ActiveDialog is 2 while it is up.
void RunFramesDialog(MainWindowState& state, QWidget* owner, QWidget** activeDialogSlot);

} // namespace velarion
