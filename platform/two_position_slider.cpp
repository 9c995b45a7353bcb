/*
 * Draws and operates a slider whose knob rests at the left end (0) or the right end (1). The mouse
 * and key handlers change it through setPosition, which stores the position and schedules a
 * repaint that draws the knob there. The `changed` signal comes from the input handlers alone,
 * when a left-button press is released or a handled key is pressed, so a call to setPosition from
 * elsewhere emits nothing.
 */
#include <gaunt/platform/two_position_slider.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace gaunt::platform {

namespace {
constexpr int kKnobWidth = 24;
}

TwoPositionSlider::TwoPositionSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TwoPositionSlider::setPosition(int position) {
    position_ = position <= 0 ? 0 : 1;
    update();
}

QSize TwoPositionSlider::sizeHint() const { return {120, 25}; }

// At width 120, x = 59 gives 0 and x = 60 gives 1. A drag beyond either edge still picks the
// nearer end.
int TwoPositionSlider::PositionAt(int x) const { return x < width() / 2 ? 0 : 1; }

QRect TwoPositionSlider::KnobRect() const {
    const int left = position_ == 0 ? 0 : width() - kKnobWidth;
    return {left, 0, kKnobWidth, height()};
}

void TwoPositionSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const int grooveHeight = 6;
    // Runs between the knob's centres at its two ends: at 120 by 25 it starts at x = 12 and is 96
    // wide.
    const QRect groove(kKnobWidth / 2, (height() - grooveHeight) / 2, width() - kKnobWidth, grooveHeight);
    painter.fillRect(groove, pal.color(QPalette::Dark));
    painter.setPen(pal.color(QPalette::Shadow));
    // The outline drawn by drawRect extends one pixel past the given width and height, hence the
    // -1.
    painter.drawRect(groove.adjusted(0, 0, -1, -1));

    const QRect knob = KnobRect().adjusted(1, 1, -2, -2);
    painter.fillRect(knob, pal.color(QPalette::Button));
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(knob.topLeft(), knob.topRight());
    painter.drawLine(knob.topLeft(), knob.bottomLeft());
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawLine(knob.bottomLeft(), knob.bottomRight());
    painter.drawLine(knob.topRight(), knob.bottomRight());

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = knob.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TwoPositionSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    setPosition(PositionAt(event->position().toPoint().x()));
}

void TwoPositionSlider::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) setPosition(PositionAt(event->position().toPoint().x()));
}

void TwoPositionSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag leaves pressed_ set, so the drag goes on.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    emit changed();
}

void TwoPositionSlider::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is not among these, so the arrows on the number pad work too.
    const Qt::KeyboardModifiers blocking = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (event->modifiers() & blocking) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Home:
        case Qt::Key_Left: setPosition(0); break;
        case Qt::Key_End:
        case Qt::Key_Right: setPosition(1); break;
        default: QWidget::keyPressEvent(event); return;
    }
    // Emitted even when the knob was already at that end.
    emit changed();
}

}  // namespace gaunt::platform
