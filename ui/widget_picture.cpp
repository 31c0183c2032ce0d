#include "ui/widget_picture.h"

#include <QPixmap>
#include <QVariant>
#include <QWidget>

namespace thlm {

namespace {

// A property of the widget itself: a paint sets it only when it changes, so that the
// property-change event it sends is rare.
constexpr char kWithoutLayer[] = "thlmPaintedWithoutLayer";

bool markedWithoutLayer(const QWidget& widget)
{
    return widget.property(kWithoutLayer).toBool();
}

} // namespace

void markPaintedWithoutLayer(QWidget& widget, bool without)
{
    if (markedWithoutLayer(widget) != without)
        widget.setProperty(kWithoutLayer, without);
}

bool paintedWithoutLayer(const QWidget& widget)
{
    if (markedWithoutLayer(widget))
        return true;
    for (const QWidget* child : widget.findChildren<QWidget*>())
        if (markedWithoutLayer(*child) && child->isVisibleTo(&widget))
            return true;
    return false;
}

QImage widgetPicture(QWidget& widget, const QRect& area)
{
    QImage picture = widget.grab(area).toImage();
    if (picture.isNull() || paintedWithoutLayer(widget))
        return {};
    return picture;
}

} // namespace thlm
