#pragma once

// The short value texts of the Flight pages: stations, heights, margins, distances and bearings
// from the pad, the dispersion ellipse's axis and the scales of the charts. Each reads the
// engineering unit system at the moment of the call; a value that is not finite reads "--".

#include <QString>

namespace thlm {

struct FlightInputs;

// A length in mm with one decimal, or in inches with three ("123.4 mm").
QString lengthText(double metres);
// A station on the vehicle drawing: whole mm, or inches with two decimals.
QString markerStationText(double metres);
// A height or distance in m or ft, one decimal.
QString heightText(double metres);
// A static margin with two decimals and " cal" (1.5 gives "1.50 cal").
QString calibreText(double calibres);

// A compass bearing to the nearest whole degree (halves away from zero), wrapped into 0..359
// and written with three digits: 359.6 gives "000".
QString compassDegreesText(double bearingDeg);
// The bearing of a point east and north of the pad, clockwise from north, in [0, 360).
double bearingFromPadDeg(double eastM, double northM);
// "%1 toward %2°%3": the distance, the bearing and " (downwind)" or " (upwind)" when the inputs
// give a wind and the point lies within 5° of its line. Under 0.05 m only the zero distance.
QString padDistanceText(const FlightInputs& inputs, double eastM, double northM);
// The long axis of a landing ellipse as the two bearings of its line: 30.4 gives "030°–210°".
QString ellipseAxisText(double axisBearingDeg);

// The upper Mach number of the drag and stability charts: at least 1.2, else 1.25 times the
// highest Mach number taken up to the next tenth.
double flightMachChartLimit(double maxMach);

// The display units of the loads charts in the current unit system.
struct LoadsChartUnits {
    double stationScale = 1000.0;  // metres to the shown station unit
    double forceScale = 1.0;       // newtons to the shown force unit
    double momentScale = 1.0;      // newton metres to the shown moment unit
    QString stationUnit;           // "mm" or "in"
    QString forceUnit;             // "N" or "lbf"
    QString momentUnit;            // "N·m" or "lbf·ft"
};
LoadsChartUnits loadsChartUnits();

}  // namespace thlm
