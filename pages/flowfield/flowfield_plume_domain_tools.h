#pragma once

// The pieces of the page's plume-domain tools that need no window: the exit operating point the
// presets and the auto-size are sized for, and the lines that list what an auto-size changed.

#include "flowfield/mesh/quasi1d_flowfield.h"

#include <QString>
#include <QStringList>

namespace thlm {

// The nozzle exit state of the quasi-1D field; every value is NaN when it is not known.
struct FlowfieldExitOperatingPoint {
    double mach;
    double exitPressurePa;
    double ambientPressurePa;
    double exitDiameterM;
    double pressureRatio;  // Pe/Pa
};

// The last station of a valid solution with stations gives the exit; Pe/Pa needs Pa > 0 and a
// positive finite Pe, the diameter a positive finite wall radius.
FlowfieldExitOperatingPoint flowfieldExitOperatingPoint(const FlowfieldSolution& solution, double ambientPressurePa);

// "%1: %2%3 -> %4%5" with two decimals and " unit" after each value, when the values differ by
// more than 1e-9.
void appendPlumeChangeLine(QStringList& lines, const QString& label, const QString& unit, double before, double after);
// "%1: %2 -> %3" when the counts differ.
void appendPlumeCountChangeLine(QStringList& lines, const QString& label, int before, int after);

}  // namespace thlm
