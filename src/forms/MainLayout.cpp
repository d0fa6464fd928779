// The layout pass and the enabling of the transport commands: the core's
// arithmetic applied to the real widgets and the window system's sizes.

#include "ButtonRules.h"
#include "Geometry.h"
#include "MainUnit.h"

#include <QLabel>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <utility>

namespace velarion {

namespace {

// Both rectangles count right() and bottom() the same inclusive way, so each difference is a plain
// border width: a frame top of 0 and an inner top of 30 give a top margin of 30.
QMargins FrameMargins(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

int TfrmMain::CaptionHeight() const {
    return FrameMargins(this).top();
}

int TfrmMain::MenuHeight() const {
    return dlgMainMenu->sizeHint().height();
}

// Places the menu across the top, ClientArea in what is left and the status bar at the bottom of
// it. With a window 480 high, a menu of 20 and a bar of 22, ClientArea starts at 20 with height
// 460 and the bar's y is 438, counted from the top of ClientArea and not of the window.
void TfrmMain::ArrangeClientArea(QSize windowSize) {
    // isHidden() asks for an explicit hide, not for visibility: before the window is first shown
    // the menu still gets its height here.
    const int menuTop = dlgMainMenu->isHidden() ? 0 : MenuHeight();
    dlgMainMenu->setGeometry(0, 0, windowSize.width(), menuTop);
    ClientArea->setGeometry(0, menuTop, windowSize.width(),
                            std::max(0, windowSize.height() - menuTop));
    const int bar = sbStatusBar->height();
    sbStatusBar->setGeometry(0, ClientArea->height() - bar, ClientArea->width(), bar);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    // The window system may settle on another size than the one asked for.
    ArrangeClientArea(event->size());
    QWidget::resizeEvent(event);
}

// Takes the size with the frame, while setFixedSize() wants it without, so the borders come off
// first. The floor of 1 keeps a small or negative request from giving an empty window.
void TfrmMain::SetOuterSize(int outerWidth, int outerHeight) {
    const QMargins frame = FrameMargins(this);
    const QSize size(std::max(1, outerWidth - frame.left() - frame.right()),
                     std::max(1, outerHeight - frame.top() - frame.bottom()));
    setFixedSize(size);
    outerWidth_ = outerWidth;
    // Done here as well as in resizeEvent(), because Qt sends no resize event for an unchanged
    // size and delays it for a hidden window.
    ArrangeClientArea(size);
}

void TfrmMain::FillScreen() {
    const QScreen* display = screen();
    // The whole screen, not availableGeometry(): full screen also covers panels and task bars.
    // With no screen at all, 640 by 480 stands in.
    const QRect area = display != nullptr ? display->geometry() : QRect(0, 0, 640, 480);
    const QMargins frame = FrameMargins(this);
    const QSize size(std::max(1, area.width() - frame.left() - frame.right()),
                     std::max(1, area.height() - frame.top() - frame.bottom()));
    setFixedSize(size);
    move(area.topLeft());
    show();
    // WindowRedraw() takes the seek bar's width from outerWidth_, so it has to be set in this mode
    // too.
    outerWidth_ = area.width();
    ArrangeClientArea(size);
}

// Right and Bottom lie one past the last pixel, so Right - Left is the width. With left 100 and
// width 640 Right is 740, where QRect::right() would give 739.
ScreenRect TfrmMain::GetWindowRect() const {
    const QRect outer = frameGeometry();
    return {outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
}

void TfrmMain::MoveWindowTo(int left, int top) {
    move(left, top);
}

// Gathers the inputs for the windowed mode; a missing player leaves its picture size at the
// default. WindowRedraw() starts from the same values and overrides them for full screen, so a new
// input belongs here to reach FitZoomToScreen() as well.
LayoutInput TfrmMain::WindowedLayoutInput() const {
    LayoutInput in;
    for (int i = 0; i < kWindowCount; ++i) {
        in.present[i] = Players[i] != nullptr;
        if (in.present[i]) {
            in.pictureWidth[i] = Players[i]->PictureWidth();
            in.pictureHeight[i] = Players[i]->PictureHeight();
        }
    }
    in.statusBarHeight = sbStatusBar->height();
    in.graphHeight = MetricsGraphShown() ? kMetricsGraphHeight : 0;
    in.captionHeight = CaptionHeight();
    in.menuHeight = MenuHeight();
    return in;
}

void TfrmMain::FitZoomToScreen() {
    const QScreen* display = screen();
    if (ScreenMode != kScreenWindowed || display == nullptr) {
        return;
    }
    const LayoutInput in = WindowedLayoutInput();
    const QRect area = display->availableGeometry();
    const int32_t zoom = FittingZoom(*this, in, area.width(), area.height());
    bool lowered = false;
    for (int i = 0; i < kWindowCount; ++i) {
        // One present window above the fitting zoom is enough: with a fit of 75 and zooms of 50
        // and 100 the flag is true. Windows without a player don't count.
        lowered = lowered || (in.present[i] && ZoomPercent[i] > zoom);
    }
    // Shown, not chosen: the target's zoom is not set to it.
    session_.lowerZoom(zoom, lowered);
}

void TfrmMain::MoveIntoScreen() {
    const QScreen* display = screen();
    if (ScreenMode != kScreenWindowed || display == nullptr) {
        return;
    }
    const QRect area = display->availableGeometry();
    const ScreenRect outer = GetWindowRect();
    // The screen area is turned into the same exclusive edges as GetWindowRect(); QRect's own
    // right() and bottom() would make it a pixel too small each way.
    const ScreenPoint at = PlaceInside(
        outer, {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    if (at.x != outer.Left || at.y != outer.Top) {
        MoveWindowTo(at.x, at.y);
    }
}

// The order matters: the window takes its size first, then the players and pictures are placed,
// and the seek bar comes last because its width follows from outerWidth_, which SetOuterSize() and
// FillScreen() update.
void TfrmMain::WindowRedraw() {
    LayoutInput in = WindowedLayoutInput();
    if (ScreenMode != kScreenWindowed) {
        in.captionHeight = 0;
        in.menuHeight = 0;
        // Must run before ClientArea is measured, since it is what gives ClientArea its
        // full-screen size.
        FillScreen();
        in.clientWidth = ClientArea->width();
        in.clientHeight = ClientArea->height();
    }
    const LayoutOutput out = ComputeLayout(*this, in);
    if (out.sizeWindow) {
        SetOuterSize(out.outerWidth, out.outerHeight);
    }

    for (int i = 0; i < kWindowCount; ++i) {
        if (Players[i] == nullptr) {
            continue;
        }
        const Rect& r = WndRect[i];
        QWidget* shown = Players[i];
        QWidget* hidden = Images[i];
        // An audio-only window shows its still picture in place of the player. The one not shown
        // is shrunk to nothing instead of being hidden, so its visible flag stays as it was.
        if (AudioOnly[i] != 0) {
            std::swap(shown, hidden);
        }
        if (shown != nullptr) {
            // A new geometry repaints by itself; the same one has nothing new to show.
            shown->setGeometry(r.Left, r.Top, r.Width, r.Height);
        }
        if (hidden != nullptr) {
            hidden->setGeometry(0, 0, 0, 0);
        }
    }

    tbSeekBar->resize(outerWidth_ - kSeekBarInset, tbSeekBar->height());
    // Under the seek bar, as wide, in the room the layout left above the windows.
    pnlMetricsGraph->setGeometry(0, kVideoTop, tbSeekBar->width(), kMetricsGraphHeight - kGap);
    pnlMetricsGraph->setVisible(MetricsGraphShown());

    // Indexed by ActiveDialog, so the order must match the kDialog constants; the range check
    // keeps other values out of the array. An open dialog gets the activation and the focus back
    // after the layout.
    QWidget* dialogs[] = {nullptr, frmListEdit, frmFrames, frmAbout};
    if (ActiveDialog >= kDialogListEdit && ActiveDialog <= kDialogAbout) {
        if (QWidget* dialog = dialogs[ActiveDialog]) {
            dialog->activateWindow();
            dialog->setFocus();
        }
    }
}

void TfrmMain::ButtonRedraw(int target) {
    const TransportEnable enable = session_.transport(target);
    for (int i = 0; i < kWindowCount; ++i) {
        // Only the windows the rule names go back to 0; the labels of the others keep their text.
        if (enable.zeroLabels[i]) {
            NowFrameLabels[i]->setText(QStringLiteral("0"));
            FrameRateLabels[i]->setText(QStringLiteral("0"));
        }
    }
    // The tool buttons follow their menu items.
    mnuControlPlay->setEnabled(enable.play);
    mnuControlPause->setEnabled(enable.pause);
    mnuControlStop->setEnabled(enable.stop);
    for (TMenuItem* item : {mnuControlBefore, mnuControlNext, mnuControlRew, mnuControlFF}) {
        item->setEnabled(enable.frame);
    }
}

void TfrmMain::tbSeekMaxInit() {
    bool present[kWindowCount];
    double length[kWindowCount];
    for (int i = 0; i < kWindowCount; ++i) {
        present[i] = Players[i] != nullptr;
        // A window without a player enters the rule with length 0, so the array holds no unset
        // value.
        length[i] = present[i] ? Players[i]->MediaLength() : 0.0;
    }
    const SeekRange range = SeekMaxRule(present, Opened, length);
    for (int i = 0; i < kWindowCount; ++i) {
        if (range.setLabel[i]) {
            MaxFrameLabels[i]->setText(QString::fromStdString(range.maxLabel[i]));
        }
    }
    tbSeekBar->setMaximum(range.max);
    // The graph gets the same maximum as the seek bar, so that both span the same range.
    pnlMetricsGraph->setRange(range.max);
}

int TfrmMain::GetWndPos(QPoint clientPoint) const {
    bool present[kWindowCount];
    for (int i = 0; i < kWindowCount; ++i) {
        present[i] = Players[i] != nullptr;
    }
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // function of the namespace.
    return velarion::GetWndPos(WndRect, present, clientPoint.x(), clientPoint.y());
}

} // namespace velarion
