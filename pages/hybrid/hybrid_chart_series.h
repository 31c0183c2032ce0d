#pragma once

// The series of the six hybrid Review charts (thrust, pressure, mass flow, mixture ratio,
// regression rate and port diameter against time), each with the dashed burn-instant line, and the
// line that describes the burn instant under its slider.

#include "ui/previous_solve_curves.h"
#include "ui/simple_line_chart.h"

#include <QList>
#include <QString>

namespace thlm {

struct EngineSolveResult;

struct HybridChartSeries {
    QList<SimpleChartSeries> thrust;
    QList<SimpleChartSeries> pressure;
    QList<SimpleChartSeries> massFlow;
    QList<SimpleChartSeries> mixtureRatio;
    QList<SimpleChartSeries> regression;
    QList<SimpleChartSeries> portDiameter;
    QString thrustAxisTitle;      // "Thrust (N)" or "Thrust (lbf)"
    QString pressureAxisTitle;    // "Pressure (MPa)" or "Pressure (psi)"
    QString massFlowAxisTitle;    // "Mass flow (kg/s)" or "Mass flow (lb/s)"
    QString regressionAxisTitle;  // "Regression rate (mm/s)" or "Regression rate (in/s)"
    QString portAxisTitle;        // "Port diameter (mm)" or "Port diameter (in)"
    double grainDiameterLine = 0.0;  // the grain outer diameter in the display unit
    QString instantText;             // empty without a valid instant
};

// In the unit system in force. The curves other than thrust, chamber pressure and mass flow leave
// out the last point, where the port and mixture ratio are not defined.
HybridChartSeries hybridChartSeries(const EngineSolveResult& result, double grainOuterDiameterM,
                                    const PreviousSolveCurves& previous);

} // namespace thlm
