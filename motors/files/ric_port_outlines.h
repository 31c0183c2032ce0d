#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace thlm {

// Port outlines for the openMotor grain types that have no closed form here. Points in metres about
// the motor axis, in order along the port's edge, not closed.

// A star of n points (n >= 2), each point w wide at its base and reaching L from the axis; 400
// samples per point, the first at the tip on the +x axis.
std::vector<QPointF> starPortOutline(int points, double pointWidthM, double pointLengthM);

// An X core: four slots w wide reaching L from the axis along +x, +y, -x and -y (L > w/2).
std::vector<QPointF> xCorePortOutline(double slotWidthM, double slotLengthM);

// Metres per unit of a custom grain's outline unit ("m", "cm", "mm", "in", "ft", matched exactly).
std::optional<double> ricOutlineUnitScale(const QString& unit);

struct CleanedRicOutline {
    std::vector<QPointF> points;
    int merged = 0;            // points read minus points kept
    double toleranceM = 0.0;   // one part in a million of the outline's size
};

// Drops points that repeat the one before within the tolerance, and closing points that repeat the
// first.
CleanedRicOutline cleanRicOutline(const std::vector<QPointF>& points);

}  // namespace thlm
