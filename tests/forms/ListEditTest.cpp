// The editor's commands: what each does to the playlist, ListPos and the player.

#include "ListEditFixture.h"
#include "Messages.h"
#include "ModalDriver.h"

#include <QApplication>
#include <QDropEvent>
#include <QFontInfo>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace velarion {
namespace {

using Strings = std::vector<std::string>;

// Extends the shared fixture with two things its tests lack: the player calls in a form that can
// be compared with literals, and mouse input that behaves like a user's double click. ListEditDrop
// derives from it in turn and adds drags of files.
class ListEditCommands : public ListEditTest {
protected:
    // The recorded player calls with the test folder left out of the paths.
    Strings Calls() const {
        // Works on a copy, so host.calls keeps the full paths. The drop test compares those
        // directly, because there the exact bytes of the path matter.
        Strings calls = host.calls;
        const std::string prefix = dir.path().toStdString() + "/";
        for (std::string& call : calls) {
            // A call such as "SetFileName 0 <folder>/e3.avi" becomes "SetFileName 0 e3.avi". Calls
            // without a path, such as "Play 0" or "SetFileName 0 " with an empty name, do not
            // contain the folder and stay as they are.
            const std::size_t at = call.find(prefix);
            if (at != std::string::npos)
                call.erase(at, prefix.size());
        }
        return calls;
    }
    // The point is in viewport coordinates, the same system DoubleClick sends its events in. The
    // index counts from 0 and must name an existing row.
    QPoint EntryCentre(int index) const {
        return dialog->lbListBox->visualItemRect(dialog->lbListBox->item(index)).center();
    }
    // What a widget receives from a real double click.
    void DoubleClick(const QPoint& pos) const {
        // A list widget receives its mouse events through its viewport, so events sent to the list
        // box itself would miss the handlers.
        QWidget* client = dialog->lbListBox->viewport();
        QTest::mouseClick(client, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(client, Qt::LeftButton, {}, pos);
        QTest::mouseRelease(client, Qt::LeftButton, {}, pos);
    }
};

TEST_F(ListEditCommands, FormHasTheCaptionsHintsAndPlacesOfItsDesign) {
    Fill(0, 3, 1);
    TfrmListEdit& d = Show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("プレイリスト"));
    EXPECT_EQ(d.size(), QSize(447, 392));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    // QFontInfo reports the font that was really resolved rather than the one asked for, so either
    // of two families is accepted, depending on what the machine has installed.
    const QString family = QFontInfo(d.font()).family();
    EXPECT_TRUE(family == QStringLiteral("ＭＳ Ｐゴシック") ||
                family == QStringLiteral("IPAPGothic"))
        << family.toStdString();
    EXPECT_EQ(d.font().pixelSize(), 12);

    ASSERT_EQ(d.tcTab->count(), 4);
    const char* tabs[] = {"左上/左側", "右上/右側", "左下", "右下"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.tcTab->tabText(i), QString::fromUtf8(tabs[i]));
    EXPECT_EQ(d.tcTab->currentIndex(), 0);

    // The buttons form one column, so only the top differs between them; left edge, width and
    // height are fixed in the check below.
    struct Button {
        QPushButton* button;
        const char* caption;
        const char* hint;
        int top;
    };
    const Button buttons[] = {
        {d.btnOK, "OK", "", 8},
        {d.btnAdd, "追加", "現在のプレイリストにファイルを追加します", 56},
        {d.btnDel, "削除", "現在のプレイリストからファイルを削除します", 88},
        {d.btnDelAll, "全削除", "現在のプレイリストをクリアします", 120},
        {d.btnUp, "上へ移動", "選択したファイルを１つ上にずらします", 168},
        {d.btnDown, "下へ移動", "選択したファイルを１つ下にずらします", 200},
        {d.btnSave, "リスト保存", "現在のプレイリストをファイルに保存します", 240},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        EXPECT_EQ(b.button->geometry(), QRect(376, b.top, 65, 25)) << b.caption;
    }
    // The list sits at 8,24 inside the tab control at 8,8.
    EXPECT_EQ(QRect(d.lbListBox->mapTo(&d, QPoint(0, 0)), d.lbListBox->size()),
              QRect(16, 32, 345, 345));
    // The distance between the tops of two neighbouring rows gives the row height without
    // depending on frame or scroll offsets. It needs at least two entries, which the Fill above
    // provides.
    EXPECT_EQ(d.lbListBox->visualItemRect(d.lbListBox->item(1)).top() -
                  d.lbListBox->visualItemRect(d.lbListBox->item(0)).top(),
              12);
    // Qt reports a focus widget only while the application has an active window, so the check of
    // the focus has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(QApplication::focusWidget(), d.btnOK);
}

// The tab index is also the playlist index. Going from a filled tab to another and then to an
// empty one shows that the list is refilled on each change rather than added to.
TEST_F(ListEditCommands, ListShowsTheSelectedTabsPlaylistWithNothingSelected) {
    SetPlaylist(0, {MakeFile("left.avi")}, 1);
    SetPlaylist(3, {MakeFile("r1.avi"), MakeFile("r2.avi")}, 2);
    TfrmListEdit& d = Show();
    EXPECT_EQ(ListBoxNames(), Strings({"left.avi"}));
    d.tcTab->setCurrentIndex(3);
    EXPECT_EQ(ListBoxNames(), Strings({"r1.avi", "r2.avi"}));
    EXPECT_EQ(d.ItemIndex(), -1);
    d.tcTab->setCurrentIndex(2);
    EXPECT_TRUE(ListBoxNames().empty());
}

TEST_F(ListEditCommands, AddAppendsTheChosenFilesAndHandsTheFirstNewOneToThePlayer) {
    // One entry is already there, so the position of the first new file differs from the position
    // of the first file.
    Fill(0, 1, 1);
    host.playStates[0] = Playback::Playing;
    const std::string a = MakeFile("a.avi");
    const std::string b = MakeFile("b.MP4");
    std::string filterSeen;
    // The replaced chooser answers at once, so no file dialog opens. It runs inside the click
    // below, while the captured locals are still alive.
    Show().ChooseOpenFiles = [&](QWidget*, const std::string& filter) {
        filterSeen = filter;
        // gone.avi is named but not created, and it stands in the middle to show that a file that
        // fails does not stop those after it.
        return Strings{a, Path("gone.avi"), b};
    };
    dialog->btnAdd->click();

    EXPECT_EQ(filterSeen, state.OpenFilter);
    EXPECT_EQ(Names(0), Strings({"e1.avi", "a.avi", "b.MP4"}));
    EXPECT_EQ(state.ListCount(0), 3);
    // ListPos counts from 1: e1.avi is entry 1, so a.avi, the first new one, is entry 2.
    EXPECT_EQ(state.ListPos[0], 2);
    // Once per file that loads, always the first new entry; the state is not restored.
    EXPECT_EQ(Calls(), Strings({"SetFileName 0 a.avi", "SetFileName 0 a.avi"}));
    EXPECT_EQ(host.errors, Strings({msg::kFileMissing}));
    EXPECT_EQ(ListBoxNames(), Names(0));
    // The selected row is the first although the current entry is now the second: the selection
    // and ListPos are separate, and the one counts from 0, the other from 1.
    EXPECT_EQ(dialog->ItemIndex(), 0);
}

// Tab 2 belongs to the third window, which has no player here. ListPos still moves to the first
// new entry, but no player call may be made.
TEST_F(ListEditCommands, AddOnTheTabOfAWindowWithoutPlayerFillsOnlyThePlaylist) {
    const std::string a = MakeFile("a.avi");
    Show().tcTab->setCurrentIndex(2);
    dialog->ChooseOpenFiles = [&](QWidget*, const std::string&) { return Strings{a}; };
    dialog->btnAdd->click();
    EXPECT_EQ(Names(2), Strings({"a.avi"}));
    EXPECT_EQ(state.ListPos[2], 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ListEditCommands, CancelledAddChangesNothing) {
    Fill(0, 2, 2);
    // An empty result is how the chooser reports a cancel.
    Show().ChooseOpenFiles = [](QWidget*, const std::string&) { return Strings{}; };
    // Row 1 is selected because a completed add leaves row 0 selected, so a needless refill of the
    // list would show up in the check of ItemIndex.
    dialog->lbListBox->setCurrentRow(1);
    dialog->btnAdd->click();
    EXPECT_EQ(Names(0), Strings({"e1.avi", "e2.avi"}));
    EXPECT_EQ(state.ListPos[0], 2);
    EXPECT_EQ(dialog->ItemIndex(), 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ListEditCommands, DeleteRemovesTheSelectedEntryWithThePlayerFollowing) {
    // count and current are in ListPos terms, counting from 1, while selected is a row counting
    // from 0, with -1 for no selection. So current 2 and selected 1 mean the same entry.
    struct Case {
        const char* what;
        int count, current, selected;
        Playback playState;
        Strings names;
        int listPos;
        Strings calls;
        int redraws;
    };
    // Deleting before the current entry lowers ListPos, here 3 to 2, and leaves the player alone.
    // Deleting the current one keeps the number, so with 2 of 3 deleted ListPos 2 now means
    // e3.avi, which is loaded and played. If the current one was also the last, the position wraps
    // to 1 and e1.avi is loaded.
    const Case cases[] = {
        {"before the current", 3, 3, 0, Playback::Playing, {"e2.avi", "e3.avi"}, 2, {}, 0},
        {"the current, playing",
         3,
         2,
         1,
         Playback::Playing,
         {"e1.avi", "e3.avi"},
         2,
         {"SetFileName 0 e3.avi", "Play 0"},
         1},
        {"the current and last, paused",
         3,
         3,
         2,
         Playback::Paused,
         {"e1.avi", "e2.avi"},
         1,
         {"SetFileName 0 e1.avi", "Pause 0"},
         0},
        {"the only one", 1, 1, 0, Playback::Playing, {}, 1, {"SetFileName 0 "}, 1},
        {"after the current", 3, 1, 2, Playback::Stopped, {"e1.avi", "e2.avi"}, 1, {}, 0},
        {"none selected", 3, 2, -1, Playback::Playing, {"e1.avi", "e2.avi", "e3.avi"}, 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning a fresh host clears the recorded calls and the redraw count, so that one case
        // does not add to the next. The play state must be set after this.
        host = RecordingHost();
        host.playStates[0] = c.playState;
        Fill(0, c.count, c.current);
        Show().lbListBox->setCurrentRow(c.selected);
        dialog->btnDel->click();
        EXPECT_EQ(Names(0), c.names);
        EXPECT_EQ(state.ListCount(0), static_cast<int>(c.names.size()));
        EXPECT_EQ(state.ListPos[0], c.listPos);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(host.redraws, c.redraws);
        EXPECT_EQ(ListBoxNames(), c.names);
        // A deletion leaves the first row selected. The result is -1 when nothing was selected to
        // begin with, or when the deletion emptied the list.
        EXPECT_EQ(dialog->ItemIndex(), c.selected == -1 || c.names.empty() ? -1 : 0);
    }
}

// The outcome is that of single deletions from the top: e1.avi goes without a call, e2.avi is
// current so e3.avi is loaded and played, and the removal of e3.avi leaves an empty name that
// closes the medium.
TEST_F(ListEditCommands, DeleteAllEmptiesListAndPlaylistAndClosesTheMedium) {
    Fill(0, 3, 2);
    host.playStates[0] = Playback::Playing;
    Show().btnDelAll->click();
    EXPECT_EQ(dialog->lbListBox->count(), 0);
    EXPECT_TRUE(state.Playlists[0].empty());
    EXPECT_EQ(state.ListCount(0), 0);
    // An emptied playlist keeps ListPos at 1, not 0, as the deletion of an only entry does too.
    EXPECT_EQ(state.ListPos[0], 1);
    EXPECT_EQ(Calls(), Strings({"SetFileName 0 e3.avi", "Play 0", "SetFileName 0 "}));
}

TEST_F(ListEditCommands, UpAndDownMoveTheSelectionWithListPosOnTheCurrentEntry) {
    struct Case {
        const char* what;
        bool up;
        int selected, current;
        Strings order;
        int listPos, selectedAfter;
    };
    // Moving row 2 up and moving row 1 down exchange the same two entries, e2.avi and e3.avi, so
    // both directions share one expected order.
    const Strings swapped = {"e1.avi", "e3.avi", "e2.avi", "e4.avi"};
    const Strings unchanged = {"e1.avi", "e2.avi", "e3.avi", "e4.avi"};
    // ListPos follows the medium, not the place. With row 2 moved up, a current entry 3 becomes 2,
    // and a current entry 2, pushed down by the move, becomes 3. Entries 1 and 4 are not touched
    // by the exchange. Moves past either end, or without a selection, change nothing.
    const Case cases[] = {
        {"current moved up", true, 2, 3, swapped, 2, 1},
        {"entry below the current moved up", true, 2, 2, swapped, 3, 1},
        {"elsewhere moved up", true, 2, 4, swapped, 4, 1},
        {"entry above the current moved down", false, 1, 3, swapped, 2, 2},
        {"current moved down", false, 1, 2, swapped, 3, 2},
        {"first up", true, 0, 1, unchanged, 1, 0},
        {"last down", false, 3, 4, unchanged, 4, 3},
        {"nothing selected, up", true, -1, 2, unchanged, 2, -1},
        {"nothing selected, down", false, -1, 2, unchanged, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(0, 4, c.current);
        Show().lbListBox->setCurrentRow(c.selected);
        (c.up ? dialog->btnUp : dialog->btnDown)->click();
        EXPECT_EQ(Names(0), c.order);
        EXPECT_EQ(ListBoxNames(), c.order);
        EXPECT_EQ(state.ListPos[0], c.listPos);
        EXPECT_EQ(dialog->ItemIndex(), c.selectedAfter);
    }
    // Checked once for all the cases, as the host is not reset between them: a move renumbers the
    // current entry but never reloads it.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ListEditCommands, DoubleClickMakesAnEntryCurrentWithThePlayStateKept) {
    Fill(0, 3, 1);
    host.playStates[0] = Playback::Playing;
    Show();
    DoubleClick(EntryCentre(2));
    EXPECT_EQ(state.ListPos[0], 3);
    EXPECT_EQ(Calls(), Strings({"SetFileName 0 e3.avi", "Play 0"}));
    // The presses of the double click must not be taken for a drag that moves the entry, so the
    // order is checked, and that no drag timer is left.
    EXPECT_EQ(Names(0), Strings({"e1.avi", "e2.avi", "e3.avi"}));
    EXPECT_EQ(dialog->DragTimer, nullptr);
}

TEST_F(ListEditCommands, DoubleClickBelowTheLastEntryOrWithoutPlayerChangesNothing) {
    Fill(0, 3, 2);
    Fill(2, 3, 2);
    Show();
    // Rows are 12 pixels high, so 40 below the centre of the last one is past all entries but
    // still within the list box.
    const QPoint below(20, EntryCentre(2).y() + 40);
    DoubleClick(below);
    EXPECT_EQ(state.ListPos[0], 2);
    // The third window has an entry at the clicked place but no player, so its ListPos has to stay
    // at 2.
    dialog->tcTab->setCurrentIndex(2);
    DoubleClick(EntryCentre(0));
    EXPECT_EQ(state.ListPos[2], 2);
    EXPECT_TRUE(host.calls.empty());
}

// Builds the text/uri-list data that a file manager would offer and sends the drag events directly
// to the dialog, so no real drag is needed.
class ListEditDrop : public ListEditCommands {
protected:
    // Encodes the raw bytes of the path and leaves only the slashes and unreserved characters.
    // "caf\xE9 #1.avi" becomes "caf%E9%20%231.avi"; an unencoded # would begin a fragment and cut
    // the name short.
    static QByteArray FileUrl(const std::string& path) {
        return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
    }
    void Drop(const QByteArray& uriList) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), uriList);
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(dialog.get(), &enter);
        entered = enter.isAccepted();
        // A widget that refuses the enter event gets no drop from a real drag either, so the
        // method stops here and the test reads the refusal from entered.
        if (!entered)
            return;
        QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(dialog.get(), &drop);
        // The count is taken after the drop event has returned, so the wait is met only by a
        // redraw from a later turn of the event loop. The handler must therefore put the loading
        // off, and must redraw even when no file loads.
        const int before = host.redraws;
        EXPECT_TRUE(QTest::qWaitFor([&] { return host.redraws > before; }, 2000));
    }
    bool entered = false;
};

TEST_F(ListEditDrop, DroppedFilesJoinTheSelectedTabsPlaylistByteForByte) {
    Fill(1, 1, 1);
    host.playStates[1] = Playback::Paused;
    // Not valid UTF-8: the name must reach the playlist as it is on disk.
    const std::string latin1 = MakeFile("caf\xE9 #1.avi");
    const std::string b = MakeFile("b.mp4");
    Show().tcTab->setCurrentIndex(1);
    Drop(FileUrl(latin1) + "\r\n" + FileUrl(Path("gone.avi")) + "\r\n" + "file://otherhost" +
         FileUrl(b).mid(7) + "\r\n" + "http://example.org/x.avi\r\n" + FileUrl(b) + "\r\n");
    ASSERT_TRUE(entered);

    EXPECT_EQ(state.Playlists[1], Strings({Path("e1.avi"), latin1, b}));
    EXPECT_EQ(state.ListCount(1), 3);
    EXPECT_EQ(state.ListPos[1], 2);
    // Unlike the Add button, a drop loads the first new file once, after which the paused state is
    // restored.
    EXPECT_EQ(host.calls, Strings({"SetFileName 1 " + latin1, "Pause 1"}));
    EXPECT_EQ(host.errors, Strings({msg::kFileMissing}));
    EXPECT_EQ(dialog->lbListBox->count(), 3);
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(ListEditDrop, DropOfFilesThatAllFailTouchesNoPlayerButRedraws) {
    Fill(0, 2, 2);
    Show();
    // One file is missing and the other exists with a type that is not supported. The errors must
    // come in the order of the drop.
    Drop(FileUrl(Path("gone.avi")) + "\r\n" + FileUrl(MakeFile("notes.txt")) + "\r\n");
    ASSERT_TRUE(entered);
    EXPECT_EQ(state.ListCount(0), 2);
    EXPECT_EQ(state.ListPos[0], 2);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(host.errors, Strings({msg::kFileMissing, msg::kTypeUnsupported}));
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(ListEditDrop, DragsWithoutLocalFilesAreRefused) {
    Show();
    Drop("http://example.org/x.avi\r\n");
    EXPECT_FALSE(entered);
}

TEST_F(ListEditCommands, RunsModallyWithActiveDialogOneWhileUp) {
    Fill(0, 3, 1);
    // A made-up pointer that is never followed. It differs from both the dialog and null, so the
    // test can tell that the slot was set while the dialog ran and cleared afterwards.
    QWidget* slot = reinterpret_cast<QWidget*>(1);
    int activeWhileUp = -1;
    bool slotNamedDialog = false;
    int shownEntries = -1;
    // Runs while RunListEditDialog is inside its modal loop. What it sees is stored in locals for
    // the checks below, and the click on OK is what lets the call return.
    ModalDriver driver({[&](QWidget* modal) {
        auto* d = qobject_cast<TfrmListEdit*>(modal);
        ASSERT_NE(d, nullptr);
        activeWhileUp = state.ActiveDialog;
        slotNamedDialog = slot == d;
        shownEntries = d->lbListBox->count();
        d->lbListBox->setCurrentRow(0);
        d->btnDown->click();
        d->btnOK->click();
    }});
    RunListEditDialog(state, ops, host, nullptr, &slot);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(activeWhileUp, kDialogListEdit);
    EXPECT_TRUE(slotNamedDialog);
    EXPECT_EQ(shownEntries, 3);
    EXPECT_EQ(state.ActiveDialog, kNoDialog);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Names(0), Strings({"e2.avi", "e1.avi", "e3.avi"}));
    // The current entry e1.avi was moved from place 1 to place 2, so the change outlives the
    // dialog.
    EXPECT_EQ(state.ListPos[0], 2);
}

} // namespace
} // namespace velarion
