// The display tick with the frame counters and the sync indicator, the seek
// bar, and the frame-rate sampler on its own thread.

#include "ButtonRules.h"
#include "MainUnit.h"

#include <QLabel>

#include <algorithm>
#include <chrono>

namespace velarion {

namespace {

constexpr std::chrono::milliseconds kSamplePeriod{10};

} // namespace

void TfrmMain::SampleFrames() {
    bool playing[kWindowCount];
    int32_t frames[kWindowCount];
    for (int i = 0; i < kWindowCount; ++i) {
        const TMediaPlayer2* player = Players[i];
        playing[i] = player != nullptr && player->PlayState() == Playback::Playing;
        frames[i] = playing[i] ? WholeFrame(player->CurrentPosition()) : 0;
    }
    FrameSamples.Tick(playing, frames);
}

void TfrmMain::StartSampler() {
    if (sampler_) {
        return;
    }
    sampler_ = std::make_unique<SamplerThread>(kSamplePeriod, [this] { SampleFrames(); });
}

void TfrmMain::StopSampler() {
    // Joins the thread: once this returns no tick reads a player.
    sampler_.reset();
}

void TfrmMain::tmrTimerTimer(QObject*) {
    for (int i = 0; i < kWindowCount; ++i) {
        if (!IsOpenWindow(i)) {
            continue;
        }
        // The frame on the screen, whatever the play state: a paused or
        // stopped window's label follows its steps and stops too.
        const int32_t shown = WholeFrame(Players[i]->CurrentPosition());
        NowFrameLabels[i]->setText(QString::number(shown));
        if (Players[i]->PlayState() != Playback::Playing) {
            continue;
        }
        FrameRateLabels[i]->setText(QString::number(FrameSamples.RateDifference(i)));
    }
    lblSync->setText(session_.inSync() ? QStringLiteral("OK") : QStringLiteral("NG"));

    SeekBarChangeDetached detached(*this);
    const TMediaPlayer2* followed = nullptr;
    if (Target == kAllWindows) {
        if (FirstOpened >= 0 && FirstOpened < kWindowCount) {
            followed = Players[FirstOpened];
        }
    } else if (IsOpenWindow(Target)) {
        followed = Players[Target];
    }
    if (followed != nullptr) {
        tbSeekBar->SetPosition(WholeFrame(followed->CurrentPosition()));
    }
}

void TfrmMain::tbSeekBarChange(QObject*) {
    session_.seek(Target, tbSeekBar->Position());
}

void TfrmMain::mnuControlfpsViewClick(QObject*) {
    RunCommand(CommandId::FrameRate, kAllWindows);
}

// The item's mark is the display's state; the button shows it.
void TfrmMain::SessionFrameRateChanged(bool on) {
    mnuControlfpsView->setChecked(on);
    if (on) {
        StartSampler();
    } else {
        StopSampler();
    }
}

} // namespace velarion
