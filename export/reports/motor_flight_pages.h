#pragma once

// The "Vehicle and flight" pages that the solid and hybrid motor reports end with, and the texts
// of distances on the ground that they print.

#include <QString>

namespace thlm {

struct EngineSolveResult;
struct ProjectData;
struct ReportPageContext;

// Draws the vehicle-and-flight pages when a flight was run for the result, nothing otherwise.
// The pages join with the vehicle and flight models; until then a flown result draws nothing.
void drawMotorReportFlightPages(ReportPageContext& page, const ProjectData& project, const EngineSolveResult& result);

// An (east, north) offset from the pad: "0.0 m" under 0.05 m, else "%1 toward %2°" with the
// distance in one decimal (m, or ft in US customary) and the compass bearing in three digits.
QString formatGroundOffset(bool si, double east, double north);
// "+" and the height text above zero; the height text alone otherwise.
QString formatSignedDistance(bool si, double metres);
// The long axis of a landing ellipse from its compass bearing: "%1°–%2°", the bearing rounded and
// taken modulo 180, then that plus 180, each in at least three digits.
QString formatLongAxisBearings(double bearingDeg);

}  // namespace thlm
