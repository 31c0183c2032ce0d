#pragma once

// The section through the vehicle's axis, to scale: body, fins, mass items, motor with its grain
// and tank, the scale bar, the stage joint and the CG and CP markers with the margin between
// them. The drawing is one static function shared by the widget, the launch replay and reports.

#include "pages/flight/vehicle_scene.h"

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

// The view's height for a vehicle at a widget width: 220..460, or 250 without a vehicle.
int vehicleViewHeight(const VehicleScene& scene, int width);

// The scale bar's major step in display units for a bar of `displayLength` units (1, 2, 5 or 10
// times a power of ten, about a tenth of the bar); 0 when the length is not positive and finite.
double scaleBarStep(double displayLength);

}  // namespace thlm
