/*
 * A widget that keeps its own copy of a scene and draws it through one routine both on screen and
 * into an image, so the two match. Its height follows from the scene and the width, and is worked
 * out again when either changes.
 */
#include "pages/flight/vehicle_view.h"

#include "platform/drawing_picture.h"

#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

namespace thlm {

VehicleView::VehicleView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(250);
}

VehicleView::~VehicleView() = default;

void VehicleView::setScene(const VehicleScene& scene)
{
    scene_ = scene;
    fitHeight();
    update();
}

void VehicleView::fitHeight()
{
    const int h = vehicleViewHeight(scene_, width());
    // Setting the height causes another resize event, which calls this again; the comparison ends
    // that loop once the height fits.
    if (h != height())
        setFixedHeight(h);
}

QImage VehicleView::renderToImage(const QSize& size) const
{
    QImage image = drawingPicture(size, QImage::Format_ARGB32_Premultiplied, palette().color(QPalette::Base));
    // An image that could not be made is returned as null, before a painter is opened on it.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    paintScene(painter, QRectF(0, 0, size.width(), size.height()), scene_, palette());
    return image;
}

QSize VehicleView::minimumSizeHint() const
{
    return {560, 250};
}

void VehicleView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintScene(painter, QRectF(0, 0, width(), height()), scene_, palette());
}

void VehicleView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

void VehicleView::paintScene(QPainter& painter, const QRectF& rect, const VehicleScene& scene, const QPalette& palette)
{
    paintVehicleScene(painter, rect, scene, palette);
}

}  // namespace thlm
