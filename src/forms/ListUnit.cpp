/*
 * Edits the playlists of the four windows through one list box that shows the selected tab's
 * entries. Every edit changes the main window's state at once, and the list box is refilled or
 * patched to match, so row numbers and playlist indexes must agree whenever a handler starts.
 * ListPos, the current entry, counts from 1 while rows count from 0, and moves must shift it so
 * that it stays on the same file. Mouse events come through an event filter on the list's
 * viewport, where a press, a timer and a release make up a drag.
 */
#include "ListUnit.h"

#include "DialogForm.h"
#include "DropPaths.h"
#include "ErrorBox.h"
#include "FileDialogs.h"
#include "ListFile.h"
#include "Messages.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace velarion {

namespace {

constexpr int kItemHeight = 12;
constexpr int kDragScrollIntervalMs = 10;

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(kItemHeight);
        return size;
    }
};

QString EntryText(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QPushButton* MakeButton(QWidget* parent, int top, const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setGeometry(376, top, 65, 25);
    if (hint)
        button->setToolTip(QString::fromUtf8(hint));
    return button;
}

} // namespace

TfrmListEdit::TfrmListEdit(MainWindowState& state, PlaylistOps& ops, PlaylistHost& host,
                           QWidget* parent)
    : QDialog(parent), ChooseOpenFiles(ChooseFilesToOpen), ChooseSaveFile(ChoosePlaylistToSave),
      state_(state), ops_(ops), host_(host) {
    MakeFixedDialog(*this, 447, 392, QStringLiteral("プレイリスト"));

    // The tab control: its tabs over a pane that holds the list.
    auto* tabArea = new QWidget(this);
    tabArea->setGeometry(8, 8, 361, 377);
    tcTab = new QTabBar(tabArea);
    for (const char* caption : {"左上/左側", "右上/右側", "左下", "右下"})
        tcTab->addTab(QString::fromUtf8(caption));
    tcTab->setDrawBase(false);
    tcTab->setExpanding(false);
    // The pane starts one pixel above the bottom of the tabs so that they join: with tabs 22 high
    // it runs from 21 for 356 pixels and ends at 377, the height of the tab area.
    const int tabHeight = std::min(tcTab->sizeHint().height(), 22);
    tcTab->setGeometry(0, 0, 361, tabHeight);
    auto* pane = new QFrame(tabArea);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setGeometry(0, tabHeight - 1, 361, 377 - tabHeight + 1);
    pane->lower();

    lbListBox = new QListWidget(tabArea);
    lbListBox->setGeometry(8, 24, 345, 345);
    lbListBox->setItemDelegate(new FixedHeightDelegate(lbListBox));
    lbListBox->setUniformItemSizes(true);
    lbListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    lbListBox->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The drag timer scrolls the list; the view's own auto-scroll would too.
    lbListBox->setAutoScroll(false);
    // The view's mouse events arrive at its viewport, not at the list widget itself.
    lbListBox->viewport()->installEventFilter(this);

    btnOK = MakeButton(this, 8, "OK", nullptr);
    btnAdd = MakeButton(this, 56, "追加", "現在のプレイリストにファイルを追加します");
    btnDel = MakeButton(this, 88, "削除", "現在のプレイリストからファイルを削除します");
    btnDelAll = MakeButton(this, 120, "全削除", "現在のプレイリストをクリアします");
    btnUp = MakeButton(this, 168, "上へ移動", "選択したファイルを１つ上にずらします");
    btnDown = MakeButton(this, 200, "下へ移動", "選択したファイルを１つ下にずらします");
    btnSave = MakeButton(this, 240, "リスト保存", "現在のプレイリストをファイルに保存します");

    setTabOrder(btnOK, btnAdd);
    setTabOrder(btnAdd, btnDel);
    setTabOrder(btnDel, btnUp);
    setTabOrder(btnUp, btnDown);
    setTabOrder(btnDown, btnSave);
    setTabOrder(btnSave, tcTab);
    setTabOrder(tcTab, lbListBox);
    setTabOrder(lbListBox, btnDelAll);
    btnOK->setFocus();

    // Connected only now: adding the first tab already changed the current index, when there was
    // no list box to fill.
    connect(tcTab, &QTabBar::currentChanged, this, [this] { ListBoxUpdate(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnDelAll, &QPushButton::clicked, this, [this] { btnDelAllClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });

    setAcceptDrops(true);
}

// The tab number is also the window number, 0 to 3, and indexes Playlists and ListPos.
int TfrmListEdit::SelectedTab() const {
    return tcTab->currentIndex();
}

int TfrmListEdit::ItemIndex() const {
    const QModelIndexList selected = lbListBox->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TfrmListEdit::SelectEntry(int index) {
    QListWidgetItem* item = lbListBox->item(index);
    // No such row, as in an empty list: callers may pass 0 without checking.
    if (!item)
        return;
    lbListBox->setCurrentItem(item);
    lbListBox->scrollToItem(item);
}

// Patches the two rows in place, so a move needs no refill. Both indexes must be valid; the move
// handlers check them first.
void TfrmListEdit::ExchangeEntries(int a, int b) {
    std::vector<std::string>& list = state_.Playlists[SelectedTab()];
    std::swap(list[a], list[b]);
    QListWidgetItem* itemA = lbListBox->item(a);
    QListWidgetItem* itemB = lbListBox->item(b);
    const QString textA = itemA->text();
    itemA->setText(itemB->text());
    itemB->setText(textA);
}

int TfrmListEdit::ItemAtPos(const QPoint& pos, bool existing) const {
    if (!lbListBox->viewport()->rect().contains(pos))
        return -1;
    if (QListWidgetItem* item = lbListBox->itemAt(pos))
        return lbListBox->row(item);
    return existing ? -1 : lbListBox->count();
}

int TfrmListEdit::TopIndex() const {
    return lbListBox->verticalScrollBar()->value();
}

void TfrmListEdit::setTopIndex(int index) {
    lbListBox->verticalScrollBar()->setValue(index);
}

void TfrmListEdit::FormActivate() {
    ListBoxUpdate();
}

void TfrmListEdit::ListBoxUpdate() {
    // Clearing drops the selection too, so handlers that want one call SelectEntry afterwards.
    lbListBox->clear();
    for (const std::string& path : state_.Playlists[SelectedTab()])
        lbListBox->addItem(EntryText(path));
}

void TfrmListEdit::btnOKClick() {
    accept();
}

void TfrmListEdit::btnAddClick() {
    const std::vector<std::string> paths = ChooseOpenFiles(this, state_.OpenFilter);
    if (paths.empty())
        return;
    const int t = SelectedTab();
    // The count before adding is the index of the first new entry: with 3 entries, ListPos becomes
    // 4 and the player is given Playlists[t][3].
    const int old = state_.ListCount(t);
    for (const std::string& path : paths) {
        if (ops_.LoadFileToList(t, path) != 0 && state_.ListCount(t) > old) {
            state_.ListPos[t] = old + 1;
            if (host_.HasPlayer(t))
                host_.SetFileName(t, state_.Playlists[t][old]);
        }
    }
    ListBoxUpdate();
    SelectEntry(0);
}

void TfrmListEdit::btnDelClick() {
    const int t = SelectedTab();
    const int k = ItemIndex();
    if (k < 0 || k >= state_.ListCount(t))
        return;
    ops_.DelFromList(t, k);
    if (k == state_.ListPos[t] - 1)
        host_.WindowRedraw();
    ListBoxUpdate();
    SelectEntry(0);
}

void TfrmListEdit::btnDelAllClick() {
    lbListBox->clear();
    ops_.DelAllList(SelectedTab());
}

void TfrmListEdit::btnUpClick() {
    const int t = SelectedTab();
    const int i = ItemIndex();
    if (i <= 0 || i >= state_.ListCount(t))
        return;
    ExchangeEntries(i, i - 1);
    // The current entry is at row p - 1. If it moves up, p drops by one; if the entry just below
    // it moves up past it, it slides down. With p = 3 and row 3 moved up, the two swap and p
    // becomes 4.
    const int p = state_.ListPos[t];
    if (i == p - 1)
        state_.ListPos[t] = p - 1;
    else if (i == p)
        state_.ListPos[t] = p + 1;
    SelectEntry(i - 1);
}

void TfrmListEdit::btnDownClick() {
    const int t = SelectedTab();
    const int i = ItemIndex();
    if (i < 0 || i >= state_.ListCount(t) - 1)
        return;
    ExchangeEntries(i, i + 1);
    // The mirror case: with p = 3, moving row 1 down passes the current entry at row 2, which ends
    // at row 1, so p becomes 2.
    const int p = state_.ListPos[t];
    if (i == p - 1)
        state_.ListPos[t] = p + 1;
    else if (i == p - 2)
        state_.ListPos[t] = p - 1;
    SelectEntry(i + 1);
}

void TfrmListEdit::btnSaveClick() {
    if (lbListBox->count() == 0)
        return;
    const std::string fileName = ChooseSaveFile(this);
    if (fileName.empty())
        return;
    // The old file stays whole until every line has been written.
    SafeFileWriter writer;
    if (!writer.Open(fileName))
        return;
    const int t = SelectedTab();
    bool writeFailed = false;
    // The index advances only past a written entry: after a deletion the next entry has slid into
    // row i. A file that no longer exists thus leaves both the playlist and the list box, and is
    // not written.
    for (int i = 0; i < state_.ListCount(t);) {
        if (PathExists(state_.Playlists[t][i])) {
            if (!writer.Write(M3uLine(state_.Playlists[t][i]))) {
                writeFailed = true;
                break;
            }
            ++i;
        } else {
            ShowErrorBox(this, msg::kSaveEntryMissing);
            ops_.DelFromList(t, i);
            delete lbListBox->takeItem(i);
        }
    }
    if (writeFailed)
        writer.Abort();
    else
        writeFailed = !writer.Commit();
    if (writeFailed)
        ShowErrorBox(this, msg::kSaveWriteFailed);
}

void TfrmListEdit::OnWMDropFiles(const std::vector<std::string>& paths) {
    const int t = SelectedTab();
    if (!paths.empty()) {
        const int old = state_.ListCount(t);
        bool any = false;
        for (const std::string& path : paths) {
            if (ops_.LoadFileToList(t, path) != 0) {
                any = true;
                if (state_.ListCount(t) > old)
                    state_.ListPos[t] = old + 1;
            }
        }
        // Loaded once, after all paths are in, from the first new entry. StateKeepingLoad takes an
        // index from 0, so it gets old where ListPos got old + 1.
        if (any && host_.HasPlayer(t) && state_.ListCount(t) > old)
            ops_.StateKeepingLoad(t, old);
    }
    ListBoxUpdate();
    host_.WindowRedraw();
}

void TfrmListEdit::lbListBoxDblClick(const QPoint& pos) {
    const int t = SelectedTab();
    const int k = ItemAtPos(pos, false);
    if (!host_.HasPlayer(t))
        return;
    // Below the last entry there is nothing to make current.
    if (k < 0 || k >= state_.ListCount(t))
        return;
    state_.ListPos[t] = k + 1;
    ops_.StateKeepingLoad(t, k);
}

void TfrmListEdit::lbListBoxMouseDown(const QPoint& pos) {
    DragIndex = ItemAtPos(pos, true);
    if (DragIndex != -1) {
        // A second button pressed during a drag comes here again; without this the first timer
        // would go on scrolling.
        delete DragTimer;
        // The view already holds the mouse until the release, wherever it is.
        DragTimer = new QTimer(this);
        DragTimer->setInterval(kDragScrollIntervalMs);
        connect(DragTimer, &QTimer::timeout, this, [this] { tmrTimerTimer(); });
        DragTimer->start();
    }
    mouseUpAttached_ = true;
}

// Runs every 10 ms while the button is held. The cursor is read globally, since no move events are
// watched, and each tick above or below the list scrolls one row. The scroll bar limits a value
// past its end.
void TfrmListEdit::tmrTimerTimer() {
    const QPoint mouse = QCursor::pos();
    const QWidget* client = lbListBox->viewport();
    const int top = client->mapToGlobal(QPoint(0, 0)).y();
    const int bottom = client->mapToGlobal(QPoint(0, client->height())).y();
    if (mouse.y() < top) {
        if (TopIndex() > 0)
            setTopIndex(TopIndex() - 1);
    } else if (mouse.y() > bottom) {
        if (lbListBox->count() > TopIndex())
            setTopIndex(TopIndex() + 1);
    }
}

// Moves entry d before position c, where c equals the count for a drop below the last entry. A
// release outside the list gives -1 and only ends the drag.
void TfrmListEdit::lbListBoxMouseUp(const QPoint& pos) {
    const int c = ItemAtPos(pos, false);
    if (DragIndex != -1) {
        const int d = DragIndex;
        delete DragTimer;
        DragTimer = nullptr;
        if (c != -1 && c != d) {
            const int t = SelectedTab();
            std::vector<std::string>& list = state_.Playlists[t];
            // Inserted before the old one is erased, so c is still a position in the old order.
            // Moving A in A B C D with d = 0 and c = 3 gives A B C A D, then B C A D: A lands at
            // row c - 1, so its ListPos is c. Moving up, the old entry has shifted to d + 1 and
            // the new one is at row c.
            list.insert(list.begin() + c, list[d]);
            // A current entry that is not the one dragged shifts by one only when it lies between
            // d and c.
            const int p = state_.ListPos[t];
            if (p - 1 == d)
                state_.ListPos[t] = c > d ? c : c + 1;
            else if (d < p - 1 && p - 1 < c)
                state_.ListPos[t] = p - 1;
            else if (c <= p - 1 && p - 1 < d)
                state_.ListPos[t] = p + 1;
            list.erase(list.begin() + (c > d ? d : d + 1));
            ListBoxUpdate();
            SelectEntry(c > d ? c - 1 : c);
        }
    }
    mouseUpAttached_ = false;
}

bool TfrmListEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbListBox->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            lbListBoxMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseButtonDblClick: {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            // Qt sends this event in place of the second press, so it must also do a press's work
            // for the release that follows.
            lbListBoxDblClick(pos);
            lbListBoxMouseDown(pos);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (mouseUpAttached_)
                lbListBoxMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmListEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a showing activates the form: coming back from a file dialog or a
    // message box must not refill the list and lose its selection.
    if (!event->spontaneous())
        FormActivate();
}

void TfrmListEdit::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without a single local file is not accepted, so no drop follows.
    if (event->mimeData()->hasUrls() && !LocalPathsFromUrls(event->mimeData()->urls()).empty())
        event->acceptProposedAction();
}

void TfrmListEdit::dropEvent(QDropEvent* event) {
    // Taken now: the mime data belongs to the drag and may be gone when the timer fires.
    std::vector<std::string> paths = LocalPathsFromUrls(event->mimeData()->urls());
    event->acceptProposedAction();
    // Handled once the drag is over: the messages it may show are modal and
    // would hold the drag source until they are answered.
    QTimer::singleShot(0, this, [this, paths = std::move(paths)] { OnWMDropFiles(paths); });
}

void RunListEditDialog(MainWindowState& state, PlaylistOps& ops, PlaylistHost& host, QWidget* owner,
                       QWidget** activeDialogSlot) {
    TfrmListEdit dialog(state, ops, host, owner);
    RunModal(dialog, state, kDialogListEdit, activeDialogSlot);
}

} // namespace velarion
