/*
 * Keeps the program alive during a long list load and lets the user cancel it. The loader calls
 * Step again and again: the first call starts the clock, a later one past the delay makes the
 * dialog, and each handles the waiting events. A cancel only sets a flag in the dialog, which Step
 * turns into false; the loader must then stop and call End, which readies the object for another
 * load.
 */
#include "ListLoadProgress.h"

#include "DialogForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace velarion {

namespace {

constexpr int kBarSteps = 1000;
int gShowAfterMs = 1000;

QString EntriesText(int32_t entries) {
    return QStringLiteral("リストファイルを読み込んでいます... (%1 件)").arg(entries);
}

} // namespace

TfrmListLoad::TfrmListLoad(QWidget* owner) : QDialog(owner) {
    MakeFixedDialog(*this, 320, 104, QStringLiteral("プレイリストの読み込み"));
    setWindowModality(Qt::ApplicationModal);
    lblEntries = new QLabel(EntriesText(0), this);
    PlaceLabel(*lblEntries, QRect(12, 12, 296, 14));
    pbProgress = new QProgressBar(this);
    pbProgress->setGeometry(12, 34, 296, 18);
    pbProgress->setRange(0, kBarSteps);
    pbProgress->setTextVisible(false);
    auto* btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setGeometry(122, 66, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmListLoad::Show(double fraction, int32_t entries) {
    lblEntries->setText(EntriesText(entries));
    // The bar counts in thousandths: a fraction of 0.25 sets 250 of 1000.
    pbProgress->setValue(static_cast<int>(std::lround(fraction * kBarSteps)));
    if (!isVisible()) {
        show();
    }
}

// The base reject is not called, so the dialog stays up until End destroys it.
void TfrmListLoad::reject() {
    cancelled_ = true; // the load closes the dialog when it has stopped
}

void ListLoadProgress::SetShowAfterMs(int ms) {
    gShowAfterMs = ms;
}

ListLoadProgress::ListLoadProgress(QWidget* owner) : owner_(owner) {}

ListLoadProgress::~ListLoadProgress() = default;

bool ListLoadProgress::Step(double fraction, int32_t entries) {
    if (!clock_.isValid()) {
        clock_.start();
    }
    if (!dialog_ && clock_.elapsed() >= gShowAfterMs) {
        dialog_ = std::make_unique<TfrmListLoad>(owner_);
    }
    if (dialog_) {
        dialog_->Show(fraction, entries);
    }
    // Until the dialog is up to hold the user's input back, only the rest of
    // the program runs: players, timers, paints.
    QCoreApplication::processEvents(dialog_ ? QEventLoop::AllEvents
                                            : QEventLoop::ExcludeUserInputEvents);
    return !(dialog_ && dialog_->Cancelled());
}

void ListLoadProgress::End() {
    // An invalid clock makes the next Step start timing afresh.
    clock_.invalidate();
    dialog_.reset();
}

} // namespace velarion
