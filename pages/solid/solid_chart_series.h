#pragma once

// The series of the three solid Review charts: thrust, chamber pressure and Kn against time, each
// with the dashed burn-instant line and, for thrust and pressure, the previous solve in grey.

#include "ui/curve_points.h"
#include "ui/previous_solve_curves.h"
#include "ui/simple_line_chart.h"

#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;

struct SolidChartSeries {
    QList<SimpleChartSeries> thrust;
    QList<SimpleChartSeries> pressure;
    QList<SimpleChartSeries> kn;
    QString thrustAxisTitle;    // "Thrust (N)" or "Thrust (lbf)"
    QString pressureAxisTitle;  // "Chamber pressure (MPa)" or "Chamber pressure (psi)"
    QString instantText;        // the line under the burn-instant slider; empty without an instant
};

// In the unit system in force.
SolidChartSeries solidChartSeries(const EngineSolveResult& result, const PreviousSolveCurves& previous);

// The largest finite value, never below 0 (0 for an empty list).
double largestFiniteValue(const std::vector<double>& values);
// The dashed grey "Flowfield instant" line at time t, from y = low to y = high.
SimpleChartSeries flowInstantMarker(double t, double low, double high);

// The index of the first largest chamber pressure; 0 for an empty column.
int peakPressureIndex(const std::vector<double>& chamberPressurePa);

} // namespace thlm
