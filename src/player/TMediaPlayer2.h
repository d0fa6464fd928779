#pragma once
// The media player control: a widget that shows the picture of one medium
// and counts positions in frames. Playback runs in a MediaEngine.

#include "CompareView.h"
#include "Playback.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class QPainter;

namespace velarion {

class MediaEngine;

enum MPDisplayModeConstants { mpTime = 0, mpFrames = 1 };
enum MPDisplaySizeConstants { mpDefaultSize = 0, mpFitToSize = 4 };

// Open states: 0 closed, kOpenStateOpening while loading, kOpenStateOpen once
// the first frame is ready.
enum : int { kOpenStateClosed = 0, kOpenStateOpening = 5, kOpenStateOpen = 6 };

class TMediaPlayer2 : public QWidget {
    Q_OBJECT
public:
    using StateEvent = std::function<void(TMediaPlayer2* Sender, int OldState, int NewState)>;
    using PlayStateEvent =
        std::function<void(TMediaPlayer2* Sender, Playback OldState, Playback NewState)>;
    using MediaEvent = std::function<void(TMediaPlayer2* Sender)>;

    explicit TMediaPlayer2(std::unique_ptr<MediaEngine> engine, QWidget* parent = nullptr);
    ~TMediaPlayer2() override;

    // Paths are bytes. The open-state change (non-zero) is reported before
    // this returns; "" closes and reports 0.
    void setFileName(const std::string& path);
    const std::string& FileName() const;

    // Frames from the first frame. Reads are lock-free and safe from any thread.
    double CurrentPosition() const;
    void setCurrentPosition(double frames); // exact seek
    // count frames on (back when negative), whatever the display mode; from
    // the frame shown or one a step is on its way to, clamped to the medium.
    void Step(int count);
    double MediaLength() const;
    // Main thread. Played to the end and stopped there, on the last frame;
    // a seek, an open or a close ends it.
    bool AtEnd() const;
    double FrameRate() const; // frames per second (the average); 0 while closed
    bool VariableRate() const;
    int PictureWidth() const;
    int PictureHeight() const;
    Playback PlayState() const; // safe from any thread
    int OpenState() const;

    void Play();
    void Pause();
    void Stop();

    void setMute(bool mute);
    bool Mute() const;
    void setAutoStart(bool on);
    void setAutoRewind(bool on);
    void setEnableContextMenu(bool on);
    void setShowControls(bool on);
    void setVolume(int hundredthsOfDecibel);
    void setDisplayMode(int mode);
    void setDisplaySize(int size);

    int Tag = 0;
    StateEvent OnOpenStateChange;
    PlayStateEvent OnPlayStateChange;
    // The open medium's length or rate changed (its frames have been counted).
    MediaEvent OnMediaChange;

    MediaEngine& engine();
    // The latest picture, which paintEvent draws once taken (tests and
    // benchmarks read frame numbers from it); it is rendered also while the
    // player is hidden.
    QImage lastFrame() const;
    // The frame of the medium on the latest picture; -1 when unknown.
    std::int64_t ShownFrame() const;
    // The frame of the medium at the position.
    std::int64_t PositionFrame() const;
    // Main thread. Paints show the engine's latest picture from now on, and
    // this player and its viewer paint again when it is new. The player
    // takes each picture as the engine reports it; a window takes those of
    // all its players as a paint of it begins, while none goes up, so that
    // one paint shows one set.
    void takeLatestPicture();
    // Main thread. The frame of the medium that the last paint put on the
    // screen; -1 when it showed none or no frame is known.
    std::int64_t PaintedFrame() const;
    // The picture at the medium's own resolution; null without one, and
    // while a seek is still on its way to it.
    QImage sourcePicture() const;

    // This player shows the view instead of its own picture, reference being
    // the other window of its pair; it paints again whenever either picture
    // changes. Normal (or no reference) shows its own. The view shows only
    // when both pictures are there at one size. gain multiplies differences;
    // split is the line's place as a fraction of the width (negative keeps it).
    void setComparison(TMediaPlayer2* reference, CompareView view, int gain, double split);

signals:
    // A mouse button went down on the picture; pos is in this widget's coordinates.
    void mouseDown(Qt::MouseButton button, QPoint pos);
    // A frame has been painted.
    void framePainted();
    // The split line has been dragged to this fraction of the width.
    void splitMoved(double split);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintOpenFailure(QPainter& painter);
    // The other picture of the compare view beside own; null when it shows own alone.
    QImage comparedPicture(const QImage& own) const;
    // Whether paintEvent draws a picture rather than black.
    bool showsPicture(const QImage& picture) const;
    // Where the picture goes in the control, for a picture rendered at that size.
    QRect pictureArea(QSize rendered) const;
    void dragSplit(int x);

    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Detaches a player's open-state handler while the program itself sets its
// FileName, and attaches the same handler again when it goes out of scope.
// It covers only what the player reports meanwhile: a report that an engine
// makes later (libmpv's Open and Closed) reaches the handler, and so does
// every report of a later open.
class OpenStateChangeDetached {
public:
    explicit OpenStateChangeDetached(TMediaPlayer2& player)
        : player_(player), handler_(std::exchange(player.OnOpenStateChange, nullptr)) {}
    ~OpenStateChangeDetached() { player_.OnOpenStateChange = std::move(handler_); }
    OpenStateChangeDetached(const OpenStateChangeDetached&) = delete;
    OpenStateChangeDetached& operator=(const OpenStateChangeDetached&) = delete;

private:
    TMediaPlayer2& player_;
    TMediaPlayer2::StateEvent handler_;
};

} // namespace velarion
