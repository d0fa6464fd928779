// The compare views of the window pairs: the right window of a pair shows
// the split, the difference or the flicker of its picture and the left one's.

#include "MainUnit.h"

#include <QMenu>
#include <QStatusBar>

namespace velarion {

namespace {

constexpr int kGains[4] = {1, 2, 4, 8};
// An item's tag: the pair times 100, plus the view's number or 10 + the gain.
constexpr int kPairTag = 100;
constexpr int kGainTag = 10;

int GainIndex(int gain) {
    for (int k = 0; k < 4; ++k)
        if (kGains[k] == gain)
            return k;
    return -1;
}

// A refused choice says why in the status bar.
void Report(QStatusBar* bar, const QString& error) {
    if (!error.isEmpty())
        bar->showMessage(error);
}

TMediaPlayer2* LeftOf(const TfrmMain& f, int pair) {
    return f.Players[2 * (pair - 1)];
}

TMediaPlayer2* RightOf(const TfrmMain& f, int pair) {
    return f.Players[2 * (pair - 1) + 1];
}

} // namespace

bool TfrmMain::PairCanCompare(int pair) const {
    if (pair < 1 || pair > 2)
        return false;
    const int left = 2 * (pair - 1);
    for (int i : {left, left + 1})
        if (!IsOpenWindow(i) || AudioOnly[i] != 0)
            return false;
    const QImage a = Players[left]->lastFrame();
    const QImage b = Players[left + 1]->lastFrame();
    return !a.isNull() && a.size() == b.size();
}

QString TfrmMain::SetCompareView(int pair, CompareView view, int gain, double split) {
    if (pair < 1 || pair > 2)
        return QStringLiteral("ペアは 1 (ウインドウ1-2) か 2 (ウインドウ3-4) です: %1").arg(pair);
    if (pair == 2 && Players[2] == nullptr)
        return QStringLiteral("ウインドウ3-4 は4ウインドウモードでのみ比較できます");
    if (gain != 0 && GainIndex(gain) < 0)
        return QStringLiteral("差分の倍率は 1, 2, 4, 8 のいずれかです: %1").arg(gain);
    if (split > 1)
        return QStringLiteral("分割線の位置は 0 から 1 の間です: %1").arg(split);
    if (view != CompareView::Normal && !PairCanCompare(pair))
        return QStringLiteral(
                   "ウインドウ%1-%2 は同じ大きさの映像を表示していないため比較できません")
            .arg(2 * pair - 1)
            .arg(2 * pair);
    PairView& state = PairViews[pair - 1];
    state.View = view;
    if (gain != 0)
        state.Gain = gain;
    if (split >= 0)
        state.Split = split;
    ApplyCompareView(pair);
    CompareViewRedraw();
    return {};
}

void TfrmMain::ApplyCompareView(int pair) {
    TMediaPlayer2* left = LeftOf(*this, pair);
    TMediaPlayer2* right = RightOf(*this, pair);
    if (left == nullptr || right == nullptr)
        return;
    const PairView& state = PairViews[pair - 1];
    right->setComparison(left, state.View, state.Gain, state.Split);
}

void TfrmMain::CompareViewRedraw() {
    mnuOptionCompare2->setVisible(Players[2] != nullptr);
    for (int p = 0; p < 2; ++p) {
        const bool can = PairCanCompare(p + 1);
        const PairView& state = PairViews[p];
        for (int k = 0; k < 4; ++k) {
            CompareViewItems[p][k]->setChecked(static_cast<int>(state.View) == k);
            CompareViewItems[p][k]->setEnabled(k == 0 || can);
            CompareGainItems[p][k]->setChecked(kGains[k] == state.Gain);
            CompareGainItems[p][k]->setEnabled(can);
        }
    }
}

void TfrmMain::mnuOptionCompareClick(QObject* Sender) {
    const int tag = TagOf(Sender);
    const int pair = tag / kPairTag;
    const int code = tag % kPairTag;
    Report(sbStatusBar, code >= kGainTag
                            ? SetCompareView(pair, PairViews[pair - 1].View, code - kGainTag, -1)
                            : SetCompareView(pair, static_cast<CompareView>(code), 0, -1));
    // A refused choice leaves the marks as they were.
    CompareViewRedraw();
}

// The context menu's items act on the pair of the window it opens on.
void TfrmMain::PopupCompareRedraw(int w) {
    const int pair = w / 2 + 1;
    const bool can = PairCanCompare(pair);
    const PairView& state = PairViews[pair - 1];
    for (int k = 0; k < 4; ++k) {
        PopupCompareViewItems[k]->Tag = pair * kPairTag + k;
        PopupCompareViewItems[k]->setChecked(static_cast<int>(state.View) == k);
        PopupCompareViewItems[k]->setEnabled(k == 0 || can);
        PopupCompareGainItems[k]->Tag = pair * kPairTag + kGainTag + kGains[k];
        PopupCompareGainItems[k]->setChecked(kGains[k] == state.Gain);
        PopupCompareGainItems[k]->setEnabled(can);
    }
}

// A key has no menu to show its choice: the status bar says what it chose.
void TfrmMain::CycleCompareView(int pair) {
    const int next = (static_cast<int>(PairViews[pair - 1].View) + 1) % 4;
    const QString error = SetCompareView(pair, static_cast<CompareView>(next), 0, -1);
    sbStatusBar->showMessage(error.isEmpty() ? Chosen(pair) : error);
}

void TfrmMain::CycleCompareGain(int pair) {
    const int next = kGains[(GainIndex(PairViews[pair - 1].Gain) + 1) % 4];
    const QString error = SetCompareView(pair, PairViews[pair - 1].View, next, -1);
    sbStatusBar->showMessage(error.isEmpty() ? Chosen(pair) : error);
}

QString TfrmMain::Chosen(int pair) const {
    static const char* const kNames[4] = {"通常表示", "分割表示", "差分表示", "交互表示"};
    const PairView& state = PairViews[pair - 1];
    return QStringLiteral("ウインドウ%1-%2: %3 (差分の倍率 %4倍)")
        .arg(2 * pair - 1)
        .arg(2 * pair)
        .arg(QString::fromUtf8(kNames[static_cast<int>(state.View)]))
        .arg(state.Gain);
}

} // namespace velarion
