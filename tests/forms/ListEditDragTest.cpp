// Reordering by dragging an entry, and the list scrolling while the mouse is
// held beyond its edges.

#include "ListEditFixture.h"

#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace velarion {
namespace {

using Strings = std::vector<std::string>;

// Both markers are negative, so Point() cannot confuse them with an entry index, which starts at
// 0.
constexpr int kBelowLast = -2;
constexpr int kOutside = -3;

class ListEditDrag : public ListEditTest {
protected:
    // Mouse events of a list widget arrive at its viewport, and visualItemRect() uses the
    // viewport's coordinates, so presses and points have to refer to it.
    QWidget* Client() const { return dialog->lbListBox->viewport(); }
    QPoint EntryCentre(int index) const {
        return dialog->lbListBox->visualItemRect(dialog->lbListBox->item(index)).center();
    }
    QPoint Point(int onto) const {
        if (onto == kOutside)
            return {-20, -20};
        if (onto == kBelowLast) {
            // Needs at least one entry, and a list short enough to leave blank space under the
            // last one.
            const int last = dialog->lbListBox->count() - 1;
            return {30,
                    dialog->lbListBox->visualItemRect(dialog->lbListBox->item(last)).bottom() + 30};
        }
        return EntryCentre(onto);
    }
    static Strings Order(std::initializer_list<int> numbers) {
        Strings names;
        for (int n : numbers)
            names.push_back("e" + std::to_string(n) + ".avi");
        return names;
    }
};

TEST_F(ListEditDrag, DropPointDecidesTheNewPlaceAndListPosFollowsTheCurrentEntry) {
    // from, onto and selected are indexes from 0, while current and listPos count from 1 as
    // ListPos does.
    struct Case {
        const char* what;
        int from, onto, current;
        Strings order;
        int listPos, selected;
    };
    // A dragged entry lands in front of the one it is dropped on. Moving down, its own removal
    // shifts the target: from 0 onto 3 ends at index 2. Moving up there is no shift: from 4 onto 1
    // ends at index 1. From 1 onto 2 therefore changes nothing.
    const Strings first4th = Order({2, 3, 1, 4, 5});
    const Strings fifth2nd = Order({1, 5, 2, 3, 4});
    const Strings unchanged = Order({1, 2, 3, 4, 5});
    const Strings toEnd = Order({1, 3, 4, 5, 2});
    // listPos follows the entry, not the place. With e2 current, moving e1 onto e4 puts e2 first,
    // so 2 becomes 1; moving e5 onto e2 pushes it to place 3.
    const Case cases[] = {
        {"first onto fourth, current second", 0, 3, 2, first4th, 1, 2},
        {"first onto fourth, current third", 0, 3, 3, first4th, 2, 2},
        {"first onto fourth, current moved", 0, 3, 1, first4th, 3, 2},
        {"first onto fourth, current fourth", 0, 3, 4, first4th, 4, 2},
        {"fifth onto second, current second", 4, 1, 2, fifth2nd, 3, 1},
        {"fifth onto second, current fourth", 4, 1, 4, fifth2nd, 5, 1},
        {"fifth onto second, current moved", 4, 1, 5, fifth2nd, 2, 1},
        {"fifth onto second, current first", 4, 1, 1, fifth2nd, 1, 1},
        {"onto the entry just below", 1, 2, 2, unchanged, 2, 1},
        {"below the last entry, current moved", 1, kBelowLast, 2, toEnd, 5, 4},
        {"below the last entry, current after it", 1, kBelowLast, 3, toEnd, 2, 4},
        {"onto itself", 2, 2, 3, unchanged, 3, 2},
        {"released outside the list", 0, kOutside, 1, unchanged, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have reordered the playlist, so it is rebuilt, and Show() makes a
        // new dialog to match.
        Fill(0, 5, c.current);
        Show();
        QTest::mousePress(Client(), Qt::LeftButton, {}, EntryCentre(c.from));
        EXPECT_EQ(dialog->DragIndex, c.from);
        ASSERT_NE(dialog->DragTimer, nullptr);
        EXPECT_EQ(dialog->DragTimer->interval(), 10);
        EXPECT_TRUE(dialog->DragTimer->isActive());
        // The viewport gets the release even at (-20, -20), as Qt keeps sending mouse events to
        // the widget where the button went down.
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, Point(c.onto));
        EXPECT_EQ(dialog->DragTimer, nullptr);
        EXPECT_EQ(Names(0), c.order);
        EXPECT_EQ(ListBoxNames(), c.order);
        EXPECT_EQ(state.ListCount(0), 5);
        EXPECT_EQ(state.ListPos[0], c.listPos);
        EXPECT_EQ(dialog->ItemIndex(), c.selected);
    }
    // Reordering never reaches the player.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ListEditDrag, PressBelowTheLastEntryStartsNoDrag) {
    Fill(0, 3, 1);
    Show();
    QTest::mousePress(Client(), Qt::LeftButton, {}, Point(kBelowLast));
    EXPECT_EQ(dialog->DragIndex, -1);
    EXPECT_EQ(dialog->DragTimer, nullptr);
    // Had a drag started, this release on the first entry would have been a drop.
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, EntryCentre(0));
    EXPECT_EQ(Names(0), Order({1, 2, 3}));
}

TEST_F(ListEditDrag, HoldingTheMouseBeyondAnEdgeScrollsOneEntryPerTick) {
    Fill(0, 100, 1);
    Show();
    // Starting at 2 leaves two steps up, so the third tick shows that scrolling stops at 0.
    dialog->setTopIndex(2);
    QTest::mousePress(Client(), Qt::LeftButton, {}, EntryCentre(3));
    ASSERT_NE(dialog->DragTimer, nullptr);

    // The tick handler goes by the real cursor position, so the cursor is moved instead of sending
    // move events.
    QCursor::setPos(Client()->mapToGlobal(QPoint(40, -5)));
    for (int expected : {1, 0, 0}) {
        // Called by hand without running the event loop, so the active 10 ms timer adds no ticks
        // of its own between the checks.
        dialog->tmrTimerTimer();
        EXPECT_EQ(dialog->TopIndex(), expected);
    }
    QCursor::setPos(Client()->mapToGlobal(QPoint(40, Client()->height() + 5)));
    for (int expected : {1, 2, 3}) {
        dialog->tmrTimerTimer();
        EXPECT_EQ(dialog->TopIndex(), expected);
    }
    // Inside the list, or only beside it, nothing scrolls.
    for (const QPoint inside : {QPoint(40, 40), QPoint(-300, 40)}) {
        QCursor::setPos(Client()->mapToGlobal(inside));
        dialog->tmrTimerTimer();
        EXPECT_EQ(dialog->TopIndex(), 3);
    }

    // The timer itself does it, and stops at the end of the list.
    const int last = dialog->lbListBox->verticalScrollBar()->maximum();
    // If the end were already reached at 3, the wait below would succeed without the timer having
    // scrolled at all.
    ASSERT_GT(last, 3);
    QCursor::setPos(Client()->mapToGlobal(QPoint(40, Client()->height() + 5)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->TopIndex() == last; }, 10000));
    dialog->tmrTimerTimer();
    EXPECT_EQ(dialog->TopIndex(), last);

    QTest::mouseRelease(Client(), Qt::LeftButton, {}, QPoint(40, -5));
    EXPECT_EQ(dialog->DragTimer, nullptr);
    EXPECT_EQ(state.Playlists[0].size(), 100u);
    // The release above the list counts as outside, so the dragged e4 is not moved to the front.
    EXPECT_EQ(Names(0).front(), "e1.avi");
}

} // namespace
} // namespace velarion
