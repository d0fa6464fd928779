#pragma once
// The main window: its form, its state and its handlers. The handlers live in
// several source files by concern; this header is the one class.

#include "CompareView.h"
#include "FileDialogs.h"
#include "Geometry.h"
#include "ListLoadProgress.h"
#include "MainControls.h"
#include "Playlist.h"
#include "PresentationGate.h"
#include "SamplerThread.h"
#include "SnapshotResult.h"
#include "StartGate.h"
#include "TCSpinEdit.h"
#include "TMediaPlayer2.h"
#include "WindowState.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;

namespace velarion {

class MediaEngine;

// Makes the engine of each new player; empty means the libmpv engine with
// the default PlayerSettings (the program hands it those of the environment).
using EngineFactory = std::function<std::unique_ptr<MediaEngine>()>;

// A window message as the main window's handlers read it.
struct TMessage {
    uint32_t Msg = 0;
    uint32_t WParam = 0;
    uint32_t LParam = 0; // a point: x in the low 16 bits, y in the high 16 bits
    int32_t Result = 0;
};
enum : uint32_t {
    WM_PARENTNOTIFY = 0x210,
    WM_LBUTTONDOWN = 0x201,
    WM_RBUTTONDOWN = 0x204,
    WM_MBUTTONDOWN = 0x207,
};

// WM_PARENTNOTIFY for a mouse button going down at a point in client
// coordinates, and the point it carries; each coordinate travels as an
// unsigned 16-bit number.
inline TMessage ParentNotifyMessage(uint32_t buttonDown, QPoint client) {
    TMessage message;
    message.Msg = WM_PARENTNOTIFY;
    message.WParam = buttonDown;
    message.LParam = (static_cast<uint32_t>(client.y() & 0xFFFF) << 16) |
                     static_cast<uint32_t>(client.x() & 0xFFFF);
    return message;
}
inline QPoint MessagePoint(const TMessage& message) {
    return {static_cast<int>(message.LParam & 0xFFFF), static_cast<int>(message.LParam >> 16)};
}

// Files dropped onto the main window, as path bytes, and the drop point in
// client coordinates.
struct TDropFiles {
    std::vector<std::string> Files;
    QPoint Point;
};

class TfrmMain final : public QWidget, public MainWindowState, public PlaylistHost {
    Q_OBJECT
public:
    // params: the command-line arguments after the program's name, as bytes.
    explicit TfrmMain(EngineFactory engineFactory = {}, std::vector<std::string> params = {});
    ~TfrmMain() override;

    // ---- The form. Coordinates are those of ClientArea, the area below the
    // menu bar that holds every control, the status bar included.
    QMenuBar* dlgMainMenu;
    QWidget* ClientArea;

    QWidget* pnlButtons;
    TBitBtn* btnPlay;
    TBitBtn* btnPause;
    TBitBtn* btnStop;
    TBitBtn* btnBeforeFrame;
    TBitBtn* btnRewToTop;
    TBitBtn* btnFFToFin;
    TBitBtn* btnNextFrame;
    TBitBtn* btnRepeat;
    TSpeedButton* btn4Window;
    TSpeedButton* btnfpsView;
    TSpeedButton* btnSelAll;
    TSpeedButton* btnSel1;
    TSpeedButton* btnSel2;
    TSpeedButton* btnSel3;
    TSpeedButton* btnSel4;
    TCSpinEdit* cseZoom;
    QLabel* lblSyncTitle;
    QLabel* lblSync;
    QLabel* lblNowFrame0;
    QLabel* lblNowFrame1;
    QLabel* lblMaxFrame0;
    QLabel* lblMaxFrame1;
    QLabel* lblFrameRate0;
    QLabel* lblFrameRate1;
    QLabel* lblSlashA0;
    QLabel* lblSlashB0;
    QLabel* lblSlashC0;

    QWidget* pnlFrameCount;
    QLabel* lblSlashA1;
    QLabel* lblSlashB1;
    QLabel* lblSlashC1;
    QLabel* lblNowFrame2;
    QLabel* lblMaxFrame2;
    QLabel* lblFrameRate2;
    QLabel* lblSlashA2;
    QLabel* lblSlashB2;
    QLabel* lblSlashC2;
    QLabel* lblNowFrame3;
    QLabel* lblMaxFrame3;
    QLabel* lblFrameRate3;

    TTrackBar* tbSeekBar;
    TMediaPlayer2* MediaPlayer0;
    TMediaPlayer2* MediaPlayer1;
    TImage* imgImage0;
    TImage* imgImage1;
    QStatusBar* sbStatusBar;
    QTimer* tmrTimer;
    TImageList imglstRepeatIcon;

    TMenuItem* mnuFile;
    TMenuItem* mnuFileOpen;
    TMenuItem* mnuFileOpen0;
    TMenuItem* mnuFileOpen1;
    TMenuItem* mnuFileOpen2;
    TMenuItem* mnuFileOpen3;
    TMenuItem* mnuFileClose;
    TMenuItem* mnuFileClose0;
    TMenuItem* mnuFileClose1;
    TMenuItem* mnuFileClose2;
    TMenuItem* mnuFileClose3;
    TMenuItem* mnuFileBar2;
    TMenuItem* mnuFileSnapshot;
    TMenuItem* mnuFileSnapshotFolder;
    TMenuItem* mnuFileBar1;
    TMenuItem* mnuFileExit;
    TMenuItem* mnuControl;
    TMenuItem* mnuControlPlay;
    TMenuItem* mnuControlPause;
    TMenuItem* mnuControlStop;
    TMenuItem* mnuControlBar1;
    TMenuItem* mnuControlBefore;
    TMenuItem* mnuControlNext;
    TMenuItem* mnuControlBar2;
    TMenuItem* mnuControlRew;
    TMenuItem* mnuControlFF;
    TMenuItem* mnuControlBar3;
    TMenuItem* mnuControlRepeat;
    TMenuItem* mnuControlRepeatNone;
    TMenuItem* mnuControlRepeatSingle;
    TMenuItem* mnuControlRepeatAll;
    TMenuItem* mnuControlRepeatRandom;
    TMenuItem* mnuControlBar4;
    TMenuItem* mnuControl4WindowMode;
    TMenuItem* mnuControlBar5;
    TMenuItem* mnuControlfpsView;
    TMenuItem* mnuControlBar6;
    TMenuItem* mnuControlFullScreen;
    TMenuItem* mnuControlFullScreenOff;
    TMenuItem* mnuControlFullScreenSingle;
    TMenuItem* mnuControlFullScreenSingle0;
    TMenuItem* mnuControlFullScreenSingle1;
    TMenuItem* mnuControlFullScreenSingle2;
    TMenuItem* mnuControlFullScreenSingle3;
    TMenuItem* mnuControlFullScreenNTSingle;
    TMenuItem* mnuControlFullScreenNTSingle0;
    TMenuItem* mnuControlFullScreenNTSingle1;
    TMenuItem* mnuControlFullScreenNTSingle2;
    TMenuItem* mnuControlFullScreenNTSingle3;
    TMenuItem* mnuControlFullScreenTile;
    TMenuItem* mnuControlFullScreenNTTile;
    TMenuItem* mnuControlBar7;
    TMenuItem* mnuControlZoom;
    TMenuItem* mnuControlZoom050;
    TMenuItem* mnuControlZoom100;
    TMenuItem* mnuControlZoom150;
    TMenuItem* mnuControlZoom200;
    TMenuItem* mnuControlBar8;
    TMenuItem* mnuControlSoundSource;
    TMenuItem* mnuControlSoundSource4;
    TMenuItem* mnuControlSoundSource0;
    TMenuItem* mnuControlSoundSource1;
    TMenuItem* mnuControlSoundSource2;
    TMenuItem* mnuControlSoundSource3;
    TMenuItem* mnuOption;
    TMenuItem* mnuOptionPlayList;
    TMenuItem* mnuOptionFrames;
    TMenuItem* mnuOptionBar1;
    TMenuItem* mnuOptionCompare;
    TMenuItem* mnuOptionCompare1;
    TMenuItem* mnuOptionCompare2;
    TMenuItem* mnuOptionCompareBar1;
    TMenuItem* mnuOptionCompareBar2;
    TMenuItem* mnuHelp;
    TMenuItem* mnuHelpAbout;

    QMenu* dlgPopupMenu;
    TMenuItem* pmnuPlayPause;
    TMenuItem* pmnuStop;
    TMenuItem* pmnuBar1;
    TMenuItem* pmnuOpen;
    TMenuItem* pmnuClose;
    TMenuItem* pmnuBar2;
    TMenuItem* pmnuRepeat;
    TMenuItem* pmnuRepeatNone;
    TMenuItem* pmnuRepeatSingle;
    TMenuItem* pmnuRepeatAll;
    TMenuItem* pmnuRepeatRandom;
    TMenuItem* pmnuBar3;
    TMenuItem* pmnu4WindowMode;
    TMenuItem* pmnuBar4;
    TMenuItem* pmnufpsView;
    TMenuItem* pmnuBar5;
    TMenuItem* pmnuFullScreen;
    TMenuItem* pmnuFullScreenOff;
    TMenuItem* pmnuFullScreenSingle;
    TMenuItem* pmnuFullScreenNTSingle;
    TMenuItem* pmnuFullScreenTile;
    TMenuItem* pmnuFullScreenNTTile;
    TMenuItem* pmnuBar6;
    TMenuItem* pmnuZoom;
    TMenuItem* pmnuZoom050;
    TMenuItem* pmnuZoom100;
    TMenuItem* pmnuZoom150;
    TMenuItem* pmnuZoom200;
    TMenuItem* pmnuBar7;
    TMenuItem* pmnuControlSoundSource;
    TMenuItem* pmnuControlSoundSource4;
    TMenuItem* pmnuControlSoundSource0;
    TMenuItem* pmnuControlSoundSource1;
    TMenuItem* pmnuControlSoundSource2;
    TMenuItem* pmnuControlSoundSource3;
    TMenuItem* pmnuBar8;
    TMenuItem* pmnuCompare;
    TMenuItem* pmnuCompareBar1;

    QMenu* dlgZoomPopupMenu;
    TMenuItem* pmnuZoom050A;
    TMenuItem* pmnuZoom100A;
    TMenuItem* pmnuZoom150A;
    TMenuItem* pmnuZoom200A;

    // ---- Per-window slots and control arrays, indexed by window.
    TMediaPlayer2* Players[kWindowCount] = {};
    TImage* Images[kWindowCount] = {};
    QLabel* NowFrameLabels[kWindowCount] = {};
    QLabel* MaxFrameLabels[kWindowCount] = {};
    QLabel* FrameRateLabels[kWindowCount] = {};
    TMenuItem* RepeatItems[4] = {};
    TMenuItem* PopupRepeatItems[4] = {};
    // Off, Single, NTSingle, Tile, NTTile.
    TMenuItem* FullScreenItems[5] = {};
    // Column 4 (all windows) is filled only in the sound-source rows.
    TMenuItem* FileOpenItems[5] = {};
    TMenuItem* FileCloseItems[5] = {};
    TMenuItem* FullScreenSingleItems[5] = {};
    TMenuItem* FullScreenNTSingleItems[5] = {};
    TMenuItem* SoundSourceItems[5] = {};
    TMenuItem* PopupSoundSourceItems[5] = {};
    // Per pair: Normal, Split, Difference, Flicker; the gains 1, 2, 4, 8.
    TMenuItem* CompareViewItems[2][4] = {};
    TMenuItem* CompareGainItems[2][4] = {};
    // The context menu's, for the pair of the window it was opened on.
    TMenuItem* PopupCompareViewItems[4] = {};
    TMenuItem* PopupCompareGainItems[4] = {};

    // ---- Compare views, per pair (windows 1-2, 3-4): what the right window
    // shows. Kept while the pair cannot show it, and while windows 3 and 4
    // are gone.
    struct PairView {
        CompareView View = CompareView::Normal;
        int Gain = 1;
        double Split = 0.5;
    };
    PairView PairViews[2];
    // The snapshot folder chosen in this run; empty: DefaultSnapshotFolder().
    QString SnapshotFolder;

    // ---- Scalars that are not plain state.
    uint32_t SampleTimer = 0; // non-zero while the frame sampler runs
    // The open dialog of "開く": the chosen paths as bytes, none when
    // cancelled. Tests put their own chooser here.
    using OpenChooser =
        std::function<std::vector<std::string>(QWidget* owner, const std::string& openFilter)>;
    OpenChooser OpenDialog = ChooseFilesToOpen;
    // The modal dialogs while they are up (see ActiveDialog), else null.
    QWidget* frmListEdit = nullptr;
    QWidget* frmFrames = nullptr;
    QWidget* frmAbout = nullptr;
    // The folder dialog of the snapshots; "" when cancelled. Tests put their own here.
    using FolderChooser = std::function<QString(QWidget* owner, const QString& current)>;
    FolderChooser SnapshotFolderDialog = ChooseSnapshotFolder;

    // ---- Lifecycle.
    void FormCreate(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormClose(QObject* Sender);
    void mnuFileExitClick(QObject* Sender);
    int ExtVariation();

    // ---- Layout.
    void WindowRedraw() override;
    void ButtonRedraw(int target);
    void tbSeekMaxInit();
    int GetWndPos(QPoint clientPoint) const;
    // The outer rectangle (frame included) in screen coordinates.
    ScreenRect GetWindowRect() const;
    // Moves the outer rectangle's top-left corner without resizing.
    void MoveWindowTo(int left, int top);

    // ---- Playlists.
    int LoadFileToList(int w, const std::string& path);
    void LoadListToList(int w, const std::string& path);
    void DelFromList(int w, int k);
    void DelAllList(int w);

    // A player with its engine from the factory, not yet set up or placed.
    TMediaPlayer2* NewPlayer(QWidget* parent);
    // The player's events reach the media-event handlers, and its mouse
    // presses OnWMParentNotify in client coordinates.
    void BindPlayer(TMediaPlayer2* player);

    // ---- Handlers: transport.
    void btnSelClick(QObject* Sender);
    void mnuControlPlayClick(QObject* Sender);
    void mnuControlPauseClick(QObject* Sender);
    void mnuControlStopClick(QObject* Sender);
    void mnuControlBeforeClick(QObject* Sender);
    void mnuControlNextClick(QObject* Sender);
    void mnuControlRewClick(QObject* Sender);
    void mnuControlFFClick(QObject* Sender);
    void pmnuPlayPauseClick(QObject* Sender);

    // ---- Handlers: media events, display tick, sampler, repeat, sound.
    void MediaPlayerOpenStateChange(TMediaPlayer2* Sender, int OldState, int NewState);
    void MediaPlayerPlayStateChange(TMediaPlayer2* Sender, int OldState, int NewState);
    void tmrTimerTimer(QObject* Sender);
    void tbSeekBarChange(QObject* Sender);
    void mnuControlfpsViewClick(QObject* Sender);
    void StartSampler();
    void StopSampler();
    void mnuControlRepeatClick(QObject* Sender);
    void mnuControlSoundSourceClick(QObject* Sender);

    // ---- Handlers: files.
    void mnuFileOpenClick(QObject* Sender);
    void mnuFileCloseClick(QObject* Sender);
    void OnWMDropFiles(const TDropFiles& Message);

    // ---- Handlers: window modes, full screen, zoom.
    void mnuControl4WindowModeClick(QObject* Sender);
    void mnuControlFullScreenClick(QObject* Sender);
    void mnuControlZoomClick(QObject* Sender);
    void cseZoomChange(QObject* Sender);

    // ---- Handlers: keyboard and mouse.
    void FormKeyUp(QObject* Sender, uint16_t& Key, uint8_t Shift);
    // Whether FormKeyUp acts on the key now; such a key reaches no control.
    bool IsShortcut(uint16_t Key, uint8_t Shift) const;
    void OnWMParentNotify(TMessage& Message);
    void imgImageMouseUp(TImage* Sender, Qt::MouseButton Button, int X, int Y);

    // ---- Compare views. pair is 1 or 2; gain 1, 2, 4 or 8 (0 keeps the
    // pair's); split the line's place as a fraction of the window's width
    // (negative keeps it). Returns "" when done, else why not.
    QString SetCompareView(int pair, CompareView view, int gain, double split);
    // Both windows of the pair show a picture, at one size.
    bool PairCanCompare(int pair) const;
    // The marks and the enabled state of the view items, from PairViews.
    void CompareViewRedraw();
    // The context menu's items, for the pair of window w.
    void PopupCompareRedraw(int w);
    void mnuOptionCompareClick(QObject* Sender);
    // The keys: the pair's next view, its next gain.
    void CycleCompareView(int pair);
    void CycleCompareGain(int pair);

    // ---- Snapshots: the picture of every open window at its source's size,
    // and one of all windows as shown. An empty folder is SnapshotFolder.
    SnapshotResult SaveSnapshots(const QString& folder);
    void mnuFileSnapshotClick(QObject* Sender);
    void mnuFileSnapshotFolderClick(QObject* Sender);

    // ---- Handlers: dialogs.
    void mnuOptionPlayListClick(QObject* Sender);
    void mnuOptionFramesClick(QObject* Sender);
    void mnuHelpAboutClick(QObject* Sender);

    // ---- PlaylistHost.
    bool HasPlayer(int w) const override;
    int32_t PlayState(int w) const override;
    void SetFileName(int w, const std::string& path) override;
    void Play(int w) override;
    void Pause(int w) override;
    void Stop(int w) override;
    void ShowError(const char* message) override;
    void DetachSeekBarChange() override;
    void AttachSeekBarChange() override;
    bool ListLoadStep(double fraction, int32_t entries) override;
    void ListLoadEnded() override;

    int ParamCount() const { return static_cast<int>(params_.size()); }
    // n is 1-based, as on a command line.
    const std::string& ParamStr(int n) const { return params_[static_cast<size_t>(n - 1)]; }

    // ---- Playback: transport, media events, frame sampler.
    bool IsOpenWindow(int i) const; // Opened, and its player exists
    bool IsTargetWindow(int i) const;
    // One sampler tick, on the sampler's thread: it reads the players only
    // through their lock-free PlayState and CurrentPosition.
    void SampleFrames();

    // Every player takes its latest picture while none goes up: the next
    // paint of the window, or a grab of it, shows one set.
    void TakePlayerPictures();
    // The players' gate, on which their frames go up together.
    const std::shared_ptr<PresentationGate>& presentationGate() const { return presentationGate_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Form building (MainForm.cpp).
    void BuildForm();
    void BuildToolBar();
    void BuildFrameLabels();
    void BuildVideoArea();
    void BuildMainMenu();
    void BuildPopupMenus();
    void BindHandlers();
    void SetUpPlayer(TMediaPlayer2* player, int tag);
    QLabel* FrameLabel(QWidget* parent, int x, int y, const QString& hint);
    QLabel* SlashLabel(QWidget* parent, int x, int y);

    // The right window of the pair shows the pair's view.
    void ApplyCompareView(int pair);
    // The pair's view and gain, in words.
    QString Chosen(int pair) const;

    // Window system (MainLayout.cpp).
    int CaptionHeight() const;
    int MenuHeight() const;
    void SetOuterSize(int outerWidth, int outerHeight);
    void FillScreen();
    void ArrangeClientArea(QSize windowSize);
    LayoutInput WindowedLayoutInput() const;
    // A medium just opened: a windowed main window too large for the screen's
    // area takes the largest zoom step that fits, and the field shows it.
    void FitZoomToScreen();

    EngineFactory engineFactory_;
    // Shared by the players: while they play, their pictures go up together.
    std::shared_ptr<PresentationGate> presentationGate_ = std::make_shared<PresentationGate>();
    // Shared by the players: starts held for their seeks begin together.
    std::shared_ptr<StartGate> startGate_ = std::make_shared<StartGate>();
    std::vector<std::string> params_;
    PlaylistOps playlistOps_;
    ListLoadProgress listLoadProgress_{this};
    QButtonGroup* selGroup_ = nullptr;
    int outerWidth_ = 0; // as the last layout applied it
    bool shownOnce_ = false;
    bool activating_ = false;

    // ---- Playback.
    std::unique_ptr<SamplerThread> sampler_; // while SampleTimer is non-zero
};

} // namespace velarion
