#pragma once
// The main window: its form, its state and its handlers. The handlers live in
// several source files by concern; this header is the one class.

#include "Commands.h"
#include "FileDialogs.h"
#include "Geometry.h"
#include "ListLoadProgress.h"
#include "MainControls.h"
#include "MetricsGraph.h"
#include "Playlist.h"
#include "PresentationGate.h"
#include "SamplerThread.h"
#include "Session.h"
#include "SnapshotResult.h"
#include "StartGate.h"
#include "TCSpinEdit.h"
#include "TMediaPlayer2.h"
#include "WindowPlayer.h"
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

// Files dropped onto the main window, as path bytes, and the drop point in
// client coordinates.
struct TDropFiles {
    std::vector<std::string> Files;
    QPoint Point;
};

class TfrmMain final : public QWidget,
                       public MainWindowState,
                       public PlaylistHost,
                       public SessionWindows {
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
    MetricsGraph* pnlMetricsGraph;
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
    TMenuItem* mnuOptionBar2;
    TMenuItem* mnuOptionMetrics;
    TMenuItem* mnuOptionMetricsBar1;
    TMenuItem* mnuOptionMetricsBar2;
    TMenuItem* mnuOptionMetricsGraph;
    TMenuItem* mnuOptionMetricsSsim;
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
    TMenuItem* pmnuBar9;
    TMenuItem* pmnuMeasure;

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
    // Off, Single, NTSingle, Tile, NTTile.
    TMenuItem* FullScreenItems[5] = {};
    // Column 4 (all windows) is filled only in the sound-source rows.
    TMenuItem* FileOpenItems[5] = {};
    TMenuItem* FileCloseItems[5] = {};
    TMenuItem* FullScreenSingleItems[5] = {};
    TMenuItem* FullScreenNTSingleItems[5] = {};
    TMenuItem* SoundSourceItems[5] = {};
    // Per pair: Normal, Split, Difference, Flicker; the gains 1, 2, 4, 8.
    TMenuItem* CompareViewItems[2][4] = {};
    TMenuItem* CompareGainItems[2][4] = {};
    // Per pair: measure it (or cancel its measurement), save what it found.
    TMenuItem* MeasureItems[2] = {};
    TMenuItem* MetricsExportItems[2] = {};
    // The context menu's items of each window; it shows those of the window
    // it opens on (the pmnu names above point at them).
    TMenuItem* PopupPlayPauseItems[kWindowCount] = {};
    TMenuItem* PopupStopItems[kWindowCount] = {};
    TMenuItem* PopupOpenItems[kWindowCount] = {};
    TMenuItem* PopupCloseItems[kWindowCount] = {};
    TMenuItem* PopupFullScreenSingleItems[kWindowCount] = {};
    TMenuItem* PopupFullScreenNTSingleItems[kWindowCount] = {};
    TMenuItem* PopupMeasureItems[kWindowCount] = {}; // the window's pair

    // The snapshot folder chosen in this run; empty: DefaultSnapshotFolder().
    QString SnapshotFolder;

    // ---- Scalars that are not plain state.
    // Non-zero while the frame sampler runs: its id.
    uint32_t SampleTimer() const { return sampler_ ? sampler_->Id() : 0; }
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
    // The save dialog of a measurement: the path as bytes, "" when cancelled.
    // Tests put their own here.
    using MetricsChooser = std::function<std::string(QWidget* owner)>;
    MetricsChooser MetricsSaveDialog = ChooseMetricsToSave;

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
    // The player's events reach the media-event handlers and the session,
    // and its mouse presses OnWMParentNotify with its window.
    void BindPlayer(TMediaPlayer2* player);

    // What the windows do; the form shows it and turns input into its intents.
    Session& session() { return session_; }
    const Session& session() const { return session_; }

    // ---- Handlers: transport.
    // The command's row on the target with the socket's fields; "" when done,
    // else why not.
    std::string RunCommand(CommandId id, int target, const ControlArguments& arguments = {});
    void btnSelClick(int target);
    void mnuControlPlayClick(QObject* Sender);
    void mnuControlPauseClick(QObject* Sender);
    void mnuControlStopClick(QObject* Sender);
    void mnuControlBeforeClick(QObject* Sender);
    void mnuControlNextClick(QObject* Sender);
    void mnuControlRewClick(QObject* Sender);
    void mnuControlFFClick(QObject* Sender);
    // The context menu's, on the window it opened on.
    void pmnuPlayPauseClick(int w);
    void pmnuStopClick(int w);

    // ---- Handlers: media events, display tick, sampler, repeat, sound.
    void MediaPlayerOpenStateChange(TMediaPlayer2* Sender, int OldState, int NewState);
    void MediaPlayerPlayStateChange(TMediaPlayer2* Sender, Playback OldState, Playback NewState);
    void tmrTimerTimer(QObject* Sender);
    void tbSeekBarChange(QObject* Sender);
    void mnuControlfpsViewClick(QObject* Sender);
    void StartSampler();
    void StopSampler();
    // kRepeatNone .. kRepeatRandom.
    void mnuControlRepeatClick(int mode);
    // A window, or kAllWindows.
    void mnuControlSoundSourceClick(int source);

    // ---- Handlers: files.
    void mnuFileOpenClick(int w);
    void mnuFileCloseClick(int w);
    void OnWMDropFiles(const TDropFiles& Message);

    // ---- Handlers: window modes, full screen, zoom.
    void mnuControl4WindowModeClick(QObject* Sender);
    // A screen mode; window is the one a single mode shows.
    void mnuControlFullScreenClick(uint32_t mode, int window);
    // The marks and the enabled state of the full-screen items, as the
    // screen mode and the window mode are.
    void FullScreenRedraw();
    void mnuControlZoomClick(int percent);
    void cseZoomChange(QObject* Sender);

    // ---- Handlers: keyboard and mouse.
    void FormKeyUp(QObject* Sender, uint16_t& Key, uint8_t Shift);
    // Whether FormKeyUp acts on the key now; such a key reaches no control.
    bool IsShortcut(uint16_t Key, uint8_t Shift) const;
    // A mouse button went down on window w (its player or still picture),
    // at a point on the screen: the right button opens its context menu.
    void OnWMParentNotify(int w, Qt::MouseButton button, QPoint screenPoint);
    void imgImageMouseUp(TImage* Sender, Qt::MouseButton Button, int X, int Y);

    // ---- Compare views (the session keeps them). The marks and the
    // enabled state of the view items.
    void CompareViewRedraw();
    // The context menu shows the main menu's items of the pair of window w,
    // as they are now.
    void PopupCompareRedraw(int w);
    // An item of pair 1 or 2 chose a view, or a gain (1, 2, 4, 8).
    void mnuOptionCompareClick(int pair, CompareView view);
    void mnuOptionCompareGainClick(int pair, int gain);

    // ---- Measurements of the pairs (the session keeps them) and their graph.
    // Measures the pair, or cancels its measurement under way.
    void mnuOptionMeasureClick(int pair);
    void mnuOptionMetricsExportClick(int pair);
    void mnuOptionMetricsGraphClick(QObject* Sender);
    void mnuOptionMetricsSsimClick(QObject* Sender);
    // The captions and the enabled state of the measurement items.
    void MetricsRedraw();
    // The graph is wanted, has a curve and the screen mode shows the seek bar.
    bool MetricsGraphShown() const;

    // ---- Snapshots (saveSnapshots, of SessionWindows: an empty folder is
    // SnapshotFolder).
    void mnuFileSnapshotClick(QObject* Sender);
    void mnuFileSnapshotFolderClick(QObject* Sender);

    // ---- Handlers: dialogs.
    void mnuOptionPlayListClick(QObject* Sender);
    void mnuOptionFramesClick(QObject* Sender);
    void mnuHelpAboutClick(QObject* Sender);

    // ---- PlaylistHost.
    bool HasPlayer(int w) const override;
    Playback PlayState(int w) const override;
    void SetFileName(int w, const std::string& path) override;
    void Play(int w) override;
    void Pause(int w) override;
    void Stop(int w) override;
    void ShowError(const char* message) override;
    void DetachSeekBarChange() override;
    void AttachSeekBarChange() override;
    bool ListLoadStep(double fraction, int32_t entries) override;
    void ListLoadEnded() override;

    // ---- Playback: transport, media events, frame sampler.
    bool IsOpenWindow(int i) const { return session_.isOpen(i); }
    // One sampler tick, on the sampler's thread: it reads the players only
    // through their lock-free PlayState and CurrentPosition.
    void SampleFrames();

    // ---- SessionWindows.
    WindowPlayer* player(int w) const override;
    void freezePictures() override;
    void thawPictures() override;
    void showFourWindows(bool four) override;
    SnapshotResult saveSnapshots(const QString& folder) override;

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

    // The form follows what the session announces.
    void BindSession();
    void SessionTargetChanged(int target);
    void SessionViewChanged(int pair);
    void SessionRepeatChanged(int mode);
    void SessionSoundChanged(int source);
    void SessionScreenChanged(uint32_t previous);
    void SessionFrameRateChanged(bool on);
    void SessionZoomChanged();
    void SessionSnapshotTaken();
    void SessionMeasureProgress(int pair, qint64 measured, qint64 expected);
    void SessionMeasured(int pair);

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
    // Then, resized for it, the windowed main window moves into that area.
    void MoveIntoScreen();

    Session session_{*this};
    EngineFactory engineFactory_;
    // Shared by the players: while they play, their pictures go up together.
    std::shared_ptr<PresentationGate> presentationGate_ = std::make_shared<PresentationGate>();
    // Shared by the players: starts held for their seeks begin together.
    std::shared_ptr<StartGate> startGate_ = std::make_shared<StartGate>();
    std::vector<std::string> params_;
    ListLoadProgress listLoadProgress_{this};
    QButtonGroup* selGroup_ = nullptr;
    int outerWidth_ = 0; // as the last layout applied it
    bool shownOnce_ = false;
    bool activating_ = false;

    // ---- Playback.
    std::unique_ptr<SamplerThread> sampler_; // while the frame rate is shown
    // Held for the session while it halts windows together.
    std::vector<std::unique_ptr<PresentationGate::Freeze>> pictureFreezes_;
};

} // namespace velarion
