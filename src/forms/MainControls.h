#pragma once
// The control kinds of the main form, with the members the handlers use
// under their usual names.

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <functional>

namespace velarion {

// A menu item; one with a submenu carries it as its menu(). Choosing a
// checkable item leaves its check mark alone: the handlers set it (in a radio
// group the choice may clear the group's other mark first; the handlers set
// that one too). While an item is hidden Qt reports it disabled; its own state
// returns when shown.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(const QString& caption, QObject* parent);
};

// A glyph button: a 17 x 17 picture, no text.
class TBitBtn : public QToolButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* parent);

    void SetGlyph(const QPixmap& glyph);
};

// A flat speed button. Buttons of one GroupIndex act as a radio group;
// with AllowAllUp a single button toggles up and down.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    TSpeedButton(const QString& caption, int groupIndex, bool allowAllUp, QWidget* parent);

    // Down is the latched state (QAbstractButton's own setDown is the pressed look).
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }

    const int GroupIndex;
    const bool AllowAllUp;
};

// The seek bar; OnChange follows every change of the position and can be
// detached by assigning an empty function.
class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent);

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }

    std::function<void(QObject* Sender)> OnChange;
};

// An image control holding a picture, optionally stretched to its size.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    int Tag = 0; // its window
    bool Stretch = false;
    std::function<void(TImage* Sender, Qt::MouseButton Button, int X, int Y)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
};

// A fixed list of same-sized pictures, fetched by index.
class TImageList {
public:
    explicit TImageList(std::array<QImage, 4> pictures) : pictures_(std::move(pictures)) {}

    QPixmap GetBitmap(int index) const;
    int Count() const { return static_cast<int>(pictures_.size()); }

private:
    std::array<QImage, 4> pictures_;
};

} // namespace velarion
