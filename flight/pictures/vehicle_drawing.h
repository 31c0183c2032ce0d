#pragma once

// The section through the vehicle's axis, to scale: body, fins, mass items, motor with its grain
// and tank, the scale bar, the stage joint and the CG and CP markers with the margin between
// them. One drawing for the window's view, the launch replay, image exports and the reports.

#include "flight/pictures/vehicle_scene.h"

class QPainter;
class QPalette;
class QRectF;

namespace thlm {

// Pure in the scene, the rectangle and the palette; saves and restores the painter.
void paintVehicleScene(QPainter& painter, const QRectF& rect, const VehicleScene& scene, const QPalette& palette);

// The view's height for a vehicle at a widget width: 220..460, or 250 without a vehicle.
int vehicleViewHeight(const VehicleScene& scene, int width);

// The scale bar's major step in display units for a bar of `displayLength` units (1, 2, 5 or 10
// times a power of ten, about a tenth of the bar); 0 when the length is not positive and finite.
double scaleBarStep(double displayLength);

}  // namespace thlm
