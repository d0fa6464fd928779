/*
 * Thin wrappers over Qt widgets and actions that give the main form's controls their look and
 * their callbacks. Handlers, not the controls, decide the state: a menu item undoes its own
 * toggle, and the seek bar and the images only pass events to a function if one is set.
 */
#include "MainControls.h"

#include <QMouseEvent>
#include <QPainter>

namespace velarion {

TMenuItem::TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
    // A click does not toggle the check mark by itself: the handlers set it.
    // Connected first, so that handlers see the mark as it was.
    connect(this, &QAction::triggered, this, [this](bool checked) {
        // Qt has already flipped the mark when triggered arrives: an unmarked item comes with
        // checked true and goes back to false here.
        if (isCheckable()) {
            setChecked(!checked);
        }
    });
}

TBitBtn::TBitBtn(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(17, 17));
    setFocusPolicy(Qt::TabFocus);
}

void TBitBtn::SetGlyph(const QPixmap& glyph) {
    setIcon(QIcon(glyph));
    update();
}

TSpeedButton::TSpeedButton(const QString& caption, int groupIndex, bool allowAllUp, QWidget* parent)
    : QToolButton(parent), GroupIndex(groupIndex), AllowAllUp(allowAllUp) {
    setText(caption);
    setCheckable(true);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::NoTicks);
    // Also follows values set by the program, not only the user's drags.
    connect(this, &QSlider::valueChanged, this, [this](int) {
        if (OnChange) {
            OnChange(this);
        }
    });
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    if (Stretch) {
        painter.drawImage(rect(), picture_);
    } else {
        painter.drawImage(QPoint(0, 0), picture_);
    }
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    if (OnMouseUp) {
        const QPoint pos = event->position().toPoint();
        OnMouseUp(this, event->button(), pos.x(), pos.y());
    }
}

QPixmap TImageList::GetBitmap(int index) const {
    // An index outside the list gives a null pixmap.
    if (index < 0 || index >= Count()) {
        return {};
    }
    return QPixmap::fromImage(pictures_[static_cast<size_t>(index)]);
}

} // namespace velarion
