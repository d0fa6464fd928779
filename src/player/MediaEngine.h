#pragma once
// The playback engine behind one player: it opens a local file, plays it,
// seeks to exact frames and renders pictures. Positions count frames from the
// first frame of the medium (0) to its last, N - 1 of a medium of N frames,
// which is also where it ends.

#include "Playback.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

namespace velarion {

class PresentationGate;
class StartGate;

enum class EngineOpenState { Closed, Opening, Open };
using EnginePlayState = Playback;

// What is known of an open medium.
struct MediaFacts {
    double frames = 0;    // number of video frames; audio-only media count nominal frames
    double frameRate = 0; // frames per second, exact (30000/1001, not 29.97); the average
    int width = 0;        // picture size; 0 x 0 without a picture
    int height = 0;
    bool variableRate = false; // frames come at varying intervals
};

// Receives what the engine reports. Calls may arrive from inside the engine
// call that caused them (open reports Opening before it returns, close
// Closed), or later (an open's Open or Closed).
class MediaEngineListener {
public:
    // Main thread. facts are those of the medium from Open on, empty otherwise.
    virtual void engineOpenStateChanged(EngineOpenState state, const MediaFacts& facts) = 0;
    // Main thread. Reported before the open-state change that it belongs to.
    virtual void enginePlayStateChanged(EnginePlayState state) = 0;
    // Main thread, while Open: the medium's frames have been counted one by
    // one, and its facts are these from now on.
    virtual void engineFactsChanged(const MediaFacts& facts) = 0;
    // Any thread: the frame now shown.
    virtual void enginePositionChanged(double frame) = 0;
    // Any thread: picture() holds a new picture.
    virtual void engineFrameReady() = 0;

protected:
    ~MediaEngineListener() = default;
};

// The engine is driven from the main thread. While a medium is opening, play,
// pause, stop, seek and step are remembered and applied once it is open.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;

    virtual void setListener(MediaEngineListener* listener) = 0;
    // Main thread. Makes now what the first open would otherwise make first;
    // the player calls it once it is on the screen.
    virtual void prepare() {}

    // Reports Waiting and Opening before it returns, then, always from a
    // later turn of the event loop, Open (with the play state that AutoStart
    // and the calls made meanwhile ask for) or Stopped and Closed.
    virtual void open(const std::string& path) = 0;
    // Reports Stopped (if it was not) and Closed before it returns.
    virtual void close() = 0;

    virtual void play() = 0; // from the end, AutoRewind starts again at frame 0
    virtual void pause() = 0;
    virtual void stop() = 0;             // halts and keeps the position
    virtual void seek(double frame) = 0; // exact; clamped to 0..frames - 1; reported at once
    // count frames on (back when negative) from the frame shown, or from the
    // one a seek or step is on its way to; clamped as seek is, and nothing
    // happens when that leaves the frame where it is.
    virtual void step(int count) = 0;
    // The medium has played to its end and stopped there; a seek, an open or
    // a close ends that. Stopping on the last frame is not the end.
    virtual bool atEnd() const = 0;

    virtual void setMute(bool mute) = 0;
    virtual void setVolume(int hundredthsOfDecibel) = 0; // 0 full, -10000 silent
    virtual void setAutoStart(bool on) = 0;
    virtual void setAutoRewind(bool on) = 0;

    // Pictures are rendered at this size; an empty size still renders (small),
    // so a hidden player keeps playing exactly like a visible one.
    virtual void setRenderSize(QSize size) = 0;
    // The latest picture; null before the first one.
    virtual QImage picture() const = 0;
    // The frame on the picture at the medium's own resolution, not the
    // render size; null while a seek is still on its way to the frame on the
    // picture. An engine that renders no other size gives picture().
    virtual QImage sourcePicture() const { return picture(); }
    // The frame of the medium that picture() shows; -1 when unknown (while
    // a seek is on its way to a picture that is not up yet).
    virtual std::int64_t shownFrame() const = 0;
    // The players of one window share a gate: while they play, their new
    // pictures go up together. An engine without real time ignores it.
    virtual void setPresentationGate(std::shared_ptr<PresentationGate> gate) { (void)gate; }
    // How long after the time its own clock (its sound) meant it for the
    // latest picture went up, in µs; 0 for an engine without real time.
    virtual std::int64_t pictureDelay() const { return 0; }
    // The players of one window share a gate for starts that wait for their
    // seeks (StartGate); an engine that seeks at once ignores it.
    virtual void setStartGate(std::shared_ptr<StartGate> gate) { (void)gate; }
};

} // namespace velarion
