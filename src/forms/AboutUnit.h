#pragma once
// The About dialog: the program's name and version and its support
// addresses, which open in the desktop's default handler when clicked.

#include "WindowState.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace velarion {

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* lblAppName;
    QLabel* lblVersion;
    QLabel* lblDeveloper;
    QGroupBox* grpSupport;
    QLabel* lblCaptionHomePage;
    QLabel* lblHomePage;
    QLabel* lblCaptionMailAddress;
    QLabel* lblMailAddress;
    QPushButton* btnOK;

    void lblURLClick(QLabel* sender);
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Opens the dialog modally over the main window: the slot names the dialog
// and ActiveDialog is 3 while it is up.
void RunAboutDialog(MainWindowState& state, QWidget* owner, QWidget** activeDialogSlot);

} // namespace velarion
