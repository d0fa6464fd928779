// The players' events with the repeat modes, and the sound source.

#include "MainUnit.h"
#include "RepeatChoice.h"

#include <algorithm>
#include <cstdlib>

namespace velarion {

namespace {

// Indexed by the repeat mode, in the same order as kRows in mnuControlRepeatClick().
const char* const kRepeatHints[] = {"リピートなし", "1曲リピート", "全曲リピート", "ランダム再生"};

} // namespace

// The window's state is written first, because the calls below read it: tbSeekMaxInit() passes
// Opened to its rule, for one.
void TfrmMain::MediaPlayerOpenStateChange(TMediaPlayer2* Sender, int, int NewState) {
    const int w = Sender->Tag;
    FrameSamples.ZeroRow(w);
    const bool open = NewState != 0;
    FileCloseItems[w]->setEnabled(open);
    SoundSourceItems[w]->setEnabled(open);
    Opened[w] = open ? 1 : 0;
    AudioOnly[w] = 0;
    FirstOpened = open ? std::min(w, FirstOpened) : LowestOpened();
    // A new medium keeps the sound-source choice.
    Sender->setMute(Muted[w] != 0);
    tbSeekMaxInit();
    ButtonRedraw(Target);
    if (open) {
        FitZoomToScreen();
    }
    WindowRedraw();
    if (open) {
        // Comes after WindowRedraw(), as the position can only be judged once the window has its
        // new size.
        MoveIntoScreen();
    }
    session_.reportOpenState(w);
}

void TfrmMain::MediaPlayerPlayStateChange(TMediaPlayer2* Sender, Playback OldState,
                                          Playback NewState) {
    const int w = Sender->Tag;
    // A stop before the end, such as one the user asks for, doesn't count, so it neither repeats
    // nor moves on in the list.
    const bool endOfMedium =
        OldState == Playback::Playing && NewState == Playback::Stopped && Sender->AtEnd();
    if (endOfMedium) {
        // The next entry opens as part of this step, not as a new open.
        OpenStateChangeDetached detached(*Sender);
        const int randomValue = RepeatMode == kRepeatRandom ? std::rand() : 0;
        const EndOfMediumStep step = ChooseAtEnd(RepeatMode, ListPos[w], ListCount(w), randomValue);
        // List positions count from 1: position 3 loads Playlists[w][2], and a position equal to
        // the list's size is its last entry.
        if (step.load && step.newListPos <= static_cast<int>(Playlists[w].size())) {
            ListPos[w] = step.newListPos;
            Sender->setFileName(Playlists[w][static_cast<size_t>(ListPos[w] - 1)]);
        }
        if (step.play) {
            // Play comes after any load, so it starts the new entry; without a load it plays the
            // same medium again.
            Sender->Play();
        }
    }
    ButtonRedraw(Target);
    WindowRedraw();
    session_.reportPlayState(w);
}

void TfrmMain::mnuControlRepeatClick(int mode) {
    constexpr CommandId kRows[] = {CommandId::RepeatNone, CommandId::RepeatSingle,
                                   CommandId::RepeatAll, CommandId::RepeatRandom};
    RunCommand(kRows[mode], kAllWindows);
}

// Only shows the mode and runs no command, so it doesn't lead back into mnuControlRepeatClick().
void TfrmMain::SessionRepeatChanged(int mode) {
    for (int j = 0; j < 4; ++j) {
        RepeatItems[j]->setChecked(j == mode);
    }
    btnRepeat->SetGlyph(imglstRepeatIcon.GetBitmap(mode));
    btnRepeat->setToolTip(QString::fromUtf8(kRepeatHints[mode]));
}

void TfrmMain::mnuControlSoundSourceClick(int source) {
    RunCommand(CommandId::SoundSource, source);
}

void TfrmMain::SessionSoundChanged(int source) {
    // The bound is inclusive: the item at kAllWindows takes part, and exactly one item ends up
    // checked for a source in this range.
    for (int i = 0; i <= kAllWindows; ++i) {
        SoundSourceItems[i]->setChecked(i == source);
    }
}

} // namespace velarion
