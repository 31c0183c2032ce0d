/*
 * Keeps a copy of the latest picture and draws it at the widget's size on screen or at a requested
 * size into an image. Both routes end in the static paint, so they differ in rectangle and
 * empty-state text but not in drawing. Until setPicture brings a picture whose ok is set, both
 * pass null and the empty-state text; a later picture that is not ok returns them to that state.
 */
#include "pages/flight/dispersion_view.h"

#include "platform/drawing_picture.h"

#include <QPainter>
#include <QPalette>

namespace thlm {

DispersionView::DispersionView(QWidget* parent) : QWidget(parent) {}

DispersionView::~DispersionView() = default;

void DispersionView::setPicture(const DispersionPicture& picture)
{
    picture_ = picture;
    hasPicture_ = picture.ok;
    update();
}

QImage DispersionView::renderToImage(const QSize& size) const
{
    QImage image = drawingPicture(size, QImage::Format_ARGB32_Premultiplied);
    // QPainter cannot begin on a null image, so the null goes back for the caller to test.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, size.width(), size.height()), hasPicture_ ? &picture_ : nullptr, palette(),
          QStringLiteral("Run the dispersion to draw this."));
    return image;
}

QSize DispersionView::minimumSizeHint() const
{
    return {360, 320};
}

void DispersionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, width(), height()), hasPicture_ ? &picture_ : nullptr, palette(),
          QStringLiteral("Give the spreads and run the dispersion to see where the vehicle may land."));
}

void DispersionView::paint(QPainter& painter, const QRectF& rect, const DispersionPicture* picture,
                           const QPalette& palette, const QString& emptyText)
{
    paintDispersionPicture(painter, rect, picture, palette, emptyText);
}

}  // namespace thlm
