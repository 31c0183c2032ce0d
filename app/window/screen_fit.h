#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace thlm {

// The window's own size where the screen's usable area holds it, else bounded by that area: with
// no window manager to shrink it, a larger window runs off the screen. An empty area (no screen)
// leaves the size as it is.
QSize sizeWithinScreen(QSize wanted, const QRect& available);

// Bounds a top-level window to the usable area of the screen it opens on, and moves it inside that
// area when it starts outside it. Called before the window is first shown.
void fitToScreen(QWidget& window);

} // namespace thlm
