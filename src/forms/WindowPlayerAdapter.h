/*
 * Lets code that knows only the WindowPlayer interface drive a TMediaPlayer2. The adapter keeps no
 * playback state of its own: each answer is asked of the control at the time of the call. The
 * constructor hangs it under the control, which is how Of finds it again.
 */
#pragma once
// The session's view of one player control. It lives as the control's
// child, so it goes when the control goes.

#include "TMediaPlayer2.h"
#include "WindowPlayer.h"

#include <QObject>

namespace velarion {

// QObject has to stay the first base, as Qt's meta-object compiler requires.
class WindowPlayerAdapter final : public QObject, public WindowPlayer {
    Q_OBJECT
public:
    // Create it with new: the control deletes its children.
    explicit WindowPlayerAdapter(TMediaPlayer2& player);

    // The adapter of a control; null for none.
    static WindowPlayerAdapter* Of(TMediaPlayer2* player);

    Playback playState() const override { return player_.PlayState(); }
    double position() const override { return player_.CurrentPosition(); }
    double length() const override { return player_.MediaLength(); }
    double frameRate() const override { return player_.FrameRate(); }
    bool variableRate() const override { return player_.VariableRate(); }
    void seek(double frame) override { player_.setCurrentPosition(frame); }
    void step(int count) override { player_.Step(count); }
    void play() override { player_.Play(); }
    void pause() override { player_.Pause(); }
    void stop() override { player_.Stop(); }
    bool atEnd() const override { return player_.AtEnd(); }
    std::string fileName() const override { return player_.FileName(); }
    // Two separate states: while the control is still opening, open is false as well.
    bool opening() const override { return player_.OpenState() == kOpenStateOpening; }
    bool open() const override { return player_.OpenState() == kOpenStateOpen; }
    QSize pictureSize() const override { return {player_.PictureWidth(), player_.PictureHeight()}; }
    // Taken from the last frame itself, where pictureSize asks the control for its width and
    // height.
    QSize latestPictureSize() const override { return player_.lastFrame().size(); }
    std::int64_t shownFrame() const override { return player_.ShownFrame(); }
    bool frameOnScreen(std::int64_t frame) override;
    void compare(WindowPlayer* reference, CompareView view, int gain, double split) override;
    void setMute(bool mute) override { player_.setMute(mute); }

private:
    // Not owned. The control deletes this adapter while being destroyed itself, when its own part
    // is already gone, so a destructor added here must not use it.
    TMediaPlayer2& player_;
};

} // namespace velarion
