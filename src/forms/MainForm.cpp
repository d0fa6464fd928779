// Building the main form: every control at its design place with its
// caption, hint, tag and initial state, and every event bound to its handler.

#include "MainUnit.h"
#include "Pictures.h"

#include <QButtonGroup>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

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

TMenuItem* TfrmMain::Item(QMenu* menu, const char* caption, int tag) {
    auto* item = new TMenuItem(QString::fromUtf8(caption), tag, this);
    menu->addAction(item);
    return item;
}

TMenuItem* TfrmMain::SubMenu(QMenu* parentMenu, const char* caption) {
    auto* item = new TMenuItem(QString::fromUtf8(caption), 0, this);
    auto* menu = new QMenu(this);
    menu->setFont(font());
    item->setMenu(menu);
    if (parentMenu != nullptr) {
        parentMenu->addAction(item);
    } else {
        dlgMainMenu->addAction(item);
    }
    return item;
}

TMenuItem* TfrmMain::Separator(QMenu* menu) {
    auto* item = new TMenuItem(QString(), 0, this);
    item->setSeparator(true);
    menu->addAction(item);
    return item;
}

namespace {

QMenu* MenuOf(TMenuItem* item) {
    return item->menu();
}

void Checkable(std::initializer_list<TMenuItem*> items) {
    for (TMenuItem* item : items) {
        item->setCheckable(true);
    }
}

} // namespace

void TfrmMain::BuildMainMenu() {
    mnuFile = SubMenu(nullptr, "ファイル(&F)");
    mnuFileOpen = SubMenu(MenuOf(mnuFile), "開く(&Open)");
    mnuFileOpen0 = Item(MenuOf(mnuFileOpen), "左側(&1)...", 0);
    mnuFileOpen1 = Item(MenuOf(mnuFileOpen), "右側(&2)...", 1);
    mnuFileOpen2 = Item(MenuOf(mnuFileOpen), "左下(&3)...", 2);
    mnuFileOpen3 = Item(MenuOf(mnuFileOpen), "右下(&4)...", 3);
    mnuFileClose = SubMenu(MenuOf(mnuFile), "閉じる(&Close)");
    mnuFileClose0 = Item(MenuOf(mnuFileClose), "左側(&1)", 0);
    mnuFileClose1 = Item(MenuOf(mnuFileClose), "右側(&2)", 1);
    mnuFileClose2 = Item(MenuOf(mnuFileClose), "左下(&3)", 2);
    mnuFileClose3 = Item(MenuOf(mnuFileClose), "右下(&4)", 3);
    mnuFileBar1 = Separator(MenuOf(mnuFile));
    mnuFileExit = Item(MenuOf(mnuFile), "終了(E&xit)", 0);

    mnuControl = SubMenu(nullptr, "コントロール(&C)");
    QMenu* control = MenuOf(mnuControl);
    mnuControlPlay = Item(control, "再生(&Play)", 0);
    mnuControlPause = Item(control, "一時停止(P&ause)", 0);
    mnuControlStop = Item(control, "停止(&Stop)", 0);
    mnuControlBar1 = Separator(control);
    mnuControlBefore = Item(control, "手前のフレームへ(&Before)", 0);
    mnuControlNext = Item(control, "次のフレームへ(&Next)", 0);
    mnuControlBar2 = Separator(control);
    mnuControlRew = Item(control, "巻き戻し(Re&wind)", 0);
    mnuControlFF = Item(control, "早送り(&FF)", 0);
    mnuControlBar3 = Separator(control);
    mnuControlRepeat = SubMenu(control, "リピートモード(&Repeat)");
    mnuControlRepeatNone = Item(MenuOf(mnuControlRepeat), "リピートなし(&None)", 0);
    mnuControlRepeatSingle = Item(MenuOf(mnuControlRepeat), "1曲リピート(&Repeat)", 1);
    mnuControlRepeatAll = Item(MenuOf(mnuControlRepeat), "全曲リピート(&AllRepeat)", 2);
    mnuControlRepeatRandom = Item(MenuOf(mnuControlRepeat), "ランダム再生(Ran&dom)", 3);
    mnuControlBar4 = Separator(control);
    mnuControl4WindowMode = Item(control, "4ウインドウモード(4&WindowMode)", 0);
    mnuControlBar5 = Separator(control);
    mnuControlfpsView = Item(control, "フレームレート表示(Fra&meRate)", 0);
    mnuControlBar6 = Separator(control);
    mnuControlFullScreen = SubMenu(control, "フルスクリーン(&FullScreen)");
    QMenu* full = MenuOf(mnuControlFullScreen);
    mnuControlFullScreenOff = Item(full, "切(&Off)", 10);
    mnuControlFullScreenSingle = SubMenu(full, "単独 - ツールバーあり(&Single)");
    mnuControlFullScreenSingle0 = Item(MenuOf(mnuControlFullScreenSingle), "左側(&1)", 20);
    mnuControlFullScreenSingle1 = Item(MenuOf(mnuControlFullScreenSingle), "右側(&2)", 21);
    mnuControlFullScreenSingle2 = Item(MenuOf(mnuControlFullScreenSingle), "左下(&3)", 22);
    mnuControlFullScreenSingle3 = Item(MenuOf(mnuControlFullScreenSingle), "右下(&4)", 23);
    mnuControlFullScreenNTSingle = SubMenu(full, "単独 - ツールバーなし(S&ingle)");
    mnuControlFullScreenNTSingle0 = Item(MenuOf(mnuControlFullScreenNTSingle), "左側(&1)", 30);
    mnuControlFullScreenNTSingle1 = Item(MenuOf(mnuControlFullScreenNTSingle), "右側(&2)", 31);
    mnuControlFullScreenNTSingle2 = Item(MenuOf(mnuControlFullScreenNTSingle), "左下(&3)", 32);
    mnuControlFullScreenNTSingle3 = Item(MenuOf(mnuControlFullScreenNTSingle), "右下(&4)", 33);
    mnuControlFullScreenTile = Item(full, "タイル状 - ツールバーあり(&Tile)", 40);
    mnuControlFullScreenNTTile = Item(full, "タイル状 - ツールバーなし(Ti&le)", 50);
    mnuControlBar7 = Separator(control);
    mnuControlZoom = SubMenu(control, "拡大/縮小(&Zoom)");
    mnuControlZoom050 = Item(MenuOf(mnuControlZoom), " 5&0%", 50);
    mnuControlZoom100 = Item(MenuOf(mnuControlZoom), "&100%", 100);
    mnuControlZoom150 = Item(MenuOf(mnuControlZoom), "1&50%", 150);
    mnuControlZoom200 = Item(MenuOf(mnuControlZoom), "&200%", 200);
    mnuControlBar8 = Separator(control);
    mnuControlSoundSource = SubMenu(control, "音声ソース選択(S&oundSource)");
    QMenu* sound = MenuOf(mnuControlSoundSource);
    mnuControlSoundSource4 = Item(sound, "ALL(&0)", 4);
    mnuControlSoundSource0 = Item(sound, "左側(&1)", 0);
    mnuControlSoundSource1 = Item(sound, "右側(&2)", 1);
    mnuControlSoundSource2 = Item(sound, "左下(&3)", 2);
    mnuControlSoundSource3 = Item(sound, "右下(&4)", 3);

    mnuOption = SubMenu(nullptr, "オプション(&O)");
    mnuOptionPlayList = Item(MenuOf(mnuOption), "プレイリスト(&PlayList)....", 0);
    mnuOptionFrames = Item(MenuOf(mnuOption), "再生時の遅延フレーム設定(&Frames)...", 0);
    mnuHelp = SubMenu(nullptr, "ヘルプ(&H)");
    mnuHelpAbout = Item(MenuOf(mnuHelp), "バージョン情報(&About)...", 0);

    Checkable({mnuControlRepeatNone, mnuControlRepeatSingle, mnuControlRepeatAll,
               mnuControlRepeatRandom, mnuControl4WindowMode, mnuControlfpsView,
               mnuControlFullScreenOff, mnuControlFullScreenSingle, mnuControlFullScreenNTSingle,
               mnuControlFullScreenTile, mnuControlFullScreenNTTile, mnuControlSoundSource4,
               mnuControlSoundSource0, mnuControlSoundSource1, mnuControlSoundSource2,
               mnuControlSoundSource3});
    mnuControlRepeatNone->setChecked(true);
    mnuControlFullScreenOff->setChecked(true);
    mnuControlSoundSource4->setChecked(true);
    for (TMenuItem* item :
         {mnuFileClose0, mnuFileClose1, mnuFileClose2, mnuFileClose3, mnuControlFullScreenOff,
          mnuControlFullScreenTile, mnuControlFullScreenNTTile, mnuControlSoundSource0,
          mnuControlSoundSource1, mnuControlSoundSource2, mnuControlSoundSource3}) {
        item->setEnabled(false);
    }
    for (TMenuItem* item :
         {mnuFileOpen2, mnuFileOpen3, mnuFileClose2, mnuFileClose3, mnuControlFullScreenSingle2,
          mnuControlFullScreenSingle3, mnuControlFullScreenNTSingle2, mnuControlFullScreenNTSingle3,
          mnuControlSoundSource2, mnuControlSoundSource3}) {
        item->setVisible(false);
    }
}

void TfrmMain::BuildPopupMenus() {
    dlgPopupMenu = new QMenu(this);
    dlgPopupMenu->setFont(font());
    QMenu* popup = dlgPopupMenu;
    pmnuPlayPause = Item(popup, "再生/一時停止(&Play/Pause)", 0);
    pmnuStop = Item(popup, "停止(&Stop)", 0);
    pmnuBar1 = Separator(popup);
    pmnuOpen = Item(popup, "開く(&Open)...", 0);
    pmnuClose = Item(popup, "閉じる(&Close)", 0);
    pmnuBar2 = Separator(popup);
    pmnuRepeat = SubMenu(popup, "リピートモード(&Repeat)");
    pmnuRepeatNone = Item(MenuOf(pmnuRepeat), "リピートなし(&None)", 0);
    pmnuRepeatSingle = Item(MenuOf(pmnuRepeat), "1曲リピート(&Repeat)", 1);
    pmnuRepeatAll = Item(MenuOf(pmnuRepeat), "全曲リピート(&AllRepeat)", 2);
    pmnuRepeatRandom = Item(MenuOf(pmnuRepeat), "ランダム再生(Ran&dom)", 3);
    pmnuBar3 = Separator(popup);
    pmnu4WindowMode = Item(popup, "4ウインドウモード(4&WindowMode)", 0);
    pmnuBar4 = Separator(popup);
    pmnufpsView = Item(popup, "フレームレート表示(Fra&meRate)", 0);
    pmnuBar5 = Separator(popup);
    pmnuFullScreen = SubMenu(popup, "フルスクリーン(&FullScreen)");
    QMenu* full = MenuOf(pmnuFullScreen);
    pmnuFullScreenOff = Item(full, "切(&Off)", 10);
    pmnuFullScreenSingle = Item(full, "単独 - ツールバーあり(&Single)", 20);
    pmnuFullScreenNTSingle = Item(full, "単独 - ツールバーなし(S&ingle)", 30);
    pmnuFullScreenTile = Item(full, "タイル状 - ツールバーあり(&Tile)", 40);
    pmnuFullScreenNTTile = Item(full, "タイル状 - ツールバーなし(Ti&le)", 50);
    pmnuBar6 = Separator(popup);
    pmnuZoom = SubMenu(popup, "拡大/縮小(&Zoom)");
    pmnuZoom050 = Item(MenuOf(pmnuZoom), " 5&0%", 50);
    pmnuZoom100 = Item(MenuOf(pmnuZoom), "&100%", 100);
    pmnuZoom150 = Item(MenuOf(pmnuZoom), "1&50%", 150);
    pmnuZoom200 = Item(MenuOf(pmnuZoom), "&200%", 200);
    pmnuBar7 = Separator(popup);
    pmnuControlSoundSource = SubMenu(popup, "音声ソース選択(S&oundSource)");
    QMenu* sound = MenuOf(pmnuControlSoundSource);
    pmnuControlSoundSource4 = Item(sound, "ALL(&0)", 4);
    pmnuControlSoundSource0 = Item(sound, "左側(&1)", 0);
    pmnuControlSoundSource1 = Item(sound, "右側(&2)", 1);
    pmnuControlSoundSource2 = Item(sound, "左下(&3)", 2);
    pmnuControlSoundSource3 = Item(sound, "右下(&4)", 3);

    Checkable({pmnuRepeatNone, pmnuRepeatSingle, pmnuRepeatAll, pmnuRepeatRandom, pmnu4WindowMode,
               pmnufpsView, pmnuFullScreenOff, pmnuFullScreenSingle, pmnuFullScreenNTSingle,
               pmnuFullScreenTile, pmnuFullScreenNTTile, pmnuControlSoundSource4,
               pmnuControlSoundSource0, pmnuControlSoundSource1, pmnuControlSoundSource2,
               pmnuControlSoundSource3});
    pmnuRepeatNone->setChecked(true);
    pmnuControlSoundSource4->setChecked(true);
    for (TMenuItem* item : {pmnuControlSoundSource0, pmnuControlSoundSource1,
                            pmnuControlSoundSource2, pmnuControlSoundSource3}) {
        item->setEnabled(false);
    }
    pmnuControlSoundSource2->setVisible(false);
    pmnuControlSoundSource3->setVisible(false);

    dlgZoomPopupMenu = new QMenu(this);
    dlgZoomPopupMenu->setFont(font());
    pmnuZoom050A = Item(dlgZoomPopupMenu, " 5&0%", 50);
    pmnuZoom100A = Item(dlgZoomPopupMenu, "&100%", 100);
    pmnuZoom150A = Item(dlgZoomPopupMenu, "1&50%", 150);
    pmnuZoom200A = Item(dlgZoomPopupMenu, "&200%", 200);
    cseZoom->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cseZoom, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { dlgZoomPopupMenu->popup(cseZoom->mapToGlobal(pos)); });
}

namespace {

template <typename Handler>
void OnClick(TfrmMain* form, std::initializer_list<TMenuItem*> items, Handler handler) {
    for (TMenuItem* item : items) {
        QObject::connect(item, &QAction::triggered, form,
                         [form, item, handler] { (form->*handler)(item); });
    }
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
    OnClick(this, {btnPlay}, &F::mnuControlPlayClick);
    OnClick(this, {btnPause}, &F::mnuControlPauseClick);
    OnClick(this, {btnStop}, &F::mnuControlStopClick);
    OnClick(this, {btnBeforeFrame}, &F::mnuControlBeforeClick);
    OnClick(this, {btnRewToTop}, &F::mnuControlRewClick);
    OnClick(this, {btnFFToFin}, &F::mnuControlFFClick);
    OnClick(this, {btnNextFrame}, &F::mnuControlNextClick);
    OnClick(this, {btnRepeat}, &F::mnuControlRepeatClick);
    OnClick(this, {btn4Window}, &F::mnuControl4WindowModeClick);
    OnClick(this, {btnfpsView}, &F::mnuControlfpsViewClick);
    OnClick(this, {btnSelAll, btnSel1, btnSel2, btnSel3, btnSel4}, &F::btnSelClick);
    cseZoom->OnChange = [this](TCSpinEdit* sender) { cseZoomChange(sender); };
    AttachSeekBarChange();

    OnClick(this, {mnuFileOpen0, mnuFileOpen1, mnuFileOpen2, mnuFileOpen3, pmnuOpen},
            &F::mnuFileOpenClick);
    OnClick(this, {mnuFileClose0, mnuFileClose1, mnuFileClose2, mnuFileClose3, pmnuClose},
            &F::mnuFileCloseClick);
    OnClick(this, {mnuFileExit}, &F::mnuFileExitClick);
    OnClick(this, {mnuControlPlay}, &F::mnuControlPlayClick);
    OnClick(this, {mnuControlPause}, &F::mnuControlPauseClick);
    OnClick(this, {mnuControlStop, pmnuStop}, &F::mnuControlStopClick);
    OnClick(this, {mnuControlBefore}, &F::mnuControlBeforeClick);
    OnClick(this, {mnuControlNext}, &F::mnuControlNextClick);
    OnClick(this, {mnuControlRew}, &F::mnuControlRewClick);
    OnClick(this, {mnuControlFF}, &F::mnuControlFFClick);
    OnClick(this,
            {mnuControlRepeatNone, mnuControlRepeatSingle, mnuControlRepeatAll,
             mnuControlRepeatRandom, pmnuRepeatNone, pmnuRepeatSingle, pmnuRepeatAll,
             pmnuRepeatRandom},
            &F::mnuControlRepeatClick);
    OnClick(this, {mnuControl4WindowMode, pmnu4WindowMode}, &F::mnuControl4WindowModeClick);
    OnClick(this, {mnuControlfpsView, pmnufpsView}, &F::mnuControlfpsViewClick);
    OnClick(this,
            {mnuControlFullScreenOff, mnuControlFullScreenSingle0, mnuControlFullScreenSingle1,
             mnuControlFullScreenSingle2, mnuControlFullScreenSingle3,
             mnuControlFullScreenNTSingle0, mnuControlFullScreenNTSingle1,
             mnuControlFullScreenNTSingle2, mnuControlFullScreenNTSingle3, mnuControlFullScreenTile,
             mnuControlFullScreenNTTile, pmnuFullScreenOff, pmnuFullScreenSingle,
             pmnuFullScreenNTSingle, pmnuFullScreenTile, pmnuFullScreenNTTile},
            &F::mnuControlFullScreenClick);
    OnClick(this,
            {mnuControlZoom050, mnuControlZoom100, mnuControlZoom150, mnuControlZoom200,
             pmnuZoom050, pmnuZoom100, pmnuZoom150, pmnuZoom200, pmnuZoom050A, pmnuZoom100A,
             pmnuZoom150A, pmnuZoom200A},
            &F::mnuControlZoomClick);
    OnClick(this,
            {mnuControlSoundSource4, mnuControlSoundSource0, mnuControlSoundSource1,
             mnuControlSoundSource2, mnuControlSoundSource3, pmnuControlSoundSource4,
             pmnuControlSoundSource0, pmnuControlSoundSource1, pmnuControlSoundSource2,
             pmnuControlSoundSource3},
            &F::mnuControlSoundSourceClick);
    OnClick(this, {mnuOptionPlayList}, &F::mnuOptionPlayListClick);
    OnClick(this, {mnuOptionFrames}, &F::mnuOptionFramesClick);
    OnClick(this, {mnuHelpAbout}, &F::mnuHelpAboutClick);
    OnClick(this, {pmnuPlayPause}, &F::pmnuPlayPauseClick);

    for (TMediaPlayer2* player : {MediaPlayer0, MediaPlayer1}) {
        player->OnOpenStateChange = [this](TMediaPlayer2* sender, int oldState, int newState) {
            MediaPlayerOpenStateChange(sender, oldState, newState);
        };
        player->OnPlayStateChange = [this](TMediaPlayer2* sender, int oldState, int newState) {
            MediaPlayerPlayStateChange(sender, oldState, newState);
        };
        RouteParentNotify(player);
    }
    for (TImage* image : {imgImage0, imgImage1}) {
        image->OnMouseUp = [this](TImage* sender, Qt::MouseButton button, int x, int y) {
            imgImageMouseUp(sender, button, x, y);
        };
    }
    connect(tmrTimer, &QTimer::timeout, this, [this] { tmrTimerTimer(tmrTimer); });
}

void TfrmMain::RouteParentNotify(TMediaPlayer2* player) {
    connect(player, &TMediaPlayer2::mouseDown, this,
            [this, player](Qt::MouseButton button, QPoint pos) {
                uint32_t code = WM_LBUTTONDOWN;
                if (button == Qt::RightButton) {
                    code = WM_RBUTTONDOWN;
                } else if (button == Qt::MiddleButton) {
                    code = WM_MBUTTONDOWN;
                } else if (button != Qt::LeftButton) {
                    return;
                }
                const QPoint client = player->mapTo(ClientArea, pos);
                TMessage message;
                message.Msg = WM_PARENTNOTIFY;
                message.WParam = code;
                message.LParam = (static_cast<uint32_t>(client.y() & 0xFFFF) << 16) |
                                 static_cast<uint32_t>(client.x() & 0xFFFF);
                OnWMParentNotify(message);
            });
}

} // namespace velarion
