#pragma once
// The playlist editor: shows one window's playlist per tab and edits the main
// window's playlists in place; there is no working copy and no cancel.

#include "Playlist.h"
#include "WindowState.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTabBar;
class QTimer;

namespace velarion {

class TfrmListEdit : public QDialog {
    Q_OBJECT
public:
    // The file dialogs, replaceable so that tests can answer for the user.
    using OpenChooser =
        std::function<std::vector<std::string>(QWidget* parent, const std::string& openFilter)>;
    using SaveChooser = std::function<std::string(QWidget* parent)>; // "" when cancelled

    TfrmListEdit(MainWindowState& state, PlaylistOps& ops, PlaylistHost& host,
                 QWidget* parent = nullptr);

    QTabBar* tcTab;
    QListWidget* lbListBox;
    QPushButton* btnOK;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnDelAll;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnSave;
    // Lives from a mouse-down on an entry to the next mouse-up.
    QTimer* DragTimer = nullptr;
    // The entry under the mouse at the last mouse-down, -1 when none.
    int DragIndex = -1;

    OpenChooser ChooseOpenFiles;
    SaveChooser ChooseSaveFile;

    void FormActivate();
    void ListBoxUpdate();
    void btnOKClick();
    void btnAddClick();
    void btnDelClick();
    void btnDelAllClick();
    void btnUpClick();
    void btnDownClick();
    void btnSaveClick();
    void OnWMDropFiles(const std::vector<std::string>& paths);
    // Positions are in the list's client (viewport) coordinates.
    void lbListBoxDblClick(const QPoint& pos);
    void lbListBoxMouseDown(const QPoint& pos);
    void lbListBoxMouseUp(const QPoint& pos);
    void tmrTimerTimer();

    // The entry at a client point; for a point below the last entry -1 when
    // `existing`, else the number of entries; -1 outside the client area.
    int ItemAtPos(const QPoint& pos, bool existing) const;
    // The selected entry, -1 when none.
    int ItemIndex() const;
    int TopIndex() const;
    void setTopIndex(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int SelectedTab() const;
    void SelectEntry(int index);
    void ExchangeEntries(int a, int b);

    MainWindowState& state_;
    PlaylistOps& ops_;
    PlaylistHost& host_;
    bool mouseUpAttached_ = false;
    bool activated_ = false;
};

// Opens the editor modally over the main window: the slot names the dialog
// and ActiveDialog is 1 while it is up.
void RunListEditDialog(MainWindowState& state, PlaylistOps& ops, PlaylistHost& host, QWidget* owner,
                       QWidget** activeDialogSlot);

} // namespace velarion
