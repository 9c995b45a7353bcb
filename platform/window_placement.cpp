#include <gaunt/platform/window_placement.h>

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace gaunt::platform {

namespace {

// The start of a span of `length` placed at `start`, moved into [low, high)
// when it sticks out; the low end wins when the span is longer.
int Fitted(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

QPoint FittedPosition(const QRect& designed, const QRect& available) {
    return QPoint(Fitted(designed.x(), designed.width(), available.left(), available.left() + available.width()),
                  Fitted(designed.y(), designed.height(), available.top(), available.top() + available.height()));
}

void PlaceOnScreen(QWidget& window, const QPoint& designedTopLeft) {
    const QRect designed(designedTopLeft, window.frameGeometry().size());
    const QScreen* screen = window.screen();
    window.move(screen != nullptr ? FittedPosition(designed, screen->availableGeometry()) : designedTopLeft);
}

}  // namespace gaunt::platform
