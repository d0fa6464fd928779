// Building the main form: every control at its design place with its
// caption, hint and initial state, and every event bound to its handler with
// what the control stands for.

#include "Commands.h"
#include "MainUnit.h"
#include "PairMeter.h"
#include "Pictures.h"
#include "WindowPlayerAdapter.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velarion {

namespace {

const QString kFormFont = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kFormFontPixels = 12;

// Sized in pixels, like the positions of the form: labels are 12 pixels high, and a point size
// would grow with the screen's resolution and be cut off.
QFont FormFont() {
    // IPAPGothic has the metrics of the form's font where that one is missing.
    QFont::insertSubstitution(kFormFont, QStringLiteral("IPAPGothic"));
    QFont font(kFormFont);
    font.setPixelSize(kFormFontPixels);
    return font;
}

template <typename Button> Button* Place(Button* button, int x, int y, int w, int h) {
    button->setGeometry(x, y, w, h);
    return button;
}

// The glyph buttons share the top edge and a height of 25, so a caller gives only the left edge
// and the width. The hint is UTF-8 text.
TBitBtn* GlyphButton(QWidget* parent, Glyph glyph, int x, int width, const char* hint) {
    auto* button = new TBitBtn(parent);
    button->setGeometry(x, 0, width, 25);
    button->SetGlyph(QPixmap::fromImage(GlyphPicture(glyph)));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

} // namespace

// Builds in an order the steps depend on. The font comes first because the menus and the frame
// panel copy it. The tool bar makes the panel that the frame labels go into and the zoom field
// that gets a popup menu; the video area makes the graph to which the main menu adds an action;
// the popup menus reuse items of the main menu. BindHandlers must come after all of it.
void TfrmMain::BuildForm() {
    setWindowTitle(QStringLiteral("Velarion"));
    // A single fixed border: system menu and close box, no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FormFont());

    dlgMainMenu = new QMenuBar(this);
    // Keeps the bar inside the window on platforms that would move it to the screen's edge; the
    // window's height counts on it.
    dlgMainMenu->setNativeMenuBar(false);
    ClientArea = new QWidget(this);

    BuildToolBar();
    BuildFrameLabels();
    BuildVideoArea();
    BuildMainMenu();
    BuildPopupMenus();

    // The design size; the first layout pass replaces it.
    SetOuterSize(592, 272 + MenuHeight());

    // Tab goes from the tool bar to the seek bar, then to window 2's player before window 1's, and
    // last to the second frame panel.
    setTabOrder(pnlButtons, tbSeekBar);
    setTabOrder(tbSeekBar, MediaPlayer1);
    setTabOrder(MediaPlayer1, MediaPlayer0);
    setTabOrder(MediaPlayer0, pnlFrameCount);
}

// Places everything in pixels on a strip of 459 by 38. No handler is bound yet, so the initial
// values and marks set here run none.
void TfrmMain::BuildToolBar() {
    pnlButtons = new QWidget(ClientArea);
    pnlButtons->setGeometry(0, 0, 459, 38);

    btnPlay = GlyphButton(pnlButtons, Glyph::Play, 0, 25, "再生");
    btnPause = GlyphButton(pnlButtons, Glyph::Pause, 25, 25, "一時停止");
    btnStop = GlyphButton(pnlButtons, Glyph::Stop, 50, 24, "停止");
    btnBeforeFrame = GlyphButton(pnlButtons, Glyph::BeforeFrame, 80, 25, "コマ戻し");
    btnRewToTop = GlyphButton(pnlButtons, Glyph::RewToTop, 105, 25, "巻き戻し");
    btnFFToFin = GlyphButton(pnlButtons, Glyph::FFToFin, 130, 25, "早送り");
    btnNextFrame = GlyphButton(pnlButtons, Glyph::NextFrame, 155, 25, "コマ送り");
    btnRepeat = new TBitBtn(pnlButtons);
    btnRepeat->setGeometry(185, 0, 25, 25);
    btnRepeat->setToolTip(QStringLiteral("リピートなし"));

    // A button that stands alone in its GroupIndex and may be up by itself is a plain toggle; it
    // goes into no button group.
    btn4Window =
        Place(new TSpeedButton(QStringLiteral("2/4"), 3, true, pnlButtons), 210, 0, 25, 25);
    btn4Window->setToolTip(QStringLiteral("4ウインドウモード On/Off"));
    btnfpsView =
        Place(new TSpeedButton(QStringLiteral("fps"), 4, true, pnlButtons), 235, 0, 25, 25);
    btnfpsView->setToolTip(QStringLiteral("フレームレート表示 On/Off"));

    const QString selHint = QStringLiteral("制御対象ウインドウ");
    btnSelAll =
        Place(new TSpeedButton(QStringLiteral("All"), 5, false, pnlButtons), 265, 0, 20, 34);
    btnSel1 = Place(new TSpeedButton(QStringLiteral("1"), 5, false, pnlButtons), 285, 0, 20, 34);
    btnSel2 = Place(new TSpeedButton(QStringLiteral("2"), 5, false, pnlButtons), 305, 0, 20, 34);
    // Buttons 3 and 4 lie over the lower halves of 1 and 2, from 17 to 34, so they stay hidden
    // while 1 and 2 have the full height.
    btnSel3 = Place(new TSpeedButton(QStringLiteral("3"), 5, false, pnlButtons), 285, 17, 20, 17);
    btnSel4 = Place(new TSpeedButton(QStringLiteral("4"), 5, false, pnlButtons), 305, 17, 20, 17);
    // GroupIndex is only a stored number in TSpeedButton; this group is what lets just one target
    // be down at a time.
    selGroup_ = new QButtonGroup(this);
    selGroup_->setExclusive(true);
    for (TSpeedButton* button : {btnSelAll, btnSel1, btnSel2, btnSel3, btnSel4}) {
        button->setToolTip(selHint);
        selGroup_->addButton(button);
    }
    btnSelAll->SetDown(true);
    btnSel3->setVisible(false);
    btnSel4->setVisible(false);

    cseZoom = new TCSpinEdit(pnlButtons);
    cseZoom->setGeometry(325, 0, 46, 21);
    // The limits come before the value, so that 100 is set within 10 to 1000 and not against the
    // field's former limits.
    cseZoom->setMinValue(10);
    cseZoom->setMaxValue(1000);
    cseZoom->setValue(100);
    cseZoom->setToolTip(QStringLiteral("拡大/縮小調節"));

    lblSyncTitle = new QLabel(QStringLiteral("同期"), pnlButtons);
    lblSyncTitle->setGeometry(325, 21, 26, 12);
    lblSync = new QLabel(QStringLiteral("OK"), pnlButtons);
    lblSync->setGeometry(351, 21, 20, 12);
    for (QLabel* label : {lblSyncTitle, lblSync}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setToolTip(QStringLiteral("同期"));
    }
}

// Right-aligned, so that a number's last digit stays beside the slash whatever its length. The
// parent decides which panel the label is shown and hidden with.
QLabel* TfrmMain::FrameLabel(QWidget* parent, int x, int y, const QString& hint) {
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setGeometry(x, y, 38, 12);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setToolTip(hint);
    return label;
}

QLabel* TfrmMain::SlashLabel(QWidget* parent, int x, int y) {
    auto* label = new QLabel(QStringLiteral("/"), parent);
    label->setGeometry(x, y, 6, 12);
    return label;
}

// Three rows of 12 pixels at 0, 13 and 26 end at the strip's height of 38. Windows 1 and 2 have
// their columns in the tool bar, windows 3 and 4 in a panel of their own that starts where the
// strip ends, at 459.
void TfrmMain::BuildFrameLabels() {
    const QString now = QStringLiteral("現在のフレーム位置");
    const QString max = QStringLiteral("総フレーム数");
    const QString rate = QStringLiteral("現在のフレームレート");
    lblNowFrame0 = FrameLabel(pnlButtons, 371, 0, now);
    lblNowFrame1 = FrameLabel(pnlButtons, 421, 0, now);
    lblMaxFrame0 = FrameLabel(pnlButtons, 371, 13, max);
    lblMaxFrame1 = FrameLabel(pnlButtons, 421, 13, max);
    lblFrameRate0 = FrameLabel(pnlButtons, 371, 26, rate);
    lblFrameRate1 = FrameLabel(pnlButtons, 421, 26, rate);
    lblSlashA0 = SlashLabel(pnlButtons, 411, 0);
    lblSlashB0 = SlashLabel(pnlButtons, 411, 13);
    lblSlashC0 = SlashLabel(pnlButtons, 411, 26);

    pnlFrameCount = new QWidget(ClientArea);
    pnlFrameCount->setGeometry(459, 0, 94, 38);
    pnlFrameCount->setFont(font());
    // The slash between windows 2 and 3 belongs to the second panel, so hiding that panel takes
    // away the numbers of windows 3 and 4 in one call and leaves no loose slash.
    lblSlashA1 = SlashLabel(pnlFrameCount, 0, 0);
    lblSlashB1 = SlashLabel(pnlFrameCount, 0, 13);
    lblSlashC1 = SlashLabel(pnlFrameCount, 0, 26);
    lblNowFrame2 = FrameLabel(pnlFrameCount, 8, 0, now);
    lblMaxFrame2 = FrameLabel(pnlFrameCount, 8, 13, max);
    lblFrameRate2 = FrameLabel(pnlFrameCount, 8, 26, rate);
    lblSlashA2 = SlashLabel(pnlFrameCount, 48, 0);
    lblSlashB2 = SlashLabel(pnlFrameCount, 48, 13);
    lblSlashC2 = SlashLabel(pnlFrameCount, 48, 26);
    lblNowFrame3 = FrameLabel(pnlFrameCount, 56, 0, now);
    lblMaxFrame3 = FrameLabel(pnlFrameCount, 56, 13, max);
    lblFrameRate3 = FrameLabel(pnlFrameCount, 56, 26, rate);
    pnlFrameCount->setVisible(false);
}

// Gives each player the same settings and its own number. Tag counts windows from 0; BindPlayer's
// callbacks report by it, so it must be set before the player sends any signal.
void TfrmMain::SetUpPlayer(TMediaPlayer2* player, int tag) {
    player->Tag = tag;
    player->setAutoRewind(true);
    player->setAutoStart(false);
    player->setDisplayMode(mpFrames);
    player->setDisplaySize(mpFitToSize);
    player->setEnableContextMenu(false);
    player->setShowControls(false);
    player->setVolume(0);
    player->setMute(false);
    player->setFocusPolicy(Qt::TabFocus);
}

// Makes the seek bar, windows 1 and 2 and what lies below them. Windows 3 and 4 get no player
// here, which is why CompareViewRedraw tests Players[2] before it shows their menu.
void TfrmMain::BuildVideoArea() {
    tbSeekBar = new TTrackBar(ClientArea);
    tbSeekBar->setGeometry(0, 38, 553, 19);
    tbSeekBar->setRange(0, 1);
    tbSeekBar->setValue(0);
    tbSeekBar->setPageStep(1);
    tbSeekBar->setToolTip(QStringLiteral("現在のフレーム位置"));

    MediaPlayer0 = NewPlayer(ClientArea);
    MediaPlayer0->setGeometry(0, 64, 239, 179);
    SetUpPlayer(MediaPlayer0, 0);
    MediaPlayer1 = NewPlayer(ClientArea);
    MediaPlayer1->setGeometry(320, 64, 239, 179);
    SetUpPlayer(MediaPlayer1, 1);

    // Made after the players at the same corners, so the images lie above them, and a little
    // larger: 241 by 185 over 239 by 179.
    imgImage0 = new TImage(ClientArea);
    imgImage0->setGeometry(0, 64, 241, 185);
    imgImage0->Tag = 0;
    imgImage0->SetPicture(StillPicture());
    imgImage1 = new TImage(ClientArea);
    imgImage1->setGeometry(320, 64, 241, 185);
    imgImage1->Tag = 1;
    for (TImage* image : {imgImage0, imgImage1}) {
        image->setCursor(Qt::PointingHandCursor);
        image->Stretch = true;
    }

    // Hidden, but already made: BuildMainMenu puts an action and a context menu policy on it.
    pnlMetricsGraph = new MetricsGraph(ClientArea);
    pnlMetricsGraph->setVisible(false);

    sbStatusBar = new QStatusBar(ClientArea);
    sbStatusBar->setSizeGripEnabled(false);
    auto* panel = new QLabel(sbStatusBar);
    panel->setFixedWidth(50);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sbStatusBar->addWidget(panel);
    sbStatusBar->setFixedHeight(19);

    // Only set up here, not started. A precise timer keeps to the 10 ms; Qt's default kind may be
    // off by some percent.
    tmrTimer = new QTimer(this);
    tmrTimer->setInterval(10);
    tmrTimer->setTimerType(Qt::PreciseTimer);
}

namespace {

// A row's initial state; a checked item is checkable.
enum : unsigned {
    kCheckable = 1,
    // Includes the checkable bit, 2 | 1 = 3, so a test must compare with the whole value: a row
    // that is only checkable gives 1 & 3 = 1, not 3, and stays unmarked.
    kChecked = 2 | kCheckable,
    kDisabled = 4,
    kHidden = 8,
};

// The radio-like checks of one menu: exactly one item of a group is checked
// at a time. The session's announcements set the marks.
enum class Radio { None, Repeat, FullScreen, SoundSource, View1, Gain1, View2, Gain2, Count };

// What choosing an item does: its handler, with what the item stands for.
using Click = std::function<void()>;

// One item of a menu. An item with a caption and nothing to do heads the
// submenu that the deeper rows after it fill; one without a caption is a
// separator.
struct MenuRow {
    // May be at most one more than the depth of the row before, and only when that row heads a
    // submenu.
    int depth; // 0: in the menu itself
    TMenuItem** item;
    const char* caption;
    // Empty in a heading, a separator and a row that shares its item.
    Click click;
    unsigned state;
    Radio group;
    TMenuItem** slot; // its place in a control array, if it has one
    // The item of another menu placed here too: one action, one check mark.
    TMenuItem* const* shares = nullptr;
};

// Builds a menu from its rows in one pass. parents holds the open path: the menu at index d takes
// the rows of depth d. root is a menu bar or a menu, which is why the path holds plain widgets.
// Rows write their items into the form's members as they go, so later menus can use them.
void BuildMenu(TfrmMain& form, QWidget* root, std::initializer_list<MenuRow> rows) {
    std::vector<QWidget*> parents{root};
    // One group for each Radio value, made at its first row. The array lasts for this call only,
    // so a group cannot span two calls; the form owns the groups.
    QActionGroup* groups[static_cast<int>(Radio::Count)] = {};
    for (const MenuRow& row : rows) {
        // Cuts the path back to this row's parent. After File (0) and Open (1) it holds root,
        // File's menu and Open's menu; the Close row of depth 1 resizes it to 2, which drops
        // Open's menu and leaves File's at the back. A row too deep would get a null parent here.
        parents.resize(static_cast<std::size_t>(row.depth) + 1);
        if (row.shares != nullptr) {
            *row.item = *row.shares;
            // The shared item is read now, so it must already have been made. Its state, click and
            // group stay as its own row set them; those of this row are ignored.
            parents.back()->addAction(*row.shares);
            continue;
        }
        auto* item = new TMenuItem(QString::fromUtf8(row.caption ? row.caption : ""), &form);
        *row.item = item;
        if (row.slot != nullptr) {
            *row.slot = item;
        }
        parents.back()->addAction(item);
        // Tested before the click, because a separator has none either and would be taken for a
        // heading.
        if (row.caption == nullptr) {
            item->setSeparator(true);
        } else if (!row.click) {
            auto* menu = new QMenu(&form);
            menu->setFont(form.font());
            // The item does not take ownership of its menu; the form, its parent, deletes it.
            item->setMenu(menu);
            parents.push_back(menu);
        } else {
            QObject::connect(item, &QAction::triggered, &form, row.click);
        }
        item->setCheckable((row.state & kCheckable) != 0);
        item->setChecked((row.state & kChecked) == kChecked);
        item->setEnabled((row.state & kDisabled) == 0);
        item->setVisible((row.state & kHidden) == 0);
        // Joined after the mark is set, so the group takes the marked item as its current one. A
        // heading can be in a group too: the two single full-screen submenus carry the mark of
        // their mode.
        if (row.group != Radio::None) {
            QActionGroup*& group = groups[static_cast<int>(row.group)];
            if (group == nullptr) {
                group = new QActionGroup(&form);
            }
            group->addAction(item);
        }
    }
}

// Menus that offer a command take its caption from the command itself, so the text is kept in one
// place.
const char* Caption(CommandId id) {
    return CommandOf(id).caption;
}

// A menu is a window of its own and does not inherit the form's font, so it is set.
QMenu* PopupMenu(TfrmMain& form) {
    auto* menu = new QMenu(&form);
    menu->setFont(form.font());
    return menu;
}

} // namespace

// Describes the whole main menu as a table: the order of the rows is the order on screen, and
// depth gives the nesting. The small lambdas turn a handler and the values an item stands for into
// its click. Windows count from 0 in the handlers and pairs from 1, while the arrays of both start
// at 0, so CompareViewItems[0] belongs to pair 1.
void TfrmMain::BuildMainMenu() {
    using F = TfrmMain;
    // The handler with the values the item stands for; a handler of the
    // form's own signature gets the form as its sender.
    const auto on = [this](auto handler, auto... values) -> Click {
        // The values are copied into the click, which runs long after this call; a reference would
        // point at arguments that are gone.
        return [this, handler, values...] { (this->*handler)(values...); };
    };
    const auto click = [this](void (F::*handler)(QObject*)) -> Click {
        return [this, handler] { (this->*handler)(this); };
    };
    // These helpers capture by reference, which holds because they are used only while the table
    // is built; the clicks they return keep copies.
    const auto open = [&](int w) { return on(&F::mnuFileOpenClick, w); };
    const auto close = [&](int w) { return on(&F::mnuFileCloseClick, w); };
    const auto repeat = [&](int mode) { return on(&F::mnuControlRepeatClick, mode); };
    const auto zoom = [&](int percent) { return on(&F::mnuControlZoomClick, percent); };
    const auto sound = [&](int source) { return on(&F::mnuControlSoundSourceClick, source); };
    const auto screen = [&](uint32_t mode, int w) {
        return on(&F::mnuControlFullScreenClick, mode, w);
    };
    const auto view = [&](int pair, CompareView v) {
        return on(&F::mnuOptionCompareClick, pair, v);
    };
    // The row gives a place in kCompareGains and the handler gets the factor found there, so the
    // rows must follow that array's order. CompareViewRedraw marks the items by the same places.
    const auto gain = [&](int pair, int k) {
        return on(&F::mnuOptionCompareGainClick, pair, kCompareGains[k]);
    };
    const auto measure = [&](int pair) { return on(&F::mnuOptionMeasureClick, pair); };
    const auto save = [&](int pair) { return on(&F::mnuOptionMetricsExportClick, pair); };
    using V = CompareView;
    constexpr Radio none = Radio::None;
    constexpr Radio rep = Radio::Repeat;
    constexpr Radio scr = Radio::FullScreen;
    constexpr Radio snd = Radio::SoundSource;
    constexpr Radio v1 = Radio::View1;
    constexpr Radio g1 = Radio::Gain1;
    constexpr Radio v2 = Radio::View2;
    constexpr Radio g2 = Radio::Gain2;
    constexpr unsigned off = kDisabled;
    // For items of windows 3 and 4 that start out both hidden and unusable. Their open items are
    // only hidden, so they work as soon as they show.
    constexpr unsigned hid = kDisabled | kHidden;
    constexpr unsigned cb = kCheckable;
    // Places in the control arrays are fixed, whatever the order of the rows. ALL is the first
    // sound source on screen but takes slot 4, after windows 0 to 3. The view items must stand in
    // the order of CompareView's numbers, because CompareViewRedraw marks item k when the view's
    // number is k.
    BuildMenu(
        *this, dlgMainMenu,
        {
            {0, &mnuFile, "ファイル(&F)", {}, 0, none, nullptr},
            {1, &mnuFileOpen, "開く(&Open)", {}, 0, none, nullptr},
            {2, &mnuFileOpen0, "左側(&1)...", open(0), 0, none, &FileOpenItems[0]},
            {2, &mnuFileOpen1, "右側(&2)...", open(1), 0, none, &FileOpenItems[1]},
            {2, &mnuFileOpen2, "左下(&3)...", open(2), kHidden, none, &FileOpenItems[2]},
            {2, &mnuFileOpen3, "右下(&4)...", open(3), kHidden, none, &FileOpenItems[3]},
            {1, &mnuFileClose, "閉じる(&Close)", {}, 0, none, nullptr},
            {2, &mnuFileClose0, "左側(&1)", close(0), off, none, &FileCloseItems[0]},
            {2, &mnuFileClose1, "右側(&2)", close(1), off, none, &FileCloseItems[1]},
            {2, &mnuFileClose2, "左下(&3)", close(2), hid, none, &FileCloseItems[2]},
            {2, &mnuFileClose3, "右下(&4)", close(3), hid, none, &FileCloseItems[3]},
            {1, &mnuFileBar2, nullptr, {}, 0, none, nullptr},
            {1, &mnuFileSnapshot, "スナップショット保存(Snap&shot)",
             click(&F::mnuFileSnapshotClick), 0, none, nullptr},
            {1, &mnuFileSnapshotFolder, "スナップショットの保存先(Snapshot Fol&der)...",
             click(&F::mnuFileSnapshotFolderClick), 0, none, nullptr},
            {1, &mnuFileBar1, nullptr, {}, 0, none, nullptr},
            {1, &mnuFileExit, "終了(E&xit)", click(&F::mnuFileExitClick), 0, none, nullptr},
            {0, &mnuControl, "コントロール(&C)", {}, 0, none, nullptr},
            {1, &mnuControlPlay, Caption(CommandId::Play), click(&F::mnuControlPlayClick), 0, none,
             nullptr},
            {1, &mnuControlPause, Caption(CommandId::Pause), click(&F::mnuControlPauseClick), 0,
             none, nullptr},
            {1, &mnuControlStop, Caption(CommandId::Stop), click(&F::mnuControlStopClick), 0, none,
             nullptr},
            {1, &mnuControlBar1, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlBefore, Caption(CommandId::FrameBack), click(&F::mnuControlBeforeClick),
             0, none, nullptr},
            {1, &mnuControlNext, Caption(CommandId::FrameForward), click(&F::mnuControlNextClick),
             0, none, nullptr},
            {1, &mnuControlBar2, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlRew, Caption(CommandId::Rewind), click(&F::mnuControlRewClick), 0, none,
             nullptr},
            {1, &mnuControlFF, Caption(CommandId::FastForward), click(&F::mnuControlFFClick), 0,
             none, nullptr},
            {1, &mnuControlBar3, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlRepeat, "リピートモード(&Repeat)", {}, 0, none, nullptr},
            {2, &mnuControlRepeatNone, Caption(CommandId::RepeatNone), repeat(kRepeatNone),
             kChecked, rep, &RepeatItems[0]},
            {2, &mnuControlRepeatSingle, Caption(CommandId::RepeatSingle), repeat(kRepeatSingle),
             cb, rep, &RepeatItems[1]},
            {2, &mnuControlRepeatAll, Caption(CommandId::RepeatAll), repeat(kRepeatAll), cb, rep,
             &RepeatItems[2]},
            {2, &mnuControlRepeatRandom, Caption(CommandId::RepeatRandom), repeat(kRepeatRandom),
             cb, rep, &RepeatItems[3]},
            {1, &mnuControlBar4, nullptr, {}, 0, none, nullptr},
            {1, &mnuControl4WindowMode, Caption(CommandId::Mode),
             click(&F::mnuControl4WindowModeClick), cb, none, nullptr},
            {1, &mnuControlBar5, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlfpsView, Caption(CommandId::FrameRate),
             click(&F::mnuControlfpsViewClick), cb, none, nullptr},
            {1, &mnuControlBar6, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlFullScreen, "フルスクリーン(&FullScreen)", {}, 0, none, nullptr},
            {2, &mnuControlFullScreenOff, "切(&Off)", screen(kScreenWindowed, kNoWindow),
             kChecked | off, scr, &FullScreenItems[0]},
            {2,
             &mnuControlFullScreenSingle,
             "単独 - ツールバーあり(&Single)",
             {},
             cb,
             scr,
             &FullScreenItems[1]},
            {3, &mnuControlFullScreenSingle0, "左側(&1)", screen(kScreenSingle, 0), 0, none,
             &FullScreenSingleItems[0]},
            {3, &mnuControlFullScreenSingle1, "右側(&2)", screen(kScreenSingle, 1), 0, none,
             &FullScreenSingleItems[1]},
            {3, &mnuControlFullScreenSingle2, "左下(&3)", screen(kScreenSingle, 2), kHidden, none,
             &FullScreenSingleItems[2]},
            {3, &mnuControlFullScreenSingle3, "右下(&4)", screen(kScreenSingle, 3), kHidden, none,
             &FullScreenSingleItems[3]},
            {2,
             &mnuControlFullScreenNTSingle,
             "単独 - ツールバーなし(S&ingle)",
             {},
             cb,
             scr,
             &FullScreenItems[2]},
            {3, &mnuControlFullScreenNTSingle0, "左側(&1)", screen(kScreenSingleNoToolBar, 0), 0,
             none, &FullScreenNTSingleItems[0]},
            {3, &mnuControlFullScreenNTSingle1, "右側(&2)", screen(kScreenSingleNoToolBar, 1), 0,
             none, &FullScreenNTSingleItems[1]},
            {3, &mnuControlFullScreenNTSingle2, "左下(&3)", screen(kScreenSingleNoToolBar, 2),
             kHidden, none, &FullScreenNTSingleItems[2]},
            {3, &mnuControlFullScreenNTSingle3, "右下(&4)", screen(kScreenSingleNoToolBar, 3),
             kHidden, none, &FullScreenNTSingleItems[3]},
            {2, &mnuControlFullScreenTile, "タイル状 - ツールバーあり(&Tile)",
             screen(kScreenTile, kNoWindow), cb | off, scr, &FullScreenItems[3]},
            {2, &mnuControlFullScreenNTTile, "タイル状 - ツールバーなし(Ti&le)",
             screen(kScreenTileNoToolBar, kNoWindow), cb | off, scr, &FullScreenItems[4]},
            {1, &mnuControlBar7, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlZoom, "拡大/縮小(&Zoom)", {}, 0, none, nullptr},
            {2, &mnuControlZoom050, " 5&0%", zoom(50), 0, none, nullptr},
            {2, &mnuControlZoom100, "&100%", zoom(100), 0, none, nullptr},
            {2, &mnuControlZoom150, "1&50%", zoom(150), 0, none, nullptr},
            {2, &mnuControlZoom200, "&200%", zoom(200), 0, none, nullptr},
            {1, &mnuControlBar8, nullptr, {}, 0, none, nullptr},
            {1, &mnuControlSoundSource, "音声ソース選択(S&oundSource)", {}, 0, none, nullptr},
            {2, &mnuControlSoundSource4, "ALL(&0)", sound(kAllWindows), kChecked, snd,
             &SoundSourceItems[4]},
            {2, &mnuControlSoundSource0, "左側(&1)", sound(0), cb | off, snd, &SoundSourceItems[0]},
            {2, &mnuControlSoundSource1, "右側(&2)", sound(1), cb | off, snd, &SoundSourceItems[1]},
            {2, &mnuControlSoundSource2, "左下(&3)", sound(2), cb | hid, snd, &SoundSourceItems[2]},
            {2, &mnuControlSoundSource3, "右下(&4)", sound(3), cb | hid, snd, &SoundSourceItems[3]},
            {0, &mnuOption, "オプション(&O)", {}, 0, none, nullptr},
            {1, &mnuOptionPlayList, "プレイリスト(&PlayList)....",
             click(&F::mnuOptionPlayListClick), 0, none, nullptr},
            {1, &mnuOptionFrames, "再生時の遅延フレーム設定(&Frames)...",
             click(&F::mnuOptionFramesClick), 0, none, nullptr},
            {1, &mnuOptionBar1, nullptr, {}, 0, none, nullptr},
            {1, &mnuOptionCompare, "比較表示(&Compare)", {}, 0, none, nullptr},
            {2, &mnuOptionCompare1, "ウインドウ1-2(&1)", {}, 0, none, nullptr},
            {3, &CompareViewItems[0][0], "通常表示(&Normal)", view(1, V::Normal), kChecked, v1,
             nullptr},
            {3, &CompareViewItems[0][1], "分割表示(&Split)", view(1, V::Split), cb, v1, nullptr},
            {3, &CompareViewItems[0][2], "差分表示(&Difference)", view(1, V::Difference), cb, v1,
             nullptr},
            {3, &CompareViewItems[0][3], "交互表示(F&licker)", view(1, V::Flicker), cb, v1,
             nullptr},
            {3, &mnuOptionCompareBar1, nullptr, {}, 0, none, nullptr},
            {3, &CompareGainItems[0][0], "差分の倍率 1倍(&1)", gain(1, 0), kChecked, g1, nullptr},
            {3, &CompareGainItems[0][1], "差分の倍率 2倍(&2)", gain(1, 1), cb, g1, nullptr},
            {3, &CompareGainItems[0][2], "差分の倍率 4倍(&4)", gain(1, 2), cb, g1, nullptr},
            {3, &CompareGainItems[0][3], "差分の倍率 8倍(&8)", gain(1, 3), cb, g1, nullptr},
            {2, &mnuOptionCompare2, "ウインドウ3-4(&2)", {}, kHidden, none, nullptr},
            {3, &CompareViewItems[1][0], "通常表示(&Normal)", view(2, V::Normal), kChecked, v2,
             nullptr},
            {3, &CompareViewItems[1][1], "分割表示(&Split)", view(2, V::Split), cb, v2, nullptr},
            {3, &CompareViewItems[1][2], "差分表示(&Difference)", view(2, V::Difference), cb, v2,
             nullptr},
            {3, &CompareViewItems[1][3], "交互表示(F&licker)", view(2, V::Flicker), cb, v2,
             nullptr},
            {3, &mnuOptionCompareBar2, nullptr, {}, 0, none, nullptr},
            {3, &CompareGainItems[1][0], "差分の倍率 1倍(&1)", gain(2, 0), kChecked, g2, nullptr},
            {3, &CompareGainItems[1][1], "差分の倍率 2倍(&2)", gain(2, 1), cb, g2, nullptr},
            {3, &CompareGainItems[1][2], "差分の倍率 4倍(&4)", gain(2, 2), cb, g2, nullptr},
            {3, &CompareGainItems[1][3], "差分の倍率 8倍(&8)", gain(2, 3), cb, g2, nullptr},
            {1, &mnuOptionBar2, nullptr, {}, 0, none, nullptr},
            {1, &mnuOptionMetrics, "画質計測(&Quality)", {}, 0, none, nullptr},
            {2, &MeasureItems[0], "ウインドウ1-2 を計測(&1)", measure(1), 0, none, nullptr},
            {2, &MeasureItems[1], "ウインドウ3-4 を計測(&2)", measure(2), kHidden, none, nullptr},
            {2, &mnuOptionMetricsBar1, nullptr, {}, 0, none, nullptr},
            {2, &MetricsExportItems[0], "計測結果を保存 - ウインドウ1-2(&Export)...", save(1), off,
             none, nullptr},
            {2, &MetricsExportItems[1], "計測結果を保存 - ウインドウ3-4(E&xport)...", save(2), hid,
             none, nullptr},
            {2, &mnuOptionMetricsBar2, nullptr, {}, 0, none, nullptr},
            {2, &mnuOptionMetricsGraph, "計測グラフ表示(&Graph)",
             click(&F::mnuOptionMetricsGraphClick), kChecked, none, nullptr},
            {2, &mnuOptionMetricsSsim, "SSIM も表示(SS&IM)", click(&F::mnuOptionMetricsSsimClick),
             cb, none, nullptr},
            {0, &mnuHelp, "ヘルプ(&H)", {}, 0, none, nullptr},
            {1, &mnuHelpAbout, "バージョン情報(&About)...", click(&F::mnuHelpAboutClick), 0, none,
             nullptr},
        });
    // Whether a pair can compare changes with what its windows show.
    connect(mnuOptionCompare->menu(), &QMenu::aboutToShow, this, [this] { CompareViewRedraw(); });
    connect(mnuOptionMetrics->menu(), &QMenu::aboutToShow, this, [this] { MetricsRedraw(); });
    // The graph's own menu: whether it shows the SSIM too.
    pnlMetricsGraph->addAction(mnuOptionMetricsSsim);
    // Makes Qt build the graph's context menu from its actions. The action is the very item of the
    // main menu, so both show one check mark.
    pnlMetricsGraph->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Builds the menu of the video windows and that of the zoom field. Many rows take over items of
// the main menu, so their marks and enabled states agree without any syncing, but BuildMainMenu
// must have run: the item's pointer is read while the row is placed.
void TfrmMain::BuildPopupMenus() {
    // The items that act on the window the menu opens on: one of each for
    // every window, in one loop; the menu holds window 1's until it opens on
    // another (OnWMParentNotify).
    const std::pair<TMenuItem**, std::function<void(int)>> perWindow[] = {
        {PopupPlayPauseItems, [this](int w) { pmnuPlayPauseClick(w); }},
        {PopupStopItems, [this](int w) { pmnuStopClick(w); }},
        {PopupOpenItems, [this](int w) { mnuFileOpenClick(w); }},
        {PopupCloseItems, [this](int w) { mnuFileCloseClick(w); }},
        {PopupFullScreenSingleItems,
         [this](int w) { mnuControlFullScreenClick(kScreenSingle, w); }},
        {PopupFullScreenNTSingleItems,
         [this](int w) { mnuControlFullScreenClick(kScreenSingleNoToolBar, w); }},
        {PopupMeasureItems, [this](int w) { mnuOptionMeasureClick(w / 2 + 1); }},
    };
    // Runs parallel to perWindow: caption k belongs to entry k. A new or moved entry must change
    // both, and also the 4 and 5 below, which pick the two full-screen kinds.
    const char* const captions[] = {Caption(CommandId::PlayOrPause),
                                    Caption(CommandId::Stop),
                                    "開く(&Open)...",
                                    "閉じる(&Close)",
                                    "単独 - ツールバーあり(&Single)",
                                    "単独 - ツールバーなし(S&ingle)",
                                    Caption(CommandId::MeasureOrCancel)};
    // Makes an item per kind and window, each bound to its own window number. Measuring goes by
    // pair: w / 2 + 1 gives 1 for windows 0 and 1, and 2 for windows 2 and 3. Items of windows
    // other than the first are in no menu yet.
    for (std::size_t k = 0; k < std::size(perWindow); ++k) {
        TMenuItem** items = perWindow[k].first;
        for (int w = 0; w < kWindowCount; ++w) {
            auto* item = new TMenuItem(QString::fromUtf8(captions[k]), this);
            // The full-screen modes show their check mark.
            item->setCheckable(k == 4 || k == 5);
            connect(item, &QAction::triggered, this,
                    [click = perWindow[k].second, w] { click(w); });
            items[w] = item;
        }
    }

    constexpr Radio none = Radio::None;
    dlgPopupMenu = PopupMenu(*this);
    BuildMenu(
        *this, dlgPopupMenu,
        {
            {0, &pmnuPlayPause, nullptr, {}, 0, none, nullptr, &PopupPlayPauseItems[0]},
            {0, &pmnuStop, nullptr, {}, 0, none, nullptr, &PopupStopItems[0]},
            {0, &pmnuBar1, nullptr, {}, 0, none, nullptr},
            {0, &pmnuOpen, nullptr, {}, 0, none, nullptr, &PopupOpenItems[0]},
            {0, &pmnuClose, nullptr, {}, 0, none, nullptr, &PopupCloseItems[0]},
            {0, &pmnuBar2, nullptr, {}, 0, none, nullptr},
            {0, &pmnuRepeat, "リピートモード(&Repeat)", {}, 0, none, nullptr},
            {1, &pmnuRepeatNone, nullptr, {}, 0, none, nullptr, &mnuControlRepeatNone},
            {1, &pmnuRepeatSingle, nullptr, {}, 0, none, nullptr, &mnuControlRepeatSingle},
            {1, &pmnuRepeatAll, nullptr, {}, 0, none, nullptr, &mnuControlRepeatAll},
            {1, &pmnuRepeatRandom, nullptr, {}, 0, none, nullptr, &mnuControlRepeatRandom},
            {0, &pmnuBar3, nullptr, {}, 0, none, nullptr},
            {0, &pmnu4WindowMode, nullptr, {}, 0, none, nullptr, &mnuControl4WindowMode},
            {0, &pmnuBar4, nullptr, {}, 0, none, nullptr},
            {0, &pmnufpsView, nullptr, {}, 0, none, nullptr, &mnuControlfpsView},
            {0, &pmnuBar5, nullptr, {}, 0, none, nullptr},
            {0, &pmnuFullScreen, "フルスクリーン(&FullScreen)", {}, 0, none, nullptr},
            {1, &pmnuFullScreenOff, nullptr, {}, 0, none, nullptr, &mnuControlFullScreenOff},
            {1,
             &pmnuFullScreenSingle,
             nullptr,
             {},
             0,
             none,
             nullptr,
             &PopupFullScreenSingleItems[0]},
            {1,
             &pmnuFullScreenNTSingle,
             nullptr,
             {},
             0,
             none,
             nullptr,
             &PopupFullScreenNTSingleItems[0]},
            {1, &pmnuFullScreenTile, nullptr, {}, 0, none, nullptr, &mnuControlFullScreenTile},
            {1, &pmnuFullScreenNTTile, nullptr, {}, 0, none, nullptr, &mnuControlFullScreenNTTile},
            {0, &pmnuBar6, nullptr, {}, 0, none, nullptr},
            {0, &pmnuZoom, "拡大/縮小(&Zoom)", {}, 0, none, nullptr},
            {1, &pmnuZoom050, nullptr, {}, 0, none, nullptr, &mnuControlZoom050},
            {1, &pmnuZoom100, nullptr, {}, 0, none, nullptr, &mnuControlZoom100},
            {1, &pmnuZoom150, nullptr, {}, 0, none, nullptr, &mnuControlZoom150},
            {1, &pmnuZoom200, nullptr, {}, 0, none, nullptr, &mnuControlZoom200},
            {0, &pmnuBar7, nullptr, {}, 0, none, nullptr},
            {0, &pmnuControlSoundSource, "音声ソース選択(S&oundSource)", {}, 0, none, nullptr},
            {1, &pmnuControlSoundSource4, nullptr, {}, 0, none, nullptr, &mnuControlSoundSource4},
            {1, &pmnuControlSoundSource0, nullptr, {}, 0, none, nullptr, &mnuControlSoundSource0},
            {1, &pmnuControlSoundSource1, nullptr, {}, 0, none, nullptr, &mnuControlSoundSource1},
            {1, &pmnuControlSoundSource2, nullptr, {}, 0, none, nullptr, &mnuControlSoundSource2},
            {1, &pmnuControlSoundSource3, nullptr, {}, 0, none, nullptr, &mnuControlSoundSource3},
            {0, &pmnuBar8, nullptr, {}, 0, none, nullptr},
            {0, &pmnuCompare, "比較表示(&Compare)", {}, 0, none, nullptr},
            {0, &pmnuBar9, nullptr, {}, 0, none, nullptr},
            {0, &pmnuMeasure, nullptr, {}, 0, none, nullptr, &PopupMeasureItems[0]},
        });
    // The compare submenu is filled by PopupCompareRedraw rather than the table, as its items
    // change with the pair. The bar must exist before the call, which adds it between views and
    // gains. Starting with window 0 shows pair 1.
    pmnuCompareBar1 = new TMenuItem(QString(), this);
    pmnuCompareBar1->setSeparator(true);
    PopupCompareRedraw(0);

    dlgZoomPopupMenu = PopupMenu(*this);
    BuildMenu(*this, dlgZoomPopupMenu,
              {
                  {0, &pmnuZoom050A, nullptr, {}, 0, none, nullptr, &mnuControlZoom050},
                  {0, &pmnuZoom100A, nullptr, {}, 0, none, nullptr, &mnuControlZoom100},
                  {0, &pmnuZoom150A, nullptr, {}, 0, none, nullptr, &mnuControlZoom150},
                  {0, &pmnuZoom200A, nullptr, {}, 0, none, nullptr, &mnuControlZoom200},
              });
    // Replaces the field's own context menu with the zoom menu. The signal gives a point in the
    // field's coordinates, while popup wants one on the screen.
    cseZoom->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cseZoom, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { dlgZoomPopupMenu->popup(cseZoom->mapToGlobal(pos)); });
}

namespace {

// The button is its menu item's: a click triggers the item, and it is
// enabled with it.
void Share(QAbstractButton* button, QAction* item) {
    // The click goes through trigger, so the button runs exactly what the menu item runs.
    QObject::connect(button, &QAbstractButton::clicked, item, &QAction::trigger);
    QObject::connect(item, &QAction::enabledChanged, button, &QWidget::setEnabled);
    // The signal tells only of later changes, so the present state is copied once.
    button->setEnabled(item->isEnabled());
}

// A latched button of a checkable item: a click runs the item's handler
// (also where the menus offer the item disabled: the tool bar is there in
// single full screen), and the button shows the item's check mark, also
// where the choice was refused.
void ShareCheck(TSpeedButton* button, QAction* item, std::function<void()> handler) {
    // Qt has already flipped the checkable button when clicked arrives. If the handler refuses,
    // the item keeps its mark and sends no toggled signal, so the button must be set back here:
    // up, latched by the click, up again.
    QObject::connect(button, &QAbstractButton::clicked, item,
                     [button, item, handler = std::move(handler)] {
                         handler();
                         button->SetDown(item->isChecked());
                     });
    // Covers changes made from a menu, a key or elsewhere. The initial state is not copied; button
    // and item both start unmarked.
    QObject::connect(item, &QAction::toggled, button, &TSpeedButton::SetDown);
}

} // namespace

// Connects the controls that BuildForm made, so it must run after it. The repeat button triggers
// the item after the current mode and wraps around: from mode 3, (3 + 1) % 4 gives 0.
void TfrmMain::BindHandlers() {
    Share(btnPlay, mnuControlPlay);
    Share(btnPause, mnuControlPause);
    Share(btnStop, mnuControlStop);
    Share(btnBeforeFrame, mnuControlBefore);
    Share(btnRewToTop, mnuControlRew);
    Share(btnFFToFin, mnuControlFF);
    Share(btnNextFrame, mnuControlNext);
    // The next mode's item.
    connect(btnRepeat, &QAbstractButton::clicked, this,
            [this] { RepeatItems[(session_.state().RepeatMode + 1) % 4]->trigger(); });
    ShareCheck(btn4Window, mnuControl4WindowMode, [this] { mnuControl4WindowModeClick(this); });
    ShareCheck(btnfpsView, mnuControlfpsView, [this] { mnuControlfpsViewClick(this); });
    // The place in this array is the target number the handler gets: windows 0 to 3, then
    // kAllWindows for the All button.
    TSpeedButton* const targets[] = {btnSel1, btnSel2, btnSel3, btnSel4, btnSelAll};
    for (int target = 0; target <= kAllWindows; ++target) {
        connect(targets[target], &QAbstractButton::clicked, this,
                [this, target] { btnSelClick(target); });
    }
    cseZoom->OnChange = [this](TCSpinEdit* sender) { cseZoomChange(sender); };
    AttachSeekBarChange();

    for (TMediaPlayer2* player : {MediaPlayer0, MediaPlayer1}) {
        BindPlayer(player);
    }
    for (TImage* image : {imgImage0, imgImage1}) {
        image->OnMouseUp = [this](TImage* sender, Qt::MouseButton button, int x, int y) {
            imgImageMouseUp(sender, button, x, y);
        };
    }
    // The graph follows Qt's own signal, not OnChange, so it keeps up also while OnChange is
    // detached.
    connect(tbSeekBar, &QSlider::valueChanged, pnlMetricsGraph, &MetricsGraph::setCurrent);
    connect(tmrTimer, &QTimer::timeout, this, [this] { tmrTimerTimer(tmrTimer); });
}

// Connects the form and the session in both directions: the session gets the form in two roles and
// the function that measures, and its signals come back to the form's Session handlers, where the
// controls follow its state.
void TfrmMain::BindSession() {
    session_.attach(*this, *this);
    // The module's meter is made by the first measurement, on its thread:
    // loading the module binds its libraries.
    session_.setMeter([meter = std::make_shared<std::unique_ptr<PairMeter>>(),
                       made = std::make_shared<std::once_flag>()](
                          const PairRequest& request, const std::atomic<bool>& cancelled,
                          const MeasureProgress& progress) {
        // Runs on the first measurement only, even if two start at once. The flag and the meter
        // sit behind shared pointers because neither could be copied with the lambda; all copies
        // then use the same meter. A null result also counts as made, so a failed load is not
        // tried again and later measurements report the same problem.
        std::call_once(*made, [&meter] { *meter = makePairMeter(); });
        if (*meter == nullptr) {
            PairMeasurement none;
            none.problem = "the engine module cannot be loaded";
            return none;
        }
        return (*meter)->measure(request, cancelled, progress);
    });
    connect(&session_, &Session::targetChanged, this, &TfrmMain::SessionTargetChanged);
    connect(&session_, &Session::viewChanged, this, &TfrmMain::SessionViewChanged);
    connect(&session_, &Session::repeatChanged, this, &TfrmMain::SessionRepeatChanged);
    connect(&session_, &Session::soundChanged, this, &TfrmMain::SessionSoundChanged);
    connect(&session_, &Session::screenChanged, this, &TfrmMain::SessionScreenChanged);
    connect(&session_, &Session::frameRateChanged, this, &TfrmMain::SessionFrameRateChanged);
    connect(&session_, &Session::zoomChanged, this, &TfrmMain::SessionZoomChanged);
    connect(&session_, &Session::snapshotTaken, this, &TfrmMain::SessionSnapshotTaken);
    connect(&session_, &Session::measureProgress, this, &TfrmMain::SessionMeasureProgress);
    connect(&session_, &Session::measured, this, &TfrmMain::SessionMeasured);
    connect(pnlMetricsGraph, &MetricsGraph::frameChosen, this,
            [this](int pair, std::int64_t frame) {
                // An empty text means the seek was done; anything else is the reason it was not,
                // shown to the user.
                const QString error = session_.seekMeasured(pair, frame);
                if (!error.isEmpty())
                    sbStatusBar->showMessage(error);
            });
    // After the reply of the request that asked for it has gone out.
    connect(
        &session_, &Session::quitAsked, this, [this] { mnuFileExitClick(this); },
        Qt::QueuedConnection);
    connect(&session_, &Session::positionChanged, this, [this](int w) {
        // The window number picks both the label and the player, so the session may report only
        // windows that have a player.
        NowFrameLabels[w]->setText(
            QString::fromStdString(FormatGeneral(Players[w]->CurrentPosition())));
    });
}

// Ties a player to the session and the form. The signals below find the window through Tag when
// they arrive, so SetUpPlayer must have set it. For the split line, Tag / 2 + 1 turns windows 2
// and 3 into pair 2, as 3 / 2 is 1 in whole numbers.
void TfrmMain::BindPlayer(TMediaPlayer2* player) {
    new WindowPlayerAdapter(*player);
    connect(player, &TMediaPlayer2::framePainted, this,
            [this, player] { session_.reportPainted(player->Tag); });
    player->OnOpenStateChange = [this](TMediaPlayer2* sender, int oldState, int newState) {
        MediaPlayerOpenStateChange(sender, oldState, newState);
    };
    player->OnPlayStateChange = [this](TMediaPlayer2* sender, Playback oldState,
                                       Playback newState) {
        MediaPlayerPlayStateChange(sender, oldState, newState);
    };
    // The seek bar is one for all windows, so it does not matter which player changed.
    player->OnMediaChange = [this](TMediaPlayer2*) { tbSeekMaxInit(); };
    connect(player, &TMediaPlayer2::mouseDown, this,
            [this, player](Qt::MouseButton button, QPoint pos) {
                OnWMParentNotify(player->Tag, button, player->mapToGlobal(pos));
            });
    // The pair keeps the line where the user let it go.
    connect(player, &TMediaPlayer2::splitMoved, this,
            [this, player](double split) { session_.splitDragged(player->Tag / 2 + 1, split); });
}

} // namespace velarion
