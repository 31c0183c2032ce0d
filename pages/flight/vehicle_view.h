#pragma once

// The widget of the vehicle section: a thin view over the one drawing (flight/pictures), which the
// launch replay and the reports share.

#include "flight/pictures/vehicle_drawing.h"

#include <QImage>
#include <QWidget>

class QPainter;
class QPalette;
class QRectF;

namespace thlm {

class VehicleView : public QWidget {
public:
    explicit VehicleView(QWidget* parent = nullptr);
    ~VehicleView() override;

    void setScene(const VehicleScene& scene);
    const VehicleScene& scene() const { return scene_; }
    // Sets the fixed height that draws the vehicle at the same scale both ways.
    void fitHeight();
    // Null where the picture could not have its memory.
    QImage renderToImage(const QSize& size) const;

    // Pure in the scene, the rectangle and the palette; saves and restores the painter.
    static void paintScene(QPainter& painter, const QRectF& rect, const VehicleScene& scene, const QPalette& palette);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VehicleScene scene_;
};

}  // namespace thlm
