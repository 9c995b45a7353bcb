#pragma once
// A horizontal slider with exactly two positions, 0 (left) and 1 (right).
//
// It reports `changed` when the user has finished a movement: on releasing
// the left mouse button after a click on the track or a drag of the knob,
// and after each press of Home, End, Left or Right without Shift, Ctrl or
// Alt (Home and Left move it to 0, End and Right to 1). It reports also
// when the position stayed the same, and never when the program sets the
// position with setPosition().
#include <QWidget>

namespace gaunt::platform {

class TwoPositionSlider : public QWidget {
    Q_OBJECT
public:
    explicit TwoPositionSlider(QWidget* parent = nullptr);

    int position() const { return position_; }
    // Moves the knob without reporting `changed`; values are clamped to 0..1.
    void setPosition(int position);

    QSize sizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int PositionAt(int x) const;
    QRect KnobRect() const;

    int position_ = 0;
    bool pressed_ = false;
};

}  // namespace gaunt::platform
