#pragma once

#include "motors/solid/port_outline_index.h"
#include "project/solid_inputs.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace thlm {

// The outline type of a custom port, as the segment record stores it.
using PortOutline = decltype(SolidGrainSegment::portPolygonM);

// A port reduced to its symmetry sector [0, sectorRad]; mirrored copies make the whole section.
struct PortShape {
    SolidPortKind kind = SolidPortKind::Circular;
    double outerRadiusM = 0.0;
    double sectorRad = 0.0;
    int copies = 0;
    double coreRadiusM = 0.0;
    PortPoint tipPoint;      // star: the flank's tip end
    PortPoint valleyPoint;   // star: the flank's valley end
    double finReachM = 0.0;  // finocyl
    double finHalfWidthM = 0.0;
    double boreOffsetM = 0.0;  // moon
    std::vector<PortPoint> polygon;  // custom
    // Custom: the edge index that distance and inside queries go through.
    std::shared_ptr<const OutlineIndex> outlineIndex;
};

PortShape buildPortShape(const SolidGrainSegment& segment);
// Signed distance to the port edge: negative inside the port, positive in the propellant.
double portDistance(const PortShape& shape, double x, double y);
PortPoint foldIntoSector(double sectorRad, double x, double y);

// Appends at most one message about the segment's port fields.
void checkSolidPortShape(const SolidGrainSegment& segment, const QString& prefix, QList<QString>& errors);

double solidPortInitialAreaM2(const SolidGrainSegment& segment);
double solidPortInitialPerimeterM(const SolidGrainSegment& segment);
// The port edge as a closed polygon, arcs sampled at most stepRad apart; empty when the port is
// refused by the check, the step is not above 0 or there is no core.
PortOutline solidPortOutline(const SolidGrainSegment& segment, double stepRad);
// Stretches (inner radius, outer radius) of the ray at angleRad that lie in the port.
std::vector<std::pair<double, double>> solidPortAlongRay(const SolidGrainSegment& segment, double angleRad);
QString solidPortDescription(const SolidGrainSegment& segment);
// Length in millimetres with six significant digits, followed by " mm".
QString mmText(double lengthM);

// The custom outline as plain points.
std::vector<PortPoint> portPoints(const PortOutline& outline);

} // namespace thlm
