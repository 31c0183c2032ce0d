#pragma once

// Pictures of widgets, as the captures take them. A widget that paints a layer from a picture of
// its own (a field raster, a rendered scene) paints without that layer where the picture's memory
// ran out, so that the window loses nothing, and marks itself so: a picture taken of it then knows
// that it lacks the layer.

#include <QImage>
#include <QRect>

class QWidget;

namespace thlm {

// Marks whether `widget`'s last paint went without a layer whose picture's memory ran out.
void markPaintedWithoutLayer(QWidget& widget, bool without);

// Whether `widget`, or a widget shown inside it, painted without such a layer at its last paint.
bool paintedWithoutLayer(const QWidget& widget);

// The widget's picture as grab() draws it, of `area` (the whole widget by default); null where its
// memory ran out, or where a widget in it painted without a layer for want of memory.
QImage widgetPicture(QWidget& widget, const QRect& area = QRect(QPoint(0, 0), QSize(-1, -1)));

} // namespace thlm
