// The main form as it stands after creation: every menu item and button with
// its caption, tag and state, the labels, the pictures and the window.

#include "MainFixture.h"
#include "Pictures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <array>
#include <map>
#include <tuple>
#include <utility>

namespace velarion::test {
namespace {

// One expected menu item. The name is used for failure messages only, and an empty caption marks a
// separator. ExpectItems also takes the order of the rows as the order within each menu.
struct ItemRow {
    const char* name;
    TMenuItem* item;
    TMenuItem* parent; // null: top of the main menu or of a popup menu
    const char* caption;
    bool checked;
    bool enabled;
    bool visible;
};

// A separator: no caption, enabled, visible.
#define BAR(x, parent)                                                                             \
    { #x, f.x, f.parent, "", false, true, true }
// Takes the field's name both as text for the failure message and as a member of f, so the macro
// works only where the form is called f. The parent is passed as written and may be null, whereas
// BAR puts f. in front of its parent.
#define ROW(x, parent, caption, checked, enabled, visible)                                         \
    { #x, f.x, parent, caption, checked, enabled, visible }

// Transport commands are disabled once creation has found no open window.
std::vector<ItemRow> MainMenuRows(TfrmMain& f) {
    // The items of windows 3 and 4 are hidden because the form starts with two windows. Each
    // submenu's rows must stand in menu order, but they may be mixed with rows of other menus, as
    // ExpectItems sorts them by parent.
    return {
        ROW(mnuFile, nullptr, "ファイル(&F)", false, true, true),
        ROW(mnuFileOpen, f.mnuFile, "開く(&Open)", false, true, true),
        ROW(mnuFileOpen0, f.mnuFileOpen, "左側(&1)...", false, true, true),
        ROW(mnuFileOpen1, f.mnuFileOpen, "右側(&2)...", false, true, true),
        ROW(mnuFileOpen2, f.mnuFileOpen, "左下(&3)...", false, true, false),
        ROW(mnuFileOpen3, f.mnuFileOpen, "右下(&4)...", false, true, false),
        ROW(mnuFileClose, f.mnuFile, "閉じる(&Close)", false, true, true),
        ROW(mnuFileClose0, f.mnuFileClose, "左側(&1)", false, false, true),
        ROW(mnuFileClose1, f.mnuFileClose, "右側(&2)", false, false, true),
        ROW(mnuFileClose2, f.mnuFileClose, "左下(&3)", false, false, false),
        ROW(mnuFileClose3, f.mnuFileClose, "右下(&4)", false, false, false),
        BAR(mnuFileBar2, mnuFile),
        ROW(mnuFileSnapshot, f.mnuFile, "スナップショット保存(Snap&shot)", false, true, true),
        ROW(mnuFileSnapshotFolder, f.mnuFile, "スナップショットの保存先(Snapshot Fol&der)...",
            false, true, true),
        BAR(mnuFileBar1, mnuFile),
        ROW(mnuFileExit, f.mnuFile, "終了(E&xit)", false, true, true),
        ROW(mnuControl, nullptr, "コントロール(&C)", false, true, true),
        ROW(mnuControlPlay, f.mnuControl, "再生(&Play)", false, false, true),
        ROW(mnuControlPause, f.mnuControl, "一時停止(P&ause)", false, false, true),
        ROW(mnuControlStop, f.mnuControl, "停止(&Stop)", false, false, true),
        BAR(mnuControlBar1, mnuControl),
        ROW(mnuControlBefore, f.mnuControl, "手前のフレームへ(&Before)", false, false, true),
        ROW(mnuControlNext, f.mnuControl, "次のフレームへ(&Next)", false, false, true),
        BAR(mnuControlBar2, mnuControl),
        ROW(mnuControlRew, f.mnuControl, "巻き戻し(Re&wind)", false, false, true),
        ROW(mnuControlFF, f.mnuControl, "早送り(&FF)", false, false, true),
        BAR(mnuControlBar3, mnuControl),
        ROW(mnuControlRepeat, f.mnuControl, "リピートモード(&Repeat)", false, true, true),
        ROW(mnuControlRepeatNone, f.mnuControlRepeat, "リピートなし(&None)", true, true, true),
        ROW(mnuControlRepeatSingle, f.mnuControlRepeat, "1曲リピート(&Repeat)", false, true, true),
        ROW(mnuControlRepeatAll, f.mnuControlRepeat, "全曲リピート(&AllRepeat)", false, true, true),
        ROW(mnuControlRepeatRandom, f.mnuControlRepeat, "ランダム再生(Ran&dom)", false, true, true),
        BAR(mnuControlBar4, mnuControl),
        ROW(mnuControl4WindowMode, f.mnuControl, "4ウインドウモード(4&WindowMode)", false, true,
            true),
        BAR(mnuControlBar5, mnuControl),
        ROW(mnuControlfpsView, f.mnuControl, "フレームレート表示(Fra&meRate)", false, true, true),
        BAR(mnuControlBar6, mnuControl),
        ROW(mnuControlFullScreen, f.mnuControl, "フルスクリーン(&FullScreen)", false, true, true),
        ROW(mnuControlFullScreenOff, f.mnuControlFullScreen, "切(&Off)", true, false, true),
        ROW(mnuControlFullScreenSingle, f.mnuControlFullScreen, "単独 - ツールバーあり(&Single)",
            false, true, true),
        ROW(mnuControlFullScreenSingle0, f.mnuControlFullScreenSingle, "左側(&1)", false, true,
            true),
        ROW(mnuControlFullScreenSingle1, f.mnuControlFullScreenSingle, "右側(&2)", false, true,
            true),
        ROW(mnuControlFullScreenSingle2, f.mnuControlFullScreenSingle, "左下(&3)", false, true,
            false),
        ROW(mnuControlFullScreenSingle3, f.mnuControlFullScreenSingle, "右下(&4)", false, true,
            false),
        ROW(mnuControlFullScreenNTSingle, f.mnuControlFullScreen, "単独 - ツールバーなし(S&ingle)",
            false, true, true),
        ROW(mnuControlFullScreenNTSingle0, f.mnuControlFullScreenNTSingle, "左側(&1)", false, true,
            true),
        ROW(mnuControlFullScreenNTSingle1, f.mnuControlFullScreenNTSingle, "右側(&2)", false, true,
            true),
        ROW(mnuControlFullScreenNTSingle2, f.mnuControlFullScreenNTSingle, "左下(&3)", false, true,
            false),
        ROW(mnuControlFullScreenNTSingle3, f.mnuControlFullScreenNTSingle, "右下(&4)", false, true,
            false),
        ROW(mnuControlFullScreenTile, f.mnuControlFullScreen, "タイル状 - ツールバーあり(&Tile)",
            false, false, true),
        ROW(mnuControlFullScreenNTTile, f.mnuControlFullScreen, "タイル状 - ツールバーなし(Ti&le)",
            false, false, true),
        BAR(mnuControlBar7, mnuControl),
        ROW(mnuControlZoom, f.mnuControl, "拡大/縮小(&Zoom)", false, true, true),
        ROW(mnuControlZoom050, f.mnuControlZoom, " 5&0%", false, true, true),
        ROW(mnuControlZoom100, f.mnuControlZoom, "&100%", false, true, true),
        ROW(mnuControlZoom150, f.mnuControlZoom, "1&50%", false, true, true),
        ROW(mnuControlZoom200, f.mnuControlZoom, "&200%", false, true, true),
        BAR(mnuControlBar8, mnuControl),
        ROW(mnuControlSoundSource, f.mnuControl, "音声ソース選択(S&oundSource)", false, true, true),
        ROW(mnuControlSoundSource4, f.mnuControlSoundSource, "ALL(&0)", true, true, true),
        ROW(mnuControlSoundSource0, f.mnuControlSoundSource, "左側(&1)", false, false, true),
        ROW(mnuControlSoundSource1, f.mnuControlSoundSource, "右側(&2)", false, false, true),
        ROW(mnuControlSoundSource2, f.mnuControlSoundSource, "左下(&3)", false, false, false),
        ROW(mnuControlSoundSource3, f.mnuControlSoundSource, "右下(&4)", false, false, false),
        ROW(mnuOption, nullptr, "オプション(&O)", false, true, true),
        ROW(mnuOptionPlayList, f.mnuOption, "プレイリスト(&PlayList)....", false, true, true),
        ROW(mnuOptionFrames, f.mnuOption, "再生時の遅延フレーム設定(&Frames)...", false, true,
            true),
        // Without pictures to compare, only the normal view can be chosen.
        BAR(mnuOptionBar1, mnuOption),
        ROW(mnuOptionCompare, f.mnuOption, "比較表示(&Compare)", false, true, true),
        ROW(mnuOptionCompare1, f.mnuOptionCompare, "ウインドウ1-2(&1)", false, true, true),
        ROW(CompareViewItems[0][0], f.mnuOptionCompare1, "通常表示(&Normal)", true, true, true),
        ROW(CompareViewItems[0][1], f.mnuOptionCompare1, "分割表示(&Split)", false, false, true),
        ROW(CompareViewItems[0][2], f.mnuOptionCompare1, "差分表示(&Difference)", false, false,
            true),
        ROW(CompareViewItems[0][3], f.mnuOptionCompare1, "交互表示(F&licker)", false, false, true),
        BAR(mnuOptionCompareBar1, mnuOptionCompare1),
        ROW(CompareGainItems[0][0], f.mnuOptionCompare1, "差分の倍率 1倍(&1)", true, false, true),
        ROW(CompareGainItems[0][1], f.mnuOptionCompare1, "差分の倍率 2倍(&2)", false, false, true),
        ROW(CompareGainItems[0][2], f.mnuOptionCompare1, "差分の倍率 4倍(&4)", false, false, true),
        ROW(CompareGainItems[0][3], f.mnuOptionCompare1, "差分の倍率 8倍(&8)", false, false, true),
        ROW(mnuOptionCompare2, f.mnuOptionCompare, "ウインドウ3-4(&2)", false, true, false),
        ROW(CompareViewItems[1][0], f.mnuOptionCompare2, "通常表示(&Normal)", true, true, true),
        ROW(CompareViewItems[1][1], f.mnuOptionCompare2, "分割表示(&Split)", false, false, true),
        ROW(CompareViewItems[1][2], f.mnuOptionCompare2, "差分表示(&Difference)", false, false,
            true),
        ROW(CompareViewItems[1][3], f.mnuOptionCompare2, "交互表示(F&licker)", false, false, true),
        BAR(mnuOptionCompareBar2, mnuOptionCompare2),
        ROW(CompareGainItems[1][0], f.mnuOptionCompare2, "差分の倍率 1倍(&1)", true, false, true),
        ROW(CompareGainItems[1][1], f.mnuOptionCompare2, "差分の倍率 2倍(&2)", false, false, true),
        ROW(CompareGainItems[1][2], f.mnuOptionCompare2, "差分の倍率 4倍(&4)", false, false, true),
        ROW(CompareGainItems[1][3], f.mnuOptionCompare2, "差分の倍率 8倍(&8)", false, false, true),
        BAR(mnuOptionBar2, mnuOption),
        ROW(mnuOptionMetrics, f.mnuOption, "画質計測(&Quality)", false, true, true),
        ROW(MeasureItems[0], f.mnuOptionMetrics, "ウインドウ1-2 を計測(&1)", false, true, true),
        ROW(MeasureItems[1], f.mnuOptionMetrics, "ウインドウ3-4 を計測(&2)", false, true, false),
        BAR(mnuOptionMetricsBar1, mnuOptionMetrics),
        ROW(MetricsExportItems[0], f.mnuOptionMetrics, "計測結果を保存 - ウインドウ1-2(&Export)...",
            false, false, true),
        ROW(MetricsExportItems[1], f.mnuOptionMetrics, "計測結果を保存 - ウインドウ3-4(E&xport)...",
            false, false, false),
        BAR(mnuOptionMetricsBar2, mnuOptionMetrics),
        ROW(mnuOptionMetricsGraph, f.mnuOptionMetrics, "計測グラフ表示(&Graph)", true, true, true),
        ROW(mnuOptionMetricsSsim, f.mnuOptionMetrics, "SSIM も表示(SS&IM)", false, true, true),
        ROW(mnuHelp, nullptr, "ヘルプ(&H)", false, true, true),
        ROW(mnuHelpAbout, f.mnuHelp, "バージョン情報(&About)...", false, true, true),
    };
}

// Several rows are the same action objects as in the main menu, listed here under a second parent,
// so their state must match in both tables. The separators are written out because BAR cannot
// express a null parent, which those at the top of a popup menu have.
std::vector<ItemRow> PopupMenuRows(TfrmMain& f) {
    return {
        ROW(pmnuPlayPause, nullptr, "再生/一時停止(&Play/Pause)", false, true, true),
        ROW(pmnuStop, nullptr, "停止(&Stop)", false, true, true),
        {"pmnuBar1", f.pmnuBar1, nullptr, "", false, true, true},
        ROW(pmnuOpen, nullptr, "開く(&Open)...", false, true, true),
        ROW(pmnuClose, nullptr, "閉じる(&Close)", false, true, true),
        {"pmnuBar2", f.pmnuBar2, nullptr, "", false, true, true},
        ROW(pmnuRepeat, nullptr, "リピートモード(&Repeat)", false, true, true),
        ROW(pmnuRepeatNone, f.pmnuRepeat, "リピートなし(&None)", true, true, true),
        ROW(pmnuRepeatSingle, f.pmnuRepeat, "1曲リピート(&Repeat)", false, true, true),
        ROW(pmnuRepeatAll, f.pmnuRepeat, "全曲リピート(&AllRepeat)", false, true, true),
        ROW(pmnuRepeatRandom, f.pmnuRepeat, "ランダム再生(Ran&dom)", false, true, true),
        {"pmnuBar3", f.pmnuBar3, nullptr, "", false, true, true},
        ROW(pmnu4WindowMode, nullptr, "4ウインドウモード(4&WindowMode)", false, true, true),
        {"pmnuBar4", f.pmnuBar4, nullptr, "", false, true, true},
        ROW(pmnufpsView, nullptr, "フレームレート表示(Fra&meRate)", false, true, true),
        {"pmnuBar5", f.pmnuBar5, nullptr, "", false, true, true},
        ROW(pmnuFullScreen, nullptr, "フルスクリーン(&FullScreen)", false, true, true),
        // Off and the tiled modes are the main menu's items.
        ROW(pmnuFullScreenOff, f.pmnuFullScreen, "切(&Off)", true, false, true),
        ROW(pmnuFullScreenSingle, f.pmnuFullScreen, "単独 - ツールバーあり(&Single)", false, true,
            true),
        ROW(pmnuFullScreenNTSingle, f.pmnuFullScreen, "単独 - ツールバーなし(S&ingle)", false, true,
            true),
        ROW(pmnuFullScreenTile, f.pmnuFullScreen, "タイル状 - ツールバーあり(&Tile)", false, false,
            true),
        ROW(pmnuFullScreenNTTile, f.pmnuFullScreen, "タイル状 - ツールバーなし(Ti&le)", false,
            false, true),
        {"pmnuBar6", f.pmnuBar6, nullptr, "", false, true, true},
        ROW(pmnuZoom, nullptr, "拡大/縮小(&Zoom)", false, true, true),
        ROW(pmnuZoom050, f.pmnuZoom, " 5&0%", false, true, true),
        ROW(pmnuZoom100, f.pmnuZoom, "&100%", false, true, true),
        ROW(pmnuZoom150, f.pmnuZoom, "1&50%", false, true, true),
        ROW(pmnuZoom200, f.pmnuZoom, "&200%", false, true, true),
        {"pmnuBar7", f.pmnuBar7, nullptr, "", false, true, true},
        ROW(pmnuControlSoundSource, nullptr, "音声ソース選択(S&oundSource)", false, true, true),
        ROW(pmnuControlSoundSource4, f.pmnuControlSoundSource, "ALL(&0)", true, true, true),
        ROW(pmnuControlSoundSource0, f.pmnuControlSoundSource, "左側(&1)", false, false, true),
        ROW(pmnuControlSoundSource1, f.pmnuControlSoundSource, "右側(&2)", false, false, true),
        ROW(pmnuControlSoundSource2, f.pmnuControlSoundSource, "左下(&3)", false, false, false),
        ROW(pmnuControlSoundSource3, f.pmnuControlSoundSource, "右下(&4)", false, false, false),
        {"pmnuBar8", f.pmnuBar8, nullptr, "", false, true, true},
        ROW(pmnuCompare, nullptr, "比較表示(&Compare)", false, true, true),
        // The main menu's items of pair 1, as they start there.
        ROW(CompareViewItems[0][0], f.pmnuCompare, "通常表示(&Normal)", true, true, true),
        ROW(CompareViewItems[0][1], f.pmnuCompare, "分割表示(&Split)", false, false, true),
        ROW(CompareViewItems[0][2], f.pmnuCompare, "差分表示(&Difference)", false, false, true),
        ROW(CompareViewItems[0][3], f.pmnuCompare, "交互表示(F&licker)", false, false, true),
        {"pmnuCompareBar1", f.pmnuCompareBar1, f.pmnuCompare, "", false, true, true},
        ROW(CompareGainItems[0][0], f.pmnuCompare, "差分の倍率 1倍(&1)", true, false, true),
        ROW(CompareGainItems[0][1], f.pmnuCompare, "差分の倍率 2倍(&2)", false, false, true),
        ROW(CompareGainItems[0][2], f.pmnuCompare, "差分の倍率 4倍(&4)", false, false, true),
        ROW(CompareGainItems[0][3], f.pmnuCompare, "差分の倍率 8倍(&8)", false, false, true),
        {"pmnuBar9", f.pmnuBar9, nullptr, "", false, true, true},
        ROW(pmnuMeasure, nullptr, "画質を計測(&Measure)", false, true, true),
    };
}

// A flat menu without submenus, so every parent is null and the rows are compared with the menu's
// own actions.
std::vector<ItemRow> ZoomMenuRows(TfrmMain& f) {
    return {
        ROW(pmnuZoom050A, nullptr, " 5&0%", false, true, true),
        ROW(pmnuZoom100A, nullptr, "&100%", false, true, true),
        ROW(pmnuZoom150A, nullptr, "1&50%", false, true, true),
        ROW(pmnuZoom200A, nullptr, "&200%", false, true, true),
    };
}

#undef ROW
#undef BAR

// Checks each row's item by itself, then the structure: rows without a parent must equal top, and
// rows with one must equal the actions of that parent's submenu. Comparing whole lists of pointers
// also catches extra, missing, doubled or misplaced items.
void ExpectItems(const std::vector<ItemRow>& rows, const QList<QAction*>& top) {
    std::map<TMenuItem*, QList<QAction*>> children;
    QList<QAction*> roots;
    for (const ItemRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Ends the function before a null item is used below. It leaves only this helper; the test
        // goes on with its next menu.
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->text().toStdString(), row.caption);
        EXPECT_EQ(row.item->isChecked(), row.checked);
        EXPECT_EQ(row.item->isVisible(), row.visible);
        // A hidden QAction reads as disabled; its own state shows once shown.
        if (!row.visible) {
            // Shown for a moment so that the enabled state can be read, then put back to the
            // expected visibility, which matters because the same action can turn up again in the
            // table of another menu.
            row.item->setVisible(true);
        }
        EXPECT_EQ(row.item->isEnabled(), row.enabled);
        row.item->setVisible(row.visible);
        // Works in both directions: an item without a caption must be a separator, and one with a
        // caption must not be.
        EXPECT_EQ(row.item->isSeparator(), row.caption[0] == '\0');
        EXPECT_TRUE(row.item->shortcut().isEmpty());
        if (row.parent != nullptr) {
            // Rows are appended in table order, so the lists built here keep the order that the
            // menus are compared with.
            children[row.parent].append(row.item);
        } else {
            roots.append(row.item);
        }
    }
    // Each menu holds exactly its items, in the order of the table.
    EXPECT_EQ(top, roots);
    for (const auto& [parent, items] : children) {
        SCOPED_TRACE(parent->text().toStdString());
        // A row named as a parent must own a submenu; without this check the next line would
        // follow a null pointer.
        ASSERT_NE(parent->menu(), nullptr);
        EXPECT_EQ(parent->menu()->actions(), items);
    }
}

// The three tables run on one form because the menus share actions. ExpectItems puts back the
// visibility it changes, so the order of the blocks does not matter.
TEST_F(MainWindowTest, EveryMenuItemStartsWithItsCaptionAndState) {
    auto form = MakeForm();
    {
        SCOPED_TRACE("main menu");
        ExpectItems(MainMenuRows(*form), form->dlgMainMenu->actions());
    }
    {
        SCOPED_TRACE("context menu");
        ExpectItems(PopupMenuRows(*form), form->dlgPopupMenu->actions());
    }
    {
        SCOPED_TRACE("zoom menu");
        ExpectItems(ZoomMenuRows(*form), form->dlgZoomPopupMenu->actions());
    }
}

// A plain checkable action flips its mark each time it is chosen. Here the mark shows the mode, so
// choosing the same repeat mode twice must leave it checked, and only choosing another mode may
// clear it.
TEST_F(MainWindowTest, ChoosingAnItemLeavesItsCheckMarkToTheHandler) {
    auto form = MakeForm();
    // Choosing the item that is checked already keeps it checked.
    form->mnuControlRepeatNone->trigger();
    EXPECT_TRUE(form->mnuControlRepeatNone->isChecked());
    form->mnuControlRepeatSingle->trigger();
    form->mnuControlRepeatSingle->trigger();
    EXPECT_FALSE(form->mnuControlRepeatNone->isChecked());
    EXPECT_TRUE(form->mnuControlRepeatSingle->isChecked());
}

// One expected button. The text also selects the checks: an empty one means that the button must
// have an icon of the glyph size instead.
struct ButtonRow {
    const char* name;
    QAbstractButton* button;
    QRect place;
    const char* text; // caption of a speed button, "" for a glyph button
    const char* hint;
    bool down;
    bool enabled;
    bool visible;
};

TEST_F(MainWindowTest, EveryButtonStartsAtItsPlaceWithItsHintAndState) {
    auto form = MakeForm();
    TfrmMain& f = *form;
// The place is written as a braced list, whose commas the preprocessor takes as separators between
// arguments. The variadic part collects the pieces and puts them back together unchanged.
#define ROW(x, ...)                                                                                \
    { #x, f.x, __VA_ARGS__ }
    // With two windows the buttons 1 and 2 use the full height of 34. Buttons 3 and 4 already have
    // their place in a second row at 17, under 1 and 2, but are hidden.
    const ButtonRow rows[] = {
        ROW(btnPlay, {0, 0, 25, 25}, "", "再生", false, false, true),
        ROW(btnPause, {25, 0, 25, 25}, "", "一時停止", false, false, true),
        ROW(btnStop, {50, 0, 24, 25}, "", "停止", false, false, true),
        ROW(btnBeforeFrame, {80, 0, 25, 25}, "", "コマ戻し", false, false, true),
        ROW(btnRewToTop, {105, 0, 25, 25}, "", "巻き戻し", false, false, true),
        ROW(btnFFToFin, {130, 0, 25, 25}, "", "早送り", false, false, true),
        ROW(btnNextFrame, {155, 0, 25, 25}, "", "コマ送り", false, false, true),
        ROW(btnRepeat, {185, 0, 25, 25}, "", "リピートなし", false, true, true),
        ROW(btn4Window, {210, 0, 25, 25}, "2/4", "4ウインドウモード On/Off", false, true, true),
        ROW(btnfpsView, {235, 0, 25, 25}, "fps", "フレームレート表示 On/Off", false, true, true),
        ROW(btnSelAll, {265, 0, 20, 34}, "All", "制御対象ウインドウ", true, true, true),
        ROW(btnSel1, {285, 0, 20, 34}, "1", "制御対象ウインドウ", false, true, true),
        ROW(btnSel2, {305, 0, 20, 34}, "2", "制御対象ウインドウ", false, true, true),
        ROW(btnSel3, {285, 17, 20, 17}, "3", "制御対象ウインドウ", false, true, false),
        ROW(btnSel4, {305, 17, 20, 17}, "4", "制御対象ウインドウ", false, true, false),
    };
#undef ROW
    for (const ButtonRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.button->parentWidget(), f.pnlButtons);
        EXPECT_EQ(row.button->geometry(), row.place);
        EXPECT_EQ(row.button->text().toStdString(), row.text);
        EXPECT_EQ(row.button->toolTip().toStdString(), row.hint);
        EXPECT_EQ(row.button->isChecked(), row.down);
        EXPECT_EQ(row.button->isEnabled(), row.enabled);
        // The form is not shown in this test, so isVisible would be false for each button.
        // isVisibleTo asks whether the button would appear if the form did.
        EXPECT_EQ(row.button->isVisibleTo(&f), row.visible);
        if (row.text[0] == '\0') {
            EXPECT_FALSE(row.button->icon().isNull());
            EXPECT_EQ(row.button->iconSize(), QSize(kGlyphSize, kGlyphSize));
        }
    }
    // These two are toggles: each can be released by a second click. The target buttons below may
    // not all be up, so one of them stays down at any time.
    for (TSpeedButton* b : {f.btn4Window, f.btnfpsView}) {
        EXPECT_TRUE(b->AllowAllUp);
    }
    // The toggles have group numbers of their own, so pressing one does not release the other. The
    // five target buttons share one number and release each other.
    EXPECT_EQ(f.btn4Window->GroupIndex, 3);
    EXPECT_EQ(f.btnfpsView->GroupIndex, 4);
    for (TSpeedButton* b : {f.btnSelAll, f.btnSel1, f.btnSel2, f.btnSel3, f.btnSel4}) {
        EXPECT_EQ(b->GroupIndex, 5);
        EXPECT_FALSE(b->AllowAllUp);
    }
}

// Clicks through both kinds of speed button. Within the target group a click moves the down state,
// and a second click on the same button changes nothing; a toggle goes down with the first click
// and up with the second.
TEST_F(MainWindowTest, TargetButtonsKeepExactlyOneDownAndTogglesMayAllBeUp) {
    auto form = MakeForm();
    form->btnSel2->click();
    EXPECT_TRUE(form->btnSel2->Down());
    EXPECT_FALSE(form->btnSelAll->Down());
    form->btnSel2->click(); // a radio button stays down
    EXPECT_TRUE(form->btnSel2->Down());
    form->btnSelAll->click();
    EXPECT_TRUE(form->btnSelAll->Down());
    EXPECT_FALSE(form->btnSel2->Down());

    form->btn4Window->click();
    EXPECT_TRUE(form->btn4Window->Down());
    // The other toggle is in another group and must not have moved.
    EXPECT_FALSE(form->btnfpsView->Down());
    form->btn4Window->click();
    EXPECT_FALSE(form->btn4Window->Down());
}

TEST_F(MainWindowTest, LabelsAndPanelsStartAtTheirPlaces) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    // Places are relative to the parent given in the row, so labels of the two panels can have the
    // same coordinates. The last member tells the right-aligned numbers from the slashes between
    // them.
    struct LabelRow {
        QLabel* label;
        QWidget* parent;
        QRect place;
        const char* caption;
        const char* hint;
        bool right;
    };
    const char* now = "現在のフレーム位置";
    const char* max = "総フレーム数";
    const char* rate = "現在のフレームレート";
    // Three lines of text, 12 high with a gap of 1, start at 0, 13 and 26. Windows 1 and 2 have
    // their numbers on the button panel, windows 3 and 4 on the frame count panel beside it.
    const LabelRow rows[] = {
        {f.lblSyncTitle, f.pnlButtons, {325, 21, 26, 12}, "同期", "同期", true},
        {f.lblSync, f.pnlButtons, {351, 21, 20, 12}, "OK", "同期", true},
        {f.lblNowFrame0, f.pnlButtons, {371, 0, 38, 12}, "0", now, true},
        {f.lblNowFrame1, f.pnlButtons, {421, 0, 38, 12}, "0", now, true},
        {f.lblMaxFrame0, f.pnlButtons, {371, 13, 38, 12}, "0", max, true},
        {f.lblMaxFrame1, f.pnlButtons, {421, 13, 38, 12}, "0", max, true},
        {f.lblFrameRate0, f.pnlButtons, {371, 26, 38, 12}, "0", rate, true},
        {f.lblFrameRate1, f.pnlButtons, {421, 26, 38, 12}, "0", rate, true},
        {f.lblSlashA0, f.pnlButtons, {411, 0, 6, 12}, "/", "", false},
        {f.lblSlashB0, f.pnlButtons, {411, 13, 6, 12}, "/", "", false},
        {f.lblSlashC0, f.pnlButtons, {411, 26, 6, 12}, "/", "", false},
        {f.lblSlashA1, f.pnlFrameCount, {0, 0, 6, 12}, "/", "", false},
        {f.lblSlashB1, f.pnlFrameCount, {0, 13, 6, 12}, "/", "", false},
        {f.lblSlashC1, f.pnlFrameCount, {0, 26, 6, 12}, "/", "", false},
        {f.lblNowFrame2, f.pnlFrameCount, {8, 0, 38, 12}, "0", now, true},
        {f.lblMaxFrame2, f.pnlFrameCount, {8, 13, 38, 12}, "0", max, true},
        {f.lblFrameRate2, f.pnlFrameCount, {8, 26, 38, 12}, "0", rate, true},
        {f.lblSlashA2, f.pnlFrameCount, {48, 0, 6, 12}, "/", "", false},
        {f.lblSlashB2, f.pnlFrameCount, {48, 13, 6, 12}, "/", "", false},
        {f.lblSlashC2, f.pnlFrameCount, {48, 26, 6, 12}, "/", "", false},
        {f.lblNowFrame3, f.pnlFrameCount, {56, 0, 38, 12}, "0", now, true},
        {f.lblMaxFrame3, f.pnlFrameCount, {56, 13, 38, 12}, "0", max, true},
        {f.lblFrameRate3, f.pnlFrameCount, {56, 26, 38, 12}, "0", rate, true},
    };
    for (const LabelRow& row : rows) {
        // Many labels share the caption "0" or "/", so the x position is added to tell them apart
        // in a failure message.
        SCOPED_TRACE(row.caption + std::string(" at ") + std::to_string(row.place.x()));
        EXPECT_EQ(row.label->parentWidget(), row.parent);
        EXPECT_EQ(row.label->geometry(), row.place);
        EXPECT_EQ(row.label->text().toStdString(), row.caption);
        EXPECT_EQ(row.label->toolTip().toStdString(), row.hint);
        EXPECT_EQ(row.label->alignment().testFlag(Qt::AlignRight), row.right);
    }
    // The frame count panel begins at 459, exactly where the button panel ends, so the numbers
    // continue in line once it is shown. With two windows it stays hidden.
    EXPECT_EQ(f.pnlButtons->geometry(), QRect(0, 0, 459, 38));
    EXPECT_EQ(f.pnlFrameCount->geometry(), QRect(459, 0, 94, 38));
    EXPECT_FALSE(f.pnlFrameCount->isVisibleTo(&f));

    EXPECT_EQ(f.cseZoom->geometry(), QRect(325, 0, 46, 21));
    EXPECT_EQ(f.cseZoom->Value(), 100);
    EXPECT_EQ(f.cseZoom->MinValue(), 10);
    EXPECT_EQ(f.cseZoom->MaxValue(), 1000);
    EXPECT_EQ(f.cseZoom->toolTip().toStdString(), "拡大/縮小調節");
    // With this policy the field reports a request for a menu through a signal instead of opening
    // one itself, which ZoomFieldOpensTheZoomMenu relies on.
    EXPECT_EQ(f.cseZoom->contextMenuPolicy(), Qt::CustomContextMenu);

    // Without a medium the seek bar has the range 0 to 1 rather than an empty one, and it sits
    // directly below the panels, which are 38 high.
    EXPECT_EQ(f.tbSeekBar->minimum(), 0);
    EXPECT_EQ(f.tbSeekBar->maximum(), 1);
    EXPECT_EQ(f.tbSeekBar->Position(), 0);
    EXPECT_EQ(f.tbSeekBar->pageStep(), 1);
    EXPECT_EQ(f.tbSeekBar->tickPosition(), QSlider::NoTicks);
    EXPECT_EQ(f.tbSeekBar->y(), 38);
    EXPECT_EQ(f.tbSeekBar->toolTip().toStdString(), "現在のフレーム位置");
    EXPECT_EQ(f.sbStatusBar->height(), 19);
    EXPECT_EQ(f.tmrTimer->interval(), 10);
    EXPECT_TRUE(f.tmrTimer->isActive());
}

// Code that handles windows by index goes through these arrays, so a swapped entry would act on
// the wrong window. The test compares pointers, not captions, as captions repeat between menus.
TEST_F(MainWindowTest, ControlArraysNameTheControlsOfEachWindow) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    QLabel* now[] = {f.lblNowFrame0, f.lblNowFrame1, f.lblNowFrame2, f.lblNowFrame3};
    QLabel* max[] = {f.lblMaxFrame0, f.lblMaxFrame1, f.lblMaxFrame2, f.lblMaxFrame3};
    QLabel* rate[] = {f.lblFrameRate0, f.lblFrameRate1, f.lblFrameRate2, f.lblFrameRate3};
    // Labels of all four windows exist from the start, also while windows 3 and 4 are not in use.
    for (int i = 0; i < kWindowCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.NowFrameLabels[i], now[i]);
        EXPECT_EQ(f.MaxFrameLabels[i], max[i]);
        EXPECT_EQ(f.FrameRateLabels[i], rate[i]);
    }
    // Each pair holds the start of an array in the form and the items expected for windows 1 to 4.
    // A null in the expected list means that the entry has to exist, but is not compared with a
    // named item.
    const std::pair<TMenuItem* const*, std::array<TMenuItem*, 4>> arrays[] = {
        {f.FileOpenItems, {f.mnuFileOpen0, f.mnuFileOpen1, f.mnuFileOpen2, f.mnuFileOpen3}},
        {f.FileCloseItems, {f.mnuFileClose0, f.mnuFileClose1, f.mnuFileClose2, f.mnuFileClose3}},
        {f.FullScreenSingleItems,
         {f.mnuControlFullScreenSingle0, f.mnuControlFullScreenSingle1,
          f.mnuControlFullScreenSingle2, f.mnuControlFullScreenSingle3}},
        {f.FullScreenNTSingleItems,
         {f.mnuControlFullScreenNTSingle0, f.mnuControlFullScreenNTSingle1,
          f.mnuControlFullScreenNTSingle2, f.mnuControlFullScreenNTSingle3}},
        {f.SoundSourceItems,
         {f.mnuControlSoundSource0, f.mnuControlSoundSource1, f.mnuControlSoundSource2,
          f.mnuControlSoundSource3}},
        // The context menu shows window 1's until it opens on another.
        {f.PopupPlayPauseItems, {f.pmnuPlayPause, nullptr, nullptr, nullptr}},
        {f.PopupStopItems, {f.pmnuStop, nullptr, nullptr, nullptr}},
        {f.PopupOpenItems, {f.pmnuOpen, nullptr, nullptr, nullptr}},
        {f.PopupCloseItems, {f.pmnuClose, nullptr, nullptr, nullptr}},
        {f.PopupFullScreenSingleItems, {f.pmnuFullScreenSingle, nullptr, nullptr, nullptr}},
        {f.PopupFullScreenNTSingleItems, {f.pmnuFullScreenNTSingle, nullptr, nullptr, nullptr}},
    };
    for (const auto& [items, named] : arrays) {
        for (int i = 0; i < kWindowCount; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(items[i], nullptr);
            if (named[i] != nullptr) {
                EXPECT_EQ(items[i], named[i]);
            }
        }
    }
    // Index 4 stands for all windows. Opening a file and a single full screen need one particular
    // window, so their fifth entry is null, whereas the sound source has an item for ALL there.
    EXPECT_EQ(f.FileOpenItems[4], nullptr);
    EXPECT_EQ(f.FullScreenNTSingleItems[4], nullptr);
    EXPECT_EQ(f.SoundSourceItems[4], f.mnuControlSoundSource4);
    // The context menu's sound-source items are the main menu's.
    TMenuItem* popupSound[] = {f.pmnuControlSoundSource0, f.pmnuControlSoundSource1,
                               f.pmnuControlSoundSource2, f.pmnuControlSoundSource3,
                               f.pmnuControlSoundSource4};
    // The bound is inclusive, which gives five entries: the four windows and ALL.
    for (int i = 0; i <= kAllWindows; ++i)
        EXPECT_EQ(popupSound[i], f.SoundSourceItems[i]) << i;
    TMenuItem* full[] = {f.mnuControlFullScreenOff, f.mnuControlFullScreenSingle,
                         f.mnuControlFullScreenNTSingle, f.mnuControlFullScreenTile,
                         f.mnuControlFullScreenNTTile};
    // The position in this array is part of its meaning: 0 is Off, which the next test triggers to
    // leave full screen.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.FullScreenItems[i], full[i]);
    }
    // The context menu's and the zoom field's zoom items are the main menu's.
    for (auto [main, popup, field] :
         {std::tuple{f.mnuControlZoom050, f.pmnuZoom050, f.pmnuZoom050A},
          std::tuple{f.mnuControlZoom100, f.pmnuZoom100, f.pmnuZoom100A},
          std::tuple{f.mnuControlZoom150, f.pmnuZoom150, f.pmnuZoom150A},
          std::tuple{f.mnuControlZoom200, f.pmnuZoom200, f.pmnuZoom200A}}) {
        // Popup menu and zoom field hold the same action objects, not copies, so a check mark or
        // enabled state set in one place shows in all of them.
        EXPECT_EQ(popup, main);
        EXPECT_EQ(field, main);
    }
    EXPECT_EQ(f.pmnu4WindowMode, f.mnuControl4WindowMode);
    EXPECT_EQ(f.pmnufpsView, f.mnuControlfpsView);
    // The context menu's repeat items are the main menu's.
    TMenuItem* popupRepeat[] = {f.pmnuRepeatNone, f.pmnuRepeatSingle, f.pmnuRepeatAll,
                                f.pmnuRepeatRandom};
    TMenuItem* repeat[] = {f.mnuControlRepeatNone, f.mnuControlRepeatSingle, f.mnuControlRepeatAll,
                           f.mnuControlRepeatRandom};
    for (int mode = 0; mode < 4; ++mode) {
        // The index is the value of RepeatMode, running from none over single and all to random.
        EXPECT_EQ(f.RepeatItems[mode], repeat[mode]);
        EXPECT_EQ(popupRepeat[mode], f.RepeatItems[mode]);
    }
    // Only two players and pictures exist at first. The entries for windows 3 and 4 are null, so
    // code that goes through the arrays has to test for null until the four-window mode is
    // switched on.
    EXPECT_EQ(f.Players[0], f.MediaPlayer0);
    EXPECT_EQ(f.Players[1], f.MediaPlayer1);
    EXPECT_EQ(f.Players[2], nullptr);
    EXPECT_EQ(f.Players[3], nullptr);
    EXPECT_EQ(f.Images[0], f.imgImage0);
    EXPECT_EQ(f.Images[1], f.imgImage1);
    EXPECT_EQ(f.Images[2], nullptr);
}

// What each item of a control array stands for, as choosing it shows: its
// window, its source, its mode or its zoom.
TEST_F(MainWindowTest, EachItemOfAControlArrayActsOnWhatItStandsFor) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    // Must come first: only in four-window mode are there players for windows 3 and 4, and OpenIn
    // below uses Players[w] without a test.
    f.btn4Window->click();
    for (int w = 0; w < kWindowCount; ++w) {
        // Each window gets a medium because items for a window without one are disabled, and
        // triggering a disabled action does nothing. OpenIn sets the file on the player directly,
        // so the playlists are still empty after this loop.
        OpenIn(f, w, AddMedium("w" + std::to_string(w) + ".mp4", {100, 320, 240}));
    }
    const Session& s = f.session();
    // Runs up to and including ALL, so the session's source must also take the value that names no
    // single window.
    for (int source = 0; source <= kAllWindows; ++source) {
        f.SoundSourceItems[source]->trigger();
        EXPECT_EQ(s.soundSource(), source);
    }
    for (int mode = 0; mode < 4; ++mode) {
        f.RepeatItems[mode]->trigger();
        EXPECT_EQ(s.state().RepeatMode, mode);
    }
    for (auto [item, percent] : {std::pair{f.mnuControlZoom050, 50},
                                 {f.mnuControlZoom100, 100},
                                 {f.mnuControlZoom150, 150},
                                 {f.mnuControlZoom200, 200}}) {
        item->trigger();
        // Read from the last window, since with all windows as target, which is the state at the
        // start, a zoom has to reach that one too.
        EXPECT_EQ(f.ZoomPercent[3], percent);
    }
    for (int w = 0; w < kWindowCount; ++w) {
        SCOPED_TRACE(w);
        // Main menu and context menu must lead to the same result. The mode with a tool bar and
        // the one without are told apart by ScreenMode, the chosen window by FullWindow.
        for (auto [items, mode] : {std::pair{f.FullScreenSingleItems, kScreenSingle},
                                   {f.FullScreenNTSingleItems, kScreenSingleNoToolBar},
                                   {f.PopupFullScreenSingleItems, kScreenSingle},
                                   {f.PopupFullScreenNTSingleItems, kScreenSingleNoToolBar}}) {
            items[w]->trigger();
            EXPECT_EQ(f.ScreenMode, mode);
            EXPECT_EQ(f.FullWindow, w);
            // Off is triggered before the next item is tried, so each full-screen mode is entered
            // from the normal view.
            f.FullScreenItems[0]->trigger();
        }
        // One item serves for play and pause. The medium is open but stopped here, so the first
        // choice has to start it.
        f.PopupPlayPauseItems[w]->trigger();
        EXPECT_EQ(f.Players[w]->PlayState(), Playback::Playing);
        f.PopupStopItems[w]->trigger();
        EXPECT_EQ(f.Players[w]->PlayState(), Playback::Stopped);
        const std::string added = AddMedium("added" + std::to_string(w) + ".mp4", {100, 320, 240});
        // The chooser is replaced so that no dialog blocks the test. It captures the path by value
        // because the form keeps the function beyond this turn of the loop.
        f.OpenDialog = [added](QWidget*, const std::string&) { return std::vector{added}; };
        (w % 2 == 0 ? f.FileOpenItems[w] : f.PopupOpenItems[w])->trigger();
        // Windows 1 and 3 are opened from the main menu, 2 and 4 from the context menu, so both
        // arrays are used without doubling the steps.
        EXPECT_EQ(f.Playlists[w].back(), added);
        // Opening ends in a later turn of the event loop, so it has to be over before the close
        // item is triggered.
        FinishOpens(f);
        (w % 2 == 0 ? f.FileCloseItems[w] : f.PopupCloseItems[w])->trigger();
        // The list held only the file just added, as the medium from OpenIn never entered it.
        // Closing removes that entry, which leaves the list empty.
        EXPECT_TRUE(f.Playlists[w].empty()) << "the closed entry left the list";
        FinishOpens(f);
    }
}

// The values before any medium is opened. Tests that change state start from these, so a changed
// default can break them in ways that are harder to read.
TEST_F(MainWindowTest, StateStartsAtItsDefaults) {
    auto form = MakeForm();
    TfrmMain& f = *form;
    // Window indexes run from 0 to 3, so 4 means no single window. It is the starting value of the
    // target, of the first opened window and of the full-screen window.
    EXPECT_EQ(f.Target, 4);
    EXPECT_EQ(f.FirstOpened, 4);
    EXPECT_EQ(f.ScreenMode, 1u);
    EXPECT_EQ(f.FullWindow, 4);
    EXPECT_EQ(f.RepeatMode, 0);
    EXPECT_EQ(f.ActiveDialog, 0);
    EXPECT_EQ(f.Activated, 0);
    EXPECT_EQ(f.SampleTimer(), 0u);
    for (int i = 0; i < kWindowCount; ++i) {
        EXPECT_EQ(f.ZoomPercent[i], 100);
        EXPECT_EQ(f.Opened[i], 0);
        EXPECT_EQ(f.ListCount(i), 0);
        // ListPos is 0 only while a playlist has not been used yet; positions of entries count
        // from 1.
        EXPECT_EQ(f.ListPos[i], 0);
        EXPECT_TRUE(f.Playlists[i].empty());
    }
    // The extension list and the open filter built from it.
    EXPECT_EQ(f.ExtensionCount, f.Extensions.size());
    EXPECT_GT(f.ExtensionCount, 10u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix without scanning the rest of the filter.
    EXPECT_EQ(f.OpenFilter.rfind("マルチメディアファイル(", 0), 0u);
    for (TMediaPlayer2* player : {f.MediaPlayer0, f.MediaPlayer1}) {
        EXPECT_EQ(player->FileName(), "");
        EXPECT_EQ(player->focusPolicy(), Qt::TabFocus);
        EXPECT_TRUE(f.acceptDrops());
    }
    // The tag carries the window index, so the second player has 1.
    EXPECT_EQ(f.MediaPlayer1->Tag, 1);
}

// The fonts differ between machines, so the drawn text cannot be compared with a stored picture.
// The test counts pixels by colour and area instead, and checks points that have to stay black.
TEST_F(MainWindowTest, PicturesAreDrawnAtTheirSizes) {
    auto form = MakeForm();
    const QImage still = form->imgImage0->Picture();
    ASSERT_EQ(still.size(), QSize(320, 240));
    // 24 bits are red, green and blue without an alpha channel.
    EXPECT_EQ(still.depth(), 24);
    EXPECT_EQ(form->imgImage1->Picture(), still);
    EXPECT_TRUE(form->imgImage0->Stretch);
    EXPECT_EQ(form->imgImage0->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->imgImage1->Tag, 1);
    // Black, yellow text in the upper half, green text near the bottom.
    int yellowTop = 0;
    int greenBottom = 0;
    // Counts pixels whose colour fits neither text nor background. Both text colours have no blue,
    // so a blue part above 64 gives such a pixel away.
    int colouredElsewhere = 0;
    for (int y = 0; y < still.height(); ++y) {
        for (int x = 0; x < still.width(); ++x) {
            const QColor c = still.pixelColor(x, y);
            // The thresholds take in somewhat darkened pixels: (200, 200, 0) still counts as
            // yellow, while an edge pixel of (100, 100, 0) counts as neither colour and is
            // accepted because it has no blue.
            const bool yellow = c.red() > 128 && c.green() > 128 && c.blue() < 64;
            const bool green = c.green() > 128 && c.red() < 64 && c.blue() < 64;
            if (yellow && y < 120) {
                ++yellowTop;
            } else if (green && y > 180) {
                ++greenBottom;
            } else if (c != Qt::black && !yellow && !green) {
                // Anti-aliased edges are darker shades of the two colours.
                colouredElsewhere += c.blue() > 64 ? 1 : 0;
            }
        }
    }
    // Lower limits well above zero show that text was really drawn, and leave room for fonts with
    // thinner strokes.
    EXPECT_GT(yellowTop, 500);
    EXPECT_GT(greenBottom, 300);
    EXPECT_EQ(colouredElsewhere, 0);
    EXPECT_EQ(still.pixelColor(0, 0), QColor(Qt::black));
    // Row 150 lies between the two areas of text, the upper one ending at 120 and the lower one
    // starting at 180, so this point is background even in the middle of the picture.
    EXPECT_EQ(still.pixelColor(160, 150), QColor(Qt::black));

    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(form->imglstRepeatIcon.GetBitmap(mode).size(), QSize(17, 17));
    }
    // The button must show the icon of repeat mode 0. Both sides are converted to one pixel
    // format, since images of different formats do not compare as equal even when they look the
    // same.
    EXPECT_EQ(
        form->btnRepeat->icon().pixmap(17, 17).toImage().convertToFormat(QImage::Format_ARGB32),
        form->imglstRepeatIcon.GetBitmap(0).toImage().convertToFormat(QImage::Format_ARGB32));
    // The four repeat icons and the seven glyphs all differ.
    std::vector<QImage> faces;
    // Four repeat icons and seven glyphs make eleven pictures, which are compared pair by pair.
    // Two equal ones would leave the user with buttons that cannot be told apart.
    for (const QImage& icon : RepeatIcons()) {
        faces.push_back(icon);
    }
    for (Glyph g : {Glyph::Play, Glyph::Pause, Glyph::Stop, Glyph::BeforeFrame, Glyph::RewToTop,
                    Glyph::FFToFin, Glyph::NextFrame}) {
        faces.push_back(GlyphPicture(g));
    }
    for (size_t a = 0; a < faces.size(); ++a) {
        EXPECT_EQ(faces[a].size(), QSize(17, 17));
        // Starting at a + 1 compares each pair once and never a picture with itself.
        for (size_t b = a + 1; b < faces.size(); ++b) {
            EXPECT_NE(faces[a], faces[b]) << a << " " << b;
        }
    }
}

TEST_F(MainWindowTest, WindowIsFixedWithCaptionAndFormFont) {
    auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velarion"));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal limits keep the user from resizing the window, whatever size the program has given it.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->font().pixelSize(), 12);
    // family() returns the name that was asked for, even on a machine without that font. The
    // editor's test asks QFontInfo instead and so has to accept a substitute.
    EXPECT_EQ(form->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    // The four menus at the top are File, Control, Option and Help.
    EXPECT_EQ(form->dlgMainMenu->actions().size(), 4);
    // The menu bar has to stay inside the window; a native one would be moved out of it on some
    // desktops.
    EXPECT_FALSE(form->dlgMainMenu->isNativeMenuBar());
}

TEST_F(MainWindowTest, ShownCentredOnTheScreen) {
    auto form = MakeForm();
    form->show();
    // The available area leaves out panels and task bars, and the frame geometry includes the
    // title bar, so it is the visible window that is centred in the usable space.
    const QRect area = form->screen()->availableGeometry();
    const QRect outer = form->frameGeometry();
    // Centres are whole pixels, so when one of the widths is even and the other odd they can
    // differ by 1 without an error.
    EXPECT_LE(std::abs(outer.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(outer.center().y() - area.center().y()), 1);
}

} // namespace
} // namespace velarion::test

namespace velarion::test {
namespace {

TEST_F(MainWindowTest, ZoomFieldOpensTheZoomMenu) {
    auto form = MakeForm();
    form->show();
    // A right click on the zoom field lands on the line edit inside it, which has a menu of its
    // own by default. The event is therefore sent there, and the zoom menu must open all the same.
    QWidget* edit = form->cseZoom->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Both positions describe the same point, first within the edit, then on the screen, where a
    // menu is placed.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            edit->mapToGlobal(QPoint(5, 5)));
    // The event is handled before this call returns. The menu has to open without a loop of its
    // own, or the test would hang here until someone closed it.
    QApplication::sendEvent(edit, &click);
    EXPECT_TRUE(form->dlgZoomPopupMenu->isVisible());
    form->dlgZoomPopupMenu->close();
    // The request must stop at the zoom field; passed on to the form, it could open the context
    // menu of the players as well.
    EXPECT_FALSE(form->dlgPopupMenu->isVisible());
}

} // namespace
} // namespace velarion::test
