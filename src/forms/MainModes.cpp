// Two- and four-window modes, full screen and zoom.

#include "MainUnit.h"

#include <QMenuBar>
#include <QStatusBar>

#include <utility>

namespace velarion {

namespace {

constexpr int kSelHeightTwo = 34;
constexpr int kSelHeightFour = 17;

// Captions of the items of windows 0 and 1: the open items carry "...".
void RenameUpperWindows(TfrmMain& f, bool four) {
    const QString names[2] = {four ? QStringLiteral("左上(&1)") : QStringLiteral("左側(&1)"),
                              four ? QStringLiteral("右上(&2)") : QStringLiteral("右側(&2)")};
    for (int i = 0; i < 2; ++i) {
        f.FileOpenItems[i]->setText(names[i] + QStringLiteral("..."));
        for (TMenuItem* item : {f.FileCloseItems[i], f.FullScreenSingleItems[i],
                                f.FullScreenNTSingleItems[i], f.SoundSourceItems[i]}) {
            item->setText(names[i]);
        }
    }
}

void ShowLowerWindowItems(TfrmMain& f, bool four) {
    for (int i = 2; i < kWindowCount; ++i) {
        for (TMenuItem* item : {f.FileOpenItems[i], f.FileCloseItems[i], f.FullScreenSingleItems[i],
                                f.FullScreenNTSingleItems[i], f.SoundSourceItems[i]}) {
            item->setVisible(four);
        }
    }
}

void SetSelHeight(TSpeedButton* button, int height) {
    button->resize(button->width(), height);
}

} // namespace

// The menu items change the mode; their checks follow what it became.
namespace {

ControlArguments ModeArguments(bool four) {
    ControlArguments arguments;
    arguments.Set("windows", four ? 4 : 2);
    return arguments;
}

} // namespace

void TfrmMain::mnuControl4WindowModeClick(QObject*) {
    RunCommand(CommandId::Mode, kAllWindows, ModeArguments(session_.windowCount() != 4));
}

void TfrmMain::showFourWindows(bool four) {
    // No player may be created or freed under the sampler.
    const bool samplerRan = SampleTimer() != 0;
    StopSampler();

    if (four) {
        for (int i = 2; i < kWindowCount; ++i) {
            if (Players[i] == nullptr) {
                Players[i] = NewPlayer(ClientArea);
            }
            TMediaPlayer2* player = Players[i];
            SetUpPlayer(player, i);
            player->setVisible(true);
            BindPlayer(player);

            // Like the still pictures of windows 0 and 1, so that every
            // window answers the mouse the same way.
            auto* image = new TImage(ClientArea);
            image->setVisible(true);
            image->SetPicture(Images[0]->Picture().copy());
            image->setCursor(Qt::PointingHandCursor);
            image->Stretch = true;
            image->Tag = i;
            image->OnMouseUp = [this](TImage* sender, Qt::MouseButton button, int x, int y) {
                imgImageMouseUp(sender, button, x, y);
            };
            Images[i] = image;

            // Back to the entry the window held; Opened keeps its value.
            if (ListPos[i] > 0 && ListCount(i) > 0) {
                OpenStateChangeDetached detached(*player);
                player->setFileName(Playlists[i][static_cast<size_t>(ListPos[i] - 1)]);
            }
            // The sound-source choice holds for the window that returns.
            player->setMute(Muted[i] != 0);
        }
        SetSelHeight(btnSel1, kSelHeightFour);
        SetSelHeight(btnSel2, kSelHeightFour);
    } else {
        for (int i = 2; i < kWindowCount; ++i) {
            if (TMediaPlayer2* player = Players[i]) {
                if (Opened[i] == 1) {
                    OpenStateChangeDetached detached(*player);
                    player->setFileName("");
                }
                Players[i] = nullptr;
                delete player;
            }
            if (TImage* image = Images[i]) {
                Images[i] = nullptr;
                delete image;
            }
        }
        SetSelHeight(btnSel1, kSelHeightTwo);
        SetSelHeight(btnSel2, kSelHeightTwo);
        // Their measurement's curve goes with them.
        pnlMetricsGraph->setFrames(2, {});
    }
    RenameUpperWindows(*this, four);
    CompareViewRedraw();

    btnSel3->setVisible(four);
    btnSel4->setVisible(four);
    pnlFrameCount->setVisible(four);
    // The button shows the item's mark.
    mnuControl4WindowMode->setChecked(four);
    // Also in single full screen, whose tool bar switches the mode.
    FullScreenItems[3]->setEnabled(four);
    FullScreenItems[4]->setEnabled(four);
    ShowLowerWindowItems(*this, four);

    if (samplerRan) {
        StartSampler();
    }
    WindowRedraw();
}

void TfrmMain::mnuControlFullScreenClick(uint32_t mode, int window) {
    ControlArguments arguments;
    arguments.Set("mode", static_cast<int>(mode));
    RunCommand(CommandId::FullScreen, window, arguments);
}

// Whoever chose it (a menu, a key), the window takes the screen mode.
void TfrmMain::SessionScreenChanged(uint32_t previous) {
    const uint32_t mode = ScreenMode;
    const bool four = session_.windowCount() == 4;
    if (mode == kScreenWindowed) {
        dlgMainMenu->setVisible(true);
        tbSeekBar->setVisible(true);
        pnlButtons->setVisible(true);
        if (four) {
            pnlFrameCount->setVisible(true);
        }
        sbStatusBar->setVisible(true);
        mnuControl4WindowMode->setEnabled(true);
        mnuControlZoom->setEnabled(true);
        MoveWindowTo(SavedRect.Left, SavedRect.Top);
        FullScreenRedraw();
        WindowRedraw();
        return;
    }

    if (mode == kScreenSingleNoToolBar || mode == kScreenTileNoToolBar) {
        dlgMainMenu->setVisible(false);
        tbSeekBar->setVisible(false);
        pnlButtons->setVisible(false);
        pnlFrameCount->setVisible(false);
        sbStatusBar->setVisible(false);
    }
    mnuControl4WindowMode->setEnabled(false);
    mnuControlZoom->setEnabled(false);
    // Only the windowed rectangle is worth going back to.
    if (previous == kScreenWindowed) {
        SavedRect = GetWindowRect();
    }
    FullScreenRedraw();
    WindowRedraw();
}

void TfrmMain::FullScreenRedraw() {
    // In full screen only the way back is offered; one mode is checked at a
    // time, also when mode 2 goes on to a tiled mode.
    const bool windowed = ScreenMode == kScreenWindowed;
    const bool four = session_.windowCount() == 4;
    const bool enabled[5] = {!windowed, windowed, windowed, windowed && four, windowed && four};
    for (int k = 0; k < 5; ++k) {
        FullScreenItems[k]->setEnabled(enabled[k]);
        FullScreenItems[k]->setChecked(static_cast<uint32_t>(k) + 1 == ScreenMode);
    }
    for (int w = 0; w < kWindowCount; ++w) {
        PopupFullScreenSingleItems[w]->setEnabled(windowed);
        PopupFullScreenSingleItems[w]->setChecked(ScreenMode == kScreenSingle);
        PopupFullScreenNTSingleItems[w]->setEnabled(windowed);
        PopupFullScreenNTSingleItems[w]->setChecked(ScreenMode == kScreenSingleNoToolBar);
    }
}

namespace {

ControlArguments ZoomArguments(int percent) {
    ControlArguments arguments;
    arguments.Set("percent", percent);
    return arguments;
}

} // namespace

// As chosen in the field: nothing where it shows that zoom already.
void TfrmMain::mnuControlZoomClick(int percent) {
    cseZoom->setValue(percent);
}

void TfrmMain::cseZoomChange(QObject*) {
    RunCommand(CommandId::Zoom, Target, ZoomArguments(cseZoom->Value()));
}

// Whoever chose it, the field shows it (as typed, while it is typed).
void TfrmMain::SessionZoomChanged() {
    const QString shown = QString::number(session_.zoom());
    if (cseZoom->text() != shown) {
        const auto onChange = std::exchange(cseZoom->OnChange, nullptr);
        cseZoom->setValue(session_.zoom());
        cseZoom->OnChange = onChange;
    }
    WindowRedraw();
}

} // namespace velarion
