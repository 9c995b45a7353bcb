#pragma once
// Where a main window opens: at the place its design gives it, unless that
// would put part of it beyond the screen's free area (a small screen, a
// large scale factor); then it is moved, never resized, just far enough to
// lie within that area.
#include <QPoint>
#include <QRect>

class QWidget;

namespace gaunt::platform {

// The top-left corner for a window whose designed outer rectangle (frame
// included) is `designed`, on a screen whose free area (without panels and
// docks) is `available`. A window larger than the area keeps its top-left
// corner, title bar and system menu, inside it.
QPoint FittedPosition(const QRect& designed, const QRect& available);

// Moves the shown top-level `window` so that its frame's top-left corner is
// at `designedTopLeft`, or as FittedPosition moves it on the window's screen.
void PlaceOnScreen(QWidget& window, const QPoint& designedTopLeft);

}  // namespace gaunt::platform
