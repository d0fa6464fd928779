// Building the main form: every control at its design place with its
// caption, hint, tag and initial state, and every event bound to its handler.

#include "Commands.h"
#include "MainUnit.h"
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

#include <vector>

namespace velarion {

namespace {

const QString kFormFont = QStringLiteral("ＭＳ Ｐゴシック");
constexpr int kFormFontPixels = 12;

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

TBitBtn* GlyphButton(QWidget* parent, Glyph glyph, int x, int width, const char* hint) {
    auto* button = new TBitBtn(parent);
    button->setGeometry(x, 0, width, 25);
    button->SetGlyph(QPixmap::fromImage(GlyphPicture(glyph)));
    button->setToolTip(QString::fromUtf8(hint));
    return button;
}

} // namespace

void TfrmMain::BuildForm() {
    setWindowTitle(QStringLiteral("Velarion"));
    // A single fixed border: system menu and close box, no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FormFont());

    dlgMainMenu = new QMenuBar(this);
    dlgMainMenu->setNativeMenuBar(false);
    ClientArea = new QWidget(this);

    BuildToolBar();
    BuildFrameLabels();
    BuildVideoArea();
    BuildMainMenu();
    BuildPopupMenus();

    // The design size; the first layout pass replaces it.
    SetOuterSize(592, 272 + MenuHeight());

    setTabOrder(pnlButtons, tbSeekBar);
    setTabOrder(tbSeekBar, MediaPlayer1);
    setTabOrder(MediaPlayer1, MediaPlayer0);
    setTabOrder(MediaPlayer0, pnlFrameCount);
}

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
    btnRepeat->Tag = 1;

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
    btnSel3 = Place(new TSpeedButton(QStringLiteral("3"), 5, false, pnlButtons), 285, 17, 20, 17);
    btnSel4 = Place(new TSpeedButton(QStringLiteral("4"), 5, false, pnlButtons), 305, 17, 20, 17);
    selGroup_ = new QButtonGroup(this);
    selGroup_->setExclusive(true);
    btnSelAll->Tag = kAllWindows;
    btnSel1->Tag = 0;
    btnSel2->Tag = 1;
    btnSel3->Tag = 2;
    btnSel4->Tag = 3;
    for (TSpeedButton* button : {btnSelAll, btnSel1, btnSel2, btnSel3, btnSel4}) {
        button->setToolTip(selHint);
        selGroup_->addButton(button);
    }
    btnSelAll->SetDown(true);
    btnSel3->setVisible(false);
    btnSel4->setVisible(false);

    cseZoom = new TCSpinEdit(pnlButtons);
    cseZoom->setGeometry(325, 0, 46, 21);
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

    sbStatusBar = new QStatusBar(ClientArea);
    sbStatusBar->setSizeGripEnabled(false);
    auto* panel = new QLabel(sbStatusBar);
    panel->setFixedWidth(50);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sbStatusBar->addWidget(panel);
    sbStatusBar->setFixedHeight(19);

    tmrTimer = new QTimer(this);
    tmrTimer->setInterval(10);
    tmrTimer->setTimerType(Qt::PreciseTimer);
}

namespace {

using Handler = void (TfrmMain::*)(QObject* Sender);

// A row's initial state; a checked item is checkable.
enum : unsigned {
    kCheckable = 1,
    kChecked = 2 | kCheckable,
    kDisabled = 4,
    kHidden = 8,
    kBoundApart = 16, // a command item whose handler is connected after the menu is built
};

// The radio-like checks of one menu: exactly one item of a group is checked
// at a time. Their handlers still set the marks of both menus.
enum class Radio { None, Repeat, FullScreen, SoundSource, View1, Gain1, View2, Gain2, Count };

// One item of a menu. An item with a caption and no handler heads the
// submenu that the deeper rows after it fill; one without a caption is a
// separator.
struct MenuRow {
    int depth; // 0: in the menu itself
    TMenuItem** item;
    const char* caption;
    int tag;
    Handler handler;
    unsigned state;
    Radio group;
    TMenuItem** slot; // its place in a control array, if it has one
    // The item of another menu placed here too: one action, one check mark.
    TMenuItem* const* shares = nullptr;
};

void BuildMenu(TfrmMain& form, QWidget* root, std::initializer_list<MenuRow> rows) {
    std::vector<QWidget*> parents{root};
    QActionGroup* groups[static_cast<int>(Radio::Count)] = {};
    for (const MenuRow& row : rows) {
        parents.resize(static_cast<std::size_t>(row.depth) + 1);
        if (row.shares != nullptr) {
            *row.item = *row.shares;
            parents.back()->addAction(*row.shares);
            continue;
        }
        auto* item =
            new TMenuItem(QString::fromUtf8(row.caption ? row.caption : ""), row.tag, &form);
        *row.item = item;
        if (row.slot != nullptr) {
            *row.slot = item;
        }
        parents.back()->addAction(item);
        if (row.caption == nullptr) {
            item->setSeparator(true);
        } else if (row.handler == nullptr && (row.state & kBoundApart) == 0) {
            auto* menu = new QMenu(&form);
            menu->setFont(form.font());
            item->setMenu(menu);
            parents.push_back(menu);
        } else if (row.handler != nullptr) {
            QObject::connect(item, &QAction::triggered, &form,
                             [&form, item, handler = row.handler] { (form.*handler)(item); });
        }
        item->setCheckable((row.state & kCheckable) != 0);
        item->setChecked((row.state & kChecked) == kChecked);
        item->setEnabled((row.state & kDisabled) == 0);
        item->setVisible((row.state & kHidden) == 0);
        if (row.group != Radio::None) {
            QActionGroup*& group = groups[static_cast<int>(row.group)];
            if (group == nullptr) {
                group = new QActionGroup(&form);
            }
            group->addAction(item);
        }
    }
}

const char* Caption(CommandId id) {
    return CommandOf(id).caption;
}

QMenu* PopupMenu(TfrmMain& form) {
    auto* menu = new QMenu(&form);
    menu->setFont(form.font());
    return menu;
}

} // namespace

void TfrmMain::BuildMainMenu() {
    using F = TfrmMain;
    const Handler open = &F::mnuFileOpenClick;
    const Handler close = &F::mnuFileCloseClick;
    const Handler repeat = &F::mnuControlRepeatClick;
    const Handler zoom = &F::mnuControlZoomClick;
    const Handler sound = &F::mnuControlSoundSourceClick;
    constexpr unsigned apart = kBoundApart;
    constexpr Radio none = Radio::None;
    constexpr Radio rep = Radio::Repeat;
    constexpr Radio scr = Radio::FullScreen;
    constexpr Radio snd = Radio::SoundSource;
    constexpr Radio v1 = Radio::View1;
    constexpr Radio g1 = Radio::Gain1;
    constexpr Radio v2 = Radio::View2;
    constexpr Radio g2 = Radio::Gain2;
    constexpr unsigned off = kDisabled;
    constexpr unsigned hid = kDisabled | kHidden;
    BuildMenu(
        *this, dlgMainMenu,
        {
            {0, &mnuFile, "ファイル(&F)", 0, nullptr, 0, none, nullptr},
            {1, &mnuFileOpen, "開く(&Open)", 0, nullptr, 0, none, nullptr},
            {2, &mnuFileOpen0, "左側(&1)...", 0, open, 0, none, &FileOpenItems[0]},
            {2, &mnuFileOpen1, "右側(&2)...", 1, open, 0, none, &FileOpenItems[1]},
            {2, &mnuFileOpen2, "左下(&3)...", 2, open, kHidden, none, &FileOpenItems[2]},
            {2, &mnuFileOpen3, "右下(&4)...", 3, open, kHidden, none, &FileOpenItems[3]},
            {1, &mnuFileClose, "閉じる(&Close)", 0, nullptr, 0, none, nullptr},
            {2, &mnuFileClose0, "左側(&1)", 0, close, off, none, &FileCloseItems[0]},
            {2, &mnuFileClose1, "右側(&2)", 1, close, off, none, &FileCloseItems[1]},
            {2, &mnuFileClose2, "左下(&3)", 2, close, hid, none, &FileCloseItems[2]},
            {2, &mnuFileClose3, "右下(&4)", 3, close, hid, none, &FileCloseItems[3]},
            {1, &mnuFileBar2, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuFileSnapshot, "スナップショット保存(Snap&shot)", 0, &F::mnuFileSnapshotClick, 0,
             none, nullptr},
            {1, &mnuFileSnapshotFolder, "スナップショットの保存先(Snapshot Fol&der)...", 0,
             &F::mnuFileSnapshotFolderClick, 0, none, nullptr},
            {1, &mnuFileBar1, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuFileExit, "終了(E&xit)", 0, &F::mnuFileExitClick, 0, none, nullptr},
            {0, &mnuControl, "コントロール(&C)", 0, nullptr, 0, none, nullptr},
            {1, &mnuControlPlay, Caption(CommandId::Play), 0, &F::mnuControlPlayClick, 0, none,
             nullptr},
            {1, &mnuControlPause, Caption(CommandId::Pause), 0, &F::mnuControlPauseClick, 0, none,
             nullptr},
            {1, &mnuControlStop, Caption(CommandId::Stop), 0, &F::mnuControlStopClick, 0, none,
             nullptr},
            {1, &mnuControlBar1, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlBefore, Caption(CommandId::FrameBack), 0, &F::mnuControlBeforeClick, 0,
             none, nullptr},
            {1, &mnuControlNext, Caption(CommandId::FrameForward), 0, &F::mnuControlNextClick, 0,
             none, nullptr},
            {1, &mnuControlBar2, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlRew, Caption(CommandId::Rewind), 0, &F::mnuControlRewClick, 0, none,
             nullptr},
            {1, &mnuControlFF, Caption(CommandId::FastForward), 0, &F::mnuControlFFClick, 0, none,
             nullptr},
            {1, &mnuControlBar3, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlRepeat, "リピートモード(&Repeat)", 0, nullptr, 0, none, nullptr},
            {2, &mnuControlRepeatNone, Caption(CommandId::RepeatNone), kRepeatNone, repeat,
             kChecked, rep, &RepeatItems[0]},
            {2, &mnuControlRepeatSingle, Caption(CommandId::RepeatSingle), kRepeatSingle, repeat,
             kCheckable, rep, &RepeatItems[1]},
            {2, &mnuControlRepeatAll, Caption(CommandId::RepeatAll), kRepeatAll, repeat, kCheckable,
             rep, &RepeatItems[2]},
            {2, &mnuControlRepeatRandom, Caption(CommandId::RepeatRandom), kRepeatRandom, repeat,
             kCheckable, rep, &RepeatItems[3]},
            {1, &mnuControlBar4, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControl4WindowMode, "4ウインドウモード(4&WindowMode)", 0,
             &F::mnuControl4WindowModeClick, kCheckable, none, nullptr},
            {1, &mnuControlBar5, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlfpsView, "フレームレート表示(Fra&meRate)", 0, &F::mnuControlfpsViewClick,
             kCheckable, none, nullptr},
            {1, &mnuControlBar6, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlFullScreen, "フルスクリーン(&FullScreen)", 0, nullptr, 0, none, nullptr},
            {2, &mnuControlFullScreenOff, "切(&Off)", 0, nullptr, kChecked | off | apart, scr,
             &FullScreenItems[0]},
            {2, &mnuControlFullScreenSingle, "単独 - ツールバーあり(&Single)", 0, nullptr,
             kCheckable, scr, &FullScreenItems[1]},
            {3, &mnuControlFullScreenSingle0, "左側(&1)", 0, nullptr, apart, none,
             &FullScreenSingleItems[0]},
            {3, &mnuControlFullScreenSingle1, "右側(&2)", 1, nullptr, apart, none,
             &FullScreenSingleItems[1]},
            {3, &mnuControlFullScreenSingle2, "左下(&3)", 2, nullptr, kHidden | apart, none,
             &FullScreenSingleItems[2]},
            {3, &mnuControlFullScreenSingle3, "右下(&4)", 3, nullptr, kHidden | apart, none,
             &FullScreenSingleItems[3]},
            {2, &mnuControlFullScreenNTSingle, "単独 - ツールバーなし(S&ingle)", 0, nullptr,
             kCheckable, scr, &FullScreenItems[2]},
            {3, &mnuControlFullScreenNTSingle0, "左側(&1)", 0, nullptr, apart, none,
             &FullScreenNTSingleItems[0]},
            {3, &mnuControlFullScreenNTSingle1, "右側(&2)", 1, nullptr, apart, none,
             &FullScreenNTSingleItems[1]},
            {3, &mnuControlFullScreenNTSingle2, "左下(&3)", 2, nullptr, kHidden | apart, none,
             &FullScreenNTSingleItems[2]},
            {3, &mnuControlFullScreenNTSingle3, "右下(&4)", 3, nullptr, kHidden | apart, none,
             &FullScreenNTSingleItems[3]},
            {2, &mnuControlFullScreenTile, "タイル状 - ツールバーあり(&Tile)", 0, nullptr,
             kCheckable | off | apart, scr, &FullScreenItems[3]},
            {2, &mnuControlFullScreenNTTile, "タイル状 - ツールバーなし(Ti&le)", 0, nullptr,
             kCheckable | off | apart, scr, &FullScreenItems[4]},
            {1, &mnuControlBar7, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlZoom, "拡大/縮小(&Zoom)", 0, nullptr, 0, none, nullptr},
            {2, &mnuControlZoom050, " 5&0%", 50, zoom, 0, none, nullptr},
            {2, &mnuControlZoom100, "&100%", 100, zoom, 0, none, nullptr},
            {2, &mnuControlZoom150, "1&50%", 150, zoom, 0, none, nullptr},
            {2, &mnuControlZoom200, "&200%", 200, zoom, 0, none, nullptr},
            {1, &mnuControlBar8, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuControlSoundSource, "音声ソース選択(S&oundSource)", 0, nullptr, 0, none,
             nullptr},
            {2, &mnuControlSoundSource4, "ALL(&0)", 4, sound, kChecked, snd, &SoundSourceItems[4]},
            {2, &mnuControlSoundSource0, "左側(&1)", 0, sound, kCheckable | off, snd,
             &SoundSourceItems[0]},
            {2, &mnuControlSoundSource1, "右側(&2)", 1, sound, kCheckable | off, snd,
             &SoundSourceItems[1]},
            {2, &mnuControlSoundSource2, "左下(&3)", 2, sound, kCheckable | hid, snd,
             &SoundSourceItems[2]},
            {2, &mnuControlSoundSource3, "右下(&4)", 3, sound, kCheckable | hid, snd,
             &SoundSourceItems[3]},
            {0, &mnuOption, "オプション(&O)", 0, nullptr, 0, none, nullptr},
            {1, &mnuOptionPlayList, "プレイリスト(&PlayList)....", 0, &F::mnuOptionPlayListClick, 0,
             none, nullptr},
            {1, &mnuOptionFrames, "再生時の遅延フレーム設定(&Frames)...", 0,
             &F::mnuOptionFramesClick, 0, none, nullptr},
            {1, &mnuOptionBar1, nullptr, 0, nullptr, 0, none, nullptr},
            {1, &mnuOptionCompare, "比較表示(&Compare)", 0, nullptr, 0, none, nullptr},
            {2, &mnuOptionCompare1, "ウインドウ1-2(&1)", 0, nullptr, 0, none, nullptr},
            {3, &CompareViewItems[0][0], "通常表示(&Normal)", 0, nullptr, kChecked | apart, v1,
             nullptr},
            {3, &CompareViewItems[0][1], "分割表示(&Split)", 0, nullptr, kCheckable | apart, v1,
             nullptr},
            {3, &CompareViewItems[0][2], "差分表示(&Difference)", 0, nullptr, kCheckable | apart,
             v1, nullptr},
            {3, &CompareViewItems[0][3], "交互表示(F&licker)", 0, nullptr, kCheckable | apart, v1,
             nullptr},
            {3, &mnuOptionCompareBar1, nullptr, 0, nullptr, 0, none, nullptr},
            {3, &CompareGainItems[0][0], "差分の倍率 1倍(&1)", 0, nullptr, kChecked | apart, g1,
             nullptr},
            {3, &CompareGainItems[0][1], "差分の倍率 2倍(&2)", 0, nullptr, kCheckable | apart, g1,
             nullptr},
            {3, &CompareGainItems[0][2], "差分の倍率 4倍(&4)", 0, nullptr, kCheckable | apart, g1,
             nullptr},
            {3, &CompareGainItems[0][3], "差分の倍率 8倍(&8)", 0, nullptr, kCheckable | apart, g1,
             nullptr},
            {2, &mnuOptionCompare2, "ウインドウ3-4(&2)", 0, nullptr, kHidden, none, nullptr},
            {3, &CompareViewItems[1][0], "通常表示(&Normal)", 0, nullptr, kChecked | apart, v2,
             nullptr},
            {3, &CompareViewItems[1][1], "分割表示(&Split)", 0, nullptr, kCheckable | apart, v2,
             nullptr},
            {3, &CompareViewItems[1][2], "差分表示(&Difference)", 0, nullptr, kCheckable | apart,
             v2, nullptr},
            {3, &CompareViewItems[1][3], "交互表示(F&licker)", 0, nullptr, kCheckable | apart, v2,
             nullptr},
            {3, &mnuOptionCompareBar2, nullptr, 0, nullptr, 0, none, nullptr},
            {3, &CompareGainItems[1][0], "差分の倍率 1倍(&1)", 0, nullptr, kChecked | apart, g2,
             nullptr},
            {3, &CompareGainItems[1][1], "差分の倍率 2倍(&2)", 0, nullptr, kCheckable | apart, g2,
             nullptr},
            {3, &CompareGainItems[1][2], "差分の倍率 4倍(&4)", 0, nullptr, kCheckable | apart, g2,
             nullptr},
            {3, &CompareGainItems[1][3], "差分の倍率 8倍(&8)", 0, nullptr, kCheckable | apart, g2,
             nullptr},
            {0, &mnuHelp, "ヘルプ(&H)", 0, nullptr, 0, none, nullptr},
            {1, &mnuHelpAbout, "バージョン情報(&About)...", 0, &F::mnuHelpAboutClick, 0, none,
             nullptr},
        });
    const auto onFullScreen = [this](TMenuItem* item, uint32_t mode, int window) {
        connect(item, &QAction::triggered, this,
                [this, mode, window] { mnuControlFullScreenClick(mode, window); });
    };
    onFullScreen(FullScreenItems[0], kScreenWindowed, kNoWindow);
    for (int w = 0; w < kWindowCount; ++w) {
        onFullScreen(FullScreenSingleItems[w], kScreenSingle, w);
        onFullScreen(FullScreenNTSingleItems[w], kScreenSingleNoToolBar, w);
    }
    onFullScreen(FullScreenItems[3], kScreenTile, kNoWindow);
    onFullScreen(FullScreenItems[4], kScreenTileNoToolBar, kNoWindow);
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 4; ++k) {
            connect(CompareViewItems[p][k], &QAction::triggered, this,
                    [this, p, k] { mnuOptionCompareClick(p + 1, static_cast<CompareView>(k)); });
            connect(CompareGainItems[p][k], &QAction::triggered, this,
                    [this, p, k] { mnuOptionCompareGainClick(p + 1, kCompareGains[k]); });
        }
    }
    // Whether a pair can compare changes with what its windows show.
    connect(mnuOptionCompare->menu(), &QMenu::aboutToShow, this, [this] { CompareViewRedraw(); });
}

void TfrmMain::BuildPopupMenus() {
    using F = TfrmMain;
    constexpr unsigned apart = kBoundApart;
    constexpr Radio none = Radio::None;
    constexpr Radio scr = Radio::FullScreen;
    constexpr Radio vw = Radio::View1;
    constexpr Radio gn = Radio::Gain1;
    dlgPopupMenu = PopupMenu(*this);
    BuildMenu(
        *this, dlgPopupMenu,
        {
            {0, &pmnuPlayPause, Caption(CommandId::PlayOrPause), 0, &F::pmnuPlayPauseClick, 0, none,
             nullptr},
            {0, &pmnuStop, Caption(CommandId::Stop), 0, &F::pmnuStopClick, 0, none, nullptr},
            {0, &pmnuBar1, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnuOpen, "開く(&Open)...", 0, &F::mnuFileOpenClick, 0, none, nullptr},
            {0, &pmnuClose, "閉じる(&Close)", 0, &F::mnuFileCloseClick, 0, none, nullptr},
            {0, &pmnuBar2, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnuRepeat, "リピートモード(&Repeat)", 0, nullptr, 0, none, nullptr},
            {1, &pmnuRepeatNone, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlRepeatNone},
            {1, &pmnuRepeatSingle, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlRepeatSingle},
            {1, &pmnuRepeatAll, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlRepeatAll},
            {1, &pmnuRepeatRandom, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlRepeatRandom},
            {0, &pmnuBar3, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnu4WindowMode, nullptr, 0, nullptr, 0, none, nullptr, &mnuControl4WindowMode},
            {0, &pmnuBar4, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnufpsView, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlfpsView},
            {0, &pmnuBar5, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnuFullScreen, "フルスクリーン(&FullScreen)", 0, nullptr, 0, none, nullptr},
            {1, &pmnuFullScreenOff, "切(&Off)", 0, nullptr, kCheckable | apart, scr, nullptr},
            {1, &pmnuFullScreenSingle, "単独 - ツールバーあり(&Single)", 0, nullptr,
             kCheckable | apart, scr, nullptr},
            {1, &pmnuFullScreenNTSingle, "単独 - ツールバーなし(S&ingle)", 0, nullptr,
             kCheckable | apart, scr, nullptr},
            {1, &pmnuFullScreenTile, "タイル状 - ツールバーあり(&Tile)", 0, nullptr,
             kCheckable | apart, scr, nullptr},
            {1, &pmnuFullScreenNTTile, "タイル状 - ツールバーなし(Ti&le)", 0, nullptr,
             kCheckable | apart, scr, nullptr},
            {0, &pmnuBar6, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnuZoom, "拡大/縮小(&Zoom)", 0, nullptr, 0, none, nullptr},
            {1, &pmnuZoom050, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom050},
            {1, &pmnuZoom100, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom100},
            {1, &pmnuZoom150, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom150},
            {1, &pmnuZoom200, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom200},
            {0, &pmnuBar7, nullptr, 0, nullptr, 0, none, nullptr},
            {0, &pmnuControlSoundSource, "音声ソース選択(S&oundSource)", 0, nullptr, 0, none,
             nullptr},
            {1, &pmnuControlSoundSource4, nullptr, 0, nullptr, 0, none, nullptr,
             &mnuControlSoundSource4},
            {1, &pmnuControlSoundSource0, nullptr, 0, nullptr, 0, none, nullptr,
             &mnuControlSoundSource0},
            {1, &pmnuControlSoundSource1, nullptr, 0, nullptr, 0, none, nullptr,
             &mnuControlSoundSource1},
            {1, &pmnuControlSoundSource2, nullptr, 0, nullptr, 0, none, nullptr,
             &mnuControlSoundSource2},
            {1, &pmnuControlSoundSource3, nullptr, 0, nullptr, 0, none, nullptr,
             &mnuControlSoundSource3},
        });
    // Their tag is the pair of the window that the menu opens on (PopupCompareRedraw).
    BuildMenu(*this, dlgPopupMenu,
              {
                  {0, &pmnuBar8, nullptr, 0, nullptr, 0, none, nullptr},
                  {0, &pmnuCompare, "比較表示(&Compare)", 0, nullptr, 0, none, nullptr},
                  {1, &PopupCompareViewItems[0], "通常表示(&Normal)", 0, nullptr, kChecked | apart,
                   vw, nullptr},
                  {1, &PopupCompareViewItems[1], "分割表示(&Split)", 0, nullptr, kCheckable | apart,
                   vw, nullptr},
                  {1, &PopupCompareViewItems[2], "差分表示(&Difference)", 0, nullptr,
                   kCheckable | apart, vw, nullptr},
                  {1, &PopupCompareViewItems[3], "交互表示(F&licker)", 0, nullptr,
                   kCheckable | apart, vw, nullptr},
                  {1, &pmnuCompareBar1, nullptr, 0, nullptr, 0, none, nullptr},
                  {1, &PopupCompareGainItems[0], "差分の倍率 1倍(&1)", 0, nullptr, kChecked | apart,
                   gn, nullptr},
                  {1, &PopupCompareGainItems[1], "差分の倍率 2倍(&2)", 0, nullptr,
                   kCheckable | apart, gn, nullptr},
                  {1, &PopupCompareGainItems[2], "差分の倍率 4倍(&4)", 0, nullptr,
                   kCheckable | apart, gn, nullptr},
                  {1, &PopupCompareGainItems[3], "差分の倍率 8倍(&8)", 0, nullptr,
                   kCheckable | apart, gn, nullptr},
              });

    // The single modes' tag is the window the menu opens on (OnWMParentNotify).
    connect(pmnuFullScreenOff, &QAction::triggered, this,
            [this] { mnuControlFullScreenClick(kScreenWindowed, kNoWindow); });
    connect(pmnuFullScreenSingle, &QAction::triggered, this,
            [this] { mnuControlFullScreenClick(kScreenSingle, pmnuFullScreenSingle->Tag); });
    connect(pmnuFullScreenNTSingle, &QAction::triggered, this, [this] {
        mnuControlFullScreenClick(kScreenSingleNoToolBar, pmnuFullScreenNTSingle->Tag);
    });
    connect(pmnuFullScreenTile, &QAction::triggered, this,
            [this] { mnuControlFullScreenClick(kScreenTile, kNoWindow); });
    connect(pmnuFullScreenNTTile, &QAction::triggered, this,
            [this] { mnuControlFullScreenClick(kScreenTileNoToolBar, kNoWindow); });
    for (int k = 0; k < 4; ++k) {
        TMenuItem* view = PopupCompareViewItems[k];
        connect(view, &QAction::triggered, this,
                [this, view, k] { mnuOptionCompareClick(view->Tag, static_cast<CompareView>(k)); });
        TMenuItem* gain = PopupCompareGainItems[k];
        connect(gain, &QAction::triggered, this,
                [this, gain, k] { mnuOptionCompareGainClick(gain->Tag, kCompareGains[k]); });
    }

    dlgZoomPopupMenu = PopupMenu(*this);
    BuildMenu(*this, dlgZoomPopupMenu,
              {
                  {0, &pmnuZoom050A, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom050},
                  {0, &pmnuZoom100A, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom100},
                  {0, &pmnuZoom150A, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom150},
                  {0, &pmnuZoom200A, nullptr, 0, nullptr, 0, none, nullptr, &mnuControlZoom200},
              });
    cseZoom->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cseZoom, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { dlgZoomPopupMenu->popup(cseZoom->mapToGlobal(pos)); });
}

namespace {

// The button is its menu item's: a click triggers the item, and it is
// enabled with it.
void Share(QAbstractButton* button, QAction* item) {
    QObject::connect(button, &QAbstractButton::clicked, item, &QAction::trigger);
    QObject::connect(item, &QAction::enabledChanged, button, &QWidget::setEnabled);
    button->setEnabled(item->isEnabled());
}

template <typename Handler>
void OnClick(TfrmMain* form, std::initializer_list<QAbstractButton*> buttons, Handler handler) {
    for (QAbstractButton* button : buttons) {
        QObject::connect(button, &QAbstractButton::clicked, form,
                         [form, button, handler] { (form->*handler)(button); });
    }
}

} // namespace

void TfrmMain::BindHandlers() {
    using F = TfrmMain;
    Share(btnPlay, mnuControlPlay);
    Share(btnPause, mnuControlPause);
    Share(btnStop, mnuControlStop);
    Share(btnBeforeFrame, mnuControlBefore);
    Share(btnRewToTop, mnuControlRew);
    Share(btnFFToFin, mnuControlFF);
    Share(btnNextFrame, mnuControlNext);
    // The next mode's item, which its tag names.
    connect(btnRepeat, &QAbstractButton::clicked, this,
            [this] { RepeatItems[btnRepeat->Tag]->trigger(); });
    OnClick(this, {btn4Window}, &F::btn4WindowClick);
    OnClick(this, {btnfpsView}, &F::btnfpsViewClick);
    OnClick(this, {btnSelAll, btnSel1, btnSel2, btnSel3, btnSel4}, &F::btnSelClick);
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
    connect(tmrTimer, &QTimer::timeout, this, [this] { tmrTimerTimer(tmrTimer); });
}

void TfrmMain::BindSession() {
    session_.attach(*this, *this);
    connect(&session_, &Session::targetChanged, this, &TfrmMain::SessionTargetChanged);
    connect(&session_, &Session::viewChanged, this, &TfrmMain::SessionViewChanged);
    connect(&session_, &Session::repeatChanged, this, &TfrmMain::SessionRepeatChanged);
    connect(&session_, &Session::soundChanged, this, &TfrmMain::SessionSoundChanged);
    connect(&session_, &Session::positionChanged, this, [this](int w) {
        NowFrameLabels[w]->setText(
            QString::fromStdString(FormatGeneral(Players[w]->CurrentPosition())));
    });
}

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
