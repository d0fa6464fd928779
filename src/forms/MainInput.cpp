// Keyboard shortcuts and the mouse on the video windows.

#include "Commands.h"
#include "KeyTable.h"
#include "MainUnit.h"

#include <QMenu>
#include <QStatusBar>

#include <cstdint>

namespace velarion {

namespace {

// A key has no menu to show a refusal: the status bar says why.
void Refusal(QStatusBar* bar, const QString& error) {
    if (!error.isEmpty())
        bar->showMessage(error);
}

// The menu holds the item of window w in the place of the one it shows.
void ShowItemOf(TMenuItem*& shown, TMenuItem* const* items, int w) {
    if (shown == items[w]) {
        return;
    }
    for (QObject* holder : shown->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder)) {
            menu->insertAction(shown, items[w]);
            menu->removeAction(shown);
        }
    }
    shown = items[w];
}

KeyContext ContextOf(const TfrmMain& f) {
    KeyContext context;
    context.screenMode = f.ScreenMode;
    context.player2 = f.Players[2] != nullptr;
    context.player3 = f.Players[3] != nullptr;
    return context;
}

} // namespace

bool TfrmMain::IsShortcut(uint16_t Key, uint8_t Shift) const {
    const KeyContext context = ContextOf(*this);
    return Key != 0 && CommandOfKey(Key, Shift, context).command != nullptr;
}

void TfrmMain::FormKeyUp(QObject*, uint16_t& Key, uint8_t Shift) {
    const KeyContext context = ContextOf(*this);
    if (const KeyCommand key = CommandOfKey(Key, Shift, context); key.command != nullptr) {
        Refusal(sbStatusBar,
                QString::fromStdString(RunCommand(
                    key.command->id, key.target == kChosenTarget ? Target : key.target)));
        return;
    }
}

void TfrmMain::OnWMParentNotify(int w, Qt::MouseButton button, QPoint screenPoint) {
    if (button != Qt::RightButton || w < 0 || w >= kWindowCount || Players[w] == nullptr) {
        return;
    }

    ShowItemOf(pmnuPlayPause, PopupPlayPauseItems, w);
    ShowItemOf(pmnuStop, PopupStopItems, w);
    ShowItemOf(pmnuOpen, PopupOpenItems, w);
    ShowItemOf(pmnuClose, PopupCloseItems, w);
    ShowItemOf(pmnuFullScreenSingle, PopupFullScreenSingleItems, w);
    ShowItemOf(pmnuFullScreenNTSingle, PopupFullScreenNTSingleItems, w);
    ShowItemOf(pmnuMeasure, PopupMeasureItems, w);
    const bool opened = session_.isOpen(w);
    pmnuPlayPause->setEnabled(opened);
    pmnuStop->setEnabled(opened);
    pmnuClose->setEnabled(opened);
    pmnuZoom->setEnabled(ScreenMode == kScreenWindowed);
    PopupCompareRedraw(w);
    const int pair = w / 2 + 1;
    pmnuMeasure->setText(session_.measuring(pair)
                             ? QStringLiteral("計測を中止(&Measure)")
                             : QString::fromUtf8(CommandOf(CommandId::MeasureOrCancel).caption));
    pmnuMeasure->setEnabled(session_.isOpen(2 * (pair - 1)) && session_.isOpen(2 * pair - 1));

    // Not exec(): the chosen command runs from the event loop, after the
    // mouse handler that got here has returned (it may free this player).
    dlgPopupMenu->popup(screenPoint);
}

void TfrmMain::imgImageMouseUp(TImage* Sender, Qt::MouseButton Button, int X, int Y) {
    if (Button == Qt::LeftButton) {
        session_.playOrPause(Sender->Tag);
    } else if (Button == Qt::RightButton) {
        OnWMParentNotify(Sender->Tag, Button, Sender->mapToGlobal(QPoint(X, Y)));
    }
}

} // namespace velarion
