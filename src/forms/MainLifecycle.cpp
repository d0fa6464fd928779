// The main window's life: construction in its fixed order, creation,
// the first activation loading the command line, and closing.

#include "DropPaths.h"
#include "ExtensionList.h"
#include "Extensions.h"
#include "MainUnit.h"
#include "MediaEngine.h"
#include "ModuleEngine.h"
#include "Pictures.h"
#include "StateDump.h"
#include "VirtualKey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <utility>

namespace velarion {

TfrmMain::TfrmMain(EngineFactory engineFactory, std::vector<std::string> params)
    : QWidget(nullptr), imglstRepeatIcon(RepeatIcons()), engineFactory_(std::move(engineFactory)),
      params_(std::move(params)) {
    BuildForm();
    BindHandlers();
    BindSession();

    OpenFilter.clear();

    NowFrameLabels[0] = lblNowFrame0;
    NowFrameLabels[1] = lblNowFrame1;
    NowFrameLabels[2] = lblNowFrame2;
    NowFrameLabels[3] = lblNowFrame3;
    MaxFrameLabels[0] = lblMaxFrame0;
    MaxFrameLabels[1] = lblMaxFrame1;
    MaxFrameLabels[2] = lblMaxFrame2;
    MaxFrameLabels[3] = lblMaxFrame3;
    FrameRateLabels[0] = lblFrameRate0;
    FrameRateLabels[1] = lblFrameRate1;
    FrameRateLabels[2] = lblFrameRate2;
    FrameRateLabels[3] = lblFrameRate3;

    Players[0] = MediaPlayer0;
    Players[1] = MediaPlayer1;
    Players[2] = nullptr;
    Players[3] = nullptr;

    Images[0] = imgImage0;
    Images[1] = imgImage1;
    imgImage1->SetPicture(imgImage0->Picture().copy());

    ExtVariation();

    Target = kAllWindows;
    FirstOpened = kNoWindow;
    FullWindow = kNoWindow;
    RepeatMode = kRepeatNone;
    ScreenMode = kScreenWindowed;
    ActiveDialog = kNoDialog;
    Activated = 0;

    btnRepeat->SetGlyph(imglstRepeatIcon.GetBitmap(RepeatMode));

    for (int i = 0; i < kWindowCount; ++i) {
        Opened[i] = 0;
        AudioOnly[i] = 0;
        Muted[i] = 0;
        ZoomPercent[i] = 100;
        DelayFrames[i] = 0;
        ListPos[i] = 0;
        Playlists[i].clear();
    }
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    tmrTimer->start();
    // Key preview: FormKeyUp sees every key released in this window first.
    qApp->installEventFilter(this);

    FormCreate(this);
}

TfrmMain::~TfrmMain() {
    qApp->removeEventFilter(this);
    // QWidget's destructor, after this one, moves the focus away: the zoom
    // field then corrects its text and would call a handler of a form that is
    // gone.
    cseZoom->OnChange = nullptr;
    // Destroyed without being closed (tests): nothing may outlive the form.
    StopSampler();
    for (int i = 2; i < kWindowCount; ++i) {
        delete Players[i];
        Players[i] = nullptr;
    }
}

TMediaPlayer2* TfrmMain::NewPlayer(QWidget* parent) {
    auto* player = new TMediaPlayer2(
        engineFactory_ ? engineFactory_() : std::make_unique<ModuleEngine>(PlayerSettings{}),
        parent);
    player->engine().setPresentationGate(presentationGate_);
    player->engine().setStartGate(startGate_);
    return player;
}

int TfrmMain::ExtVariation() {
    Extensions = ExtensionList();
    ExtensionCount = static_cast<uint32_t>(Extensions.size());
    OpenFilter = BuildOpenFilter(Extensions);
    return 1;
}

void TfrmMain::FormCreate(QObject*) {
    setAcceptDrops(true);
    ButtonRedraw(kAllWindows);
    CompareViewRedraw();
    WindowRedraw();
}

void TfrmMain::FormActivate(QObject*) {
    // A message box shown while the command line loads hands the activation
    // back when it closes; that must not load the command line again.
    if (Activated == 1 || activating_) {
        return;
    }
    activating_ = true;
    session_.fill(params_);
    Activated = 1;
    activating_ = false;
    WindowRedraw();
}

void TfrmMain::FormClose(QObject*) {
    WriteStateDumpIfAsked(*this);
    for (int i = 0; i < kWindowCount; ++i) {
        if (Opened[i] == 1 && Players[i] != nullptr) {
            OpenStateChangeDetached detached(*Players[i]);
            Players[i]->setFileName("");
        }
    }
    StopSampler();
    for (auto& playlist : Playlists) {
        std::vector<std::string>().swap(playlist);
    }
    for (int i = 2; i < kWindowCount; ++i) {
        if (Players[i] != nullptr) {
            delete Players[i];
            Players[i] = nullptr;
            delete Images[i];
            Images[i] = nullptr;
        }
    }
}

void TfrmMain::mnuFileExitClick(QObject*) {
    close();
}

void TfrmMain::TakePlayerPictures() {
    PresentationGate::Freeze freeze(*presentationGate_);
    for (TMediaPlayer2* player : Players)
        if (player != nullptr)
            player->takeLatestPicture();
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate(this);
    }
    // Some compositors never activate a window that appeared on its own
    // (weston's headless one): the command line loads once it is shown all
    // the same.
    if (event->type() == QEvent::Show && Activated == 0) {
        QTimer::singleShot(0, this, [this] { FormActivate(this); });
    }
    if (event->type() == QEvent::UpdateRequest) {
        // One paint of the window shows one set of the players' pictures; a
        // picture that goes up during the paint waits for the next one.
        TakePlayerPictures();
        return QWidget::event(event);
    }
    return QWidget::event(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    // The first receiver only: the focused control of this window, or the
    // window itself; a key that propagates upwards is seen once.
    QWidget* first = focus != nullptr && focus->window() == this ? focus : this;
    if (qobject_cast<QWidget*>(watched) != first)
        return QWidget::eventFilter(watched, event);
    const uint16_t code = VirtualKeyOf(key->key(), key->modifiers());
    const uint8_t shift = ShiftStateOf(key->modifiers());
    if (IsShortcut(code, shift)) {
        // A shortcut acts once: the focused control gets neither its press
        // nor its release (Space would also click a focused button).
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
            uint16_t released = code;
            FormKeyUp(this, released, shift);
        }
        return true;
    }
    // Buttons move the focus on arrow keys, Ctrl held or not; with Ctrl they
    // belong to the shortcuts' side of the keyboard.
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
                       key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
    if (arrow && (key->modifiers() & Qt::ControlModifier) &&
        qobject_cast<QAbstractButton*>(first) != nullptr)
        return true;
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    if (!shownOnce_) {
        shownOnce_ = true;
        if (const QScreen* display = screen()) {
            const QRect area = display->availableGeometry();
            const ScreenRect outer = GetWindowRect();
            MoveWindowTo(area.x() + (area.width() - (outer.Right - outer.Left)) / 2,
                         area.y() + (area.height() - (outer.Bottom - outer.Top)) / 2);
        }
        // Without a window manager nothing else activates the window.
        QTimer::singleShot(0, this, [this] { activateWindow(); });
    }
    QWidget::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormClose(this);
    event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && !LocalPathsFromUrls(event->mimeData()->urls()).empty()) {
        event->acceptProposedAction();
    }
}

void TfrmMain::dropEvent(QDropEvent* event) {
    TDropFiles message;
    message.Files = LocalPathsFromUrls(event->mimeData()->urls());
    message.Point = ClientArea->mapFrom(this, event->position().toPoint());
    event->acceptProposedAction();
    // Handled once the drag is over: the messages it may show are modal and
    // would hold the drag source until they are answered.
    QTimer::singleShot(0, this, [this, message = std::move(message)] { OnWMDropFiles(message); });
}

} // namespace velarion
