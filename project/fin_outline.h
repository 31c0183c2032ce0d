#pragma once

// Polygon operations on a fin planform: the points (x, s) of one fin, x aft from the root leading
// edge and s outward from the body surface, an open polygon that closes along the body (the root
// edge). A valid outline starts at (0, 0), runs out along the leading edge to the tip, back along
// the trailing edge and ends on the body aft of the start. The vehicle reader applies the rules
// here, so they live beside the vehicle record.

#include "project/vehicle_inputs.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace thlm {

struct FinPlanformMeasure {
    double areaM2 = 0.0;
    double centroidXM = 0.0;
    double centroidSM = 0.0;
    double spanM = 0.0;       // largest s, at least 0
    double rootChordM = 0.0;  // x of the last point
    double minXM = 0.0;
    double maxXM = 0.0;
    double xSecondMomentM4 = 0.0;  // of the area about the centroid, in x
    double sSecondMomentM4 = 0.0;  // of the area about the root line s = 0
};

// The trapezoid of the same span, area, root chord and centroid as an outline.
struct FinTrapezoid {
    bool ok = false;
    double rootChordM = 0.0;
    double tipChordM = 0.0;
    double spanM = 0.0;
    double sweepM = 0.0;
    QString problem;  // empty when ok
};

// The most points an outline may have.
inline constexpr int kFinOutlineMaxPoints = 64;

// The set's outline, or its trapezoid (a triangle without a tip chord).
QList<QPointF> finPlanformOf(const VehicleFinSet& fins);
QList<QPointF> finTrapezoidPlanform(double rootChordM, double tipChordM, double spanM, double sweepM);

// The first rule the outline breaks, as a sentence without a final full stop; empty when it meets
// them all.
QString finOutlineProblem(const QList<QPointF>& points);

FinPlanformMeasure measureFinPlanform(const QList<QPointF>& points);

// The chords (from, to) in x cut by the line at span s, and the spans (from, to) in s cut at x.
std::vector<std::pair<double, double>> finChordsAt(const QList<QPointF>& points, double sM);
std::vector<std::pair<double, double>> finSpansAt(const QList<QPointF>& points, double xM);

// Ear clipping; each triangle is three indices into points, with positive orientation.
std::vector<std::array<int, 3>> triangulateFinPlanform(const QList<QPointF>& points);

FinTrapezoid finEquivalentTrapezoid(const QList<QPointF>& points);

// QPointF's own equality: coordinates equal within 1e-12 of zero, or relatively within 1e-12.
bool finPointsEqual(const QPointF& a, const QPointF& b);

}  // namespace thlm
