#pragma once
// What the session needs from one window's player, and from the windows'
// players together. The forms implement them over the player control, which
// the session cannot link (it is a widget).

#include "CompareView.h"
#include "Playback.h"
#include "SnapshotResult.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <string>

namespace velarion {

class WindowPlayer {
public:
    virtual ~WindowPlayer() = default;

    virtual Playback playState() const = 0;
    // Frames from the first frame.
    virtual double position() const = 0;
    virtual double length() const = 0;
    virtual double frameRate() const = 0;
    virtual bool variableRate() const = 0;
    virtual void seek(double frame) = 0;
    // count frames on (negative: back), within the medium.
    virtual void step(int count) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Played to its end and stopped there.
    virtual bool atEnd() const = 0;
    virtual std::string fileName() const = 0;
    virtual bool opening() const = 0;
    virtual bool open() const = 0;
    // 0 x 0 without a picture.
    virtual QSize pictureSize() const = 0;
    // The size of the latest picture; empty before the first.
    virtual QSize latestPictureSize() const = 0;
    // The frame on the latest picture; -1 while a seek is on its way.
    virtual std::int64_t shownFrame() const = 0;
    // Whether the screen shows the frame (or the player is not on the
    // screen); if not, asks for a paint, which framePainted announces.
    virtual bool frameOnScreen(std::int64_t frame) = 0;
    // Shows the view of this picture and the reference's (the pair's left
    // window) instead of its own.
    virtual void compare(WindowPlayer* reference, CompareView view, int gain, double split) = 0;
    virtual void setMute(bool mute) = 0;
};

class SessionWindows {
public:
    virtual ~SessionWindows() = default;
    // The window's player; null where there is none (windows 3 and 4 in
    // two-window mode).
    virtual WindowPlayer* player(int w) const = 0;
    // While frozen no new picture goes up, so that what halts together lands
    // on the frames of one tick.
    virtual void freezePictures() = 0;
    virtual void thawPictures() = 0;
    // Windows 3 and 4 come (each with the entry it held) or go.
    virtual void showFourWindows(bool four) = 0;
    // The picture of every open window at its source's size, and one of all
    // windows as shown, into the folder (empty: the one chosen for them).
    virtual SnapshotResult saveSnapshots(const QString& folder) = 0;
};

} // namespace velarion
