// The compare views of the window pairs, as the menus show them and choose
// them: the session keeps each pair's view and shows it.

#include "MainUnit.h"

#include <QMenu>
#include <QStatusBar>

namespace velarion {

namespace {

// Without a gain the pair keeps its own.
ControlArguments ViewArguments(CompareView view, int gain = 0) {
    ControlArguments arguments;
    arguments.Set("view", ViewName(view));
    if (gain != 0)
        arguments.Set("gain", gain);
    return arguments;
}

} // namespace

// A refused choice says why in the status bar and leaves the marks as they were.
void TfrmMain::mnuOptionCompareClick(int pair, CompareView view) {
    const std::string error = RunCommand(CommandId::View, pair, ViewArguments(view));
    if (!error.empty())
        sbStatusBar->showMessage(QString::fromStdString(error));
    CompareViewRedraw();
}

void TfrmMain::mnuOptionCompareGainClick(int pair, int gain) {
    const std::string error =
        RunCommand(CommandId::View, pair, ViewArguments(session_.pairView(pair).View, gain));
    if (!error.empty())
        sbStatusBar->showMessage(QString::fromStdString(error));
    CompareViewRedraw();
}

// Whoever chose it (a menu, a key, the control socket), the menus and the
// status bar show the pair's view.
void TfrmMain::SessionViewChanged(int pair) {
    CompareViewRedraw();
    sbStatusBar->showMessage(session_.chosen(pair));
}

void TfrmMain::CompareViewRedraw() {
    mnuOptionCompare2->setVisible(Players[2] != nullptr);
    for (int p = 0; p < 2; ++p) {
        const bool can = session_.pairCanCompare(p + 1);
        const Session::PairView& view = session_.pairView(p + 1);
        for (int k = 0; k < 4; ++k) {
            CompareViewItems[p][k]->setChecked(static_cast<int>(view.View) == k);
            CompareViewItems[p][k]->setEnabled(k == 0 || can);
            CompareGainItems[p][k]->setChecked(kCompareGains[k] == view.Gain);
            CompareGainItems[p][k]->setEnabled(can);
        }
    }
}

void TfrmMain::PopupCompareRedraw(int w) {
    const int p = w / 2;
    QMenu* menu = pmnuCompare->menu();
    if (menu->actions().isEmpty() || menu->actions().first() != CompareViewItems[p][0]) {
        // The items are the form's: clear() only takes them out.
        menu->clear();
        for (TMenuItem* item : CompareViewItems[p]) {
            menu->addAction(item);
        }
        menu->addAction(pmnuCompareBar1);
        for (TMenuItem* item : CompareGainItems[p]) {
            menu->addAction(item);
        }
    }
    CompareViewRedraw();
}

} // namespace velarion
