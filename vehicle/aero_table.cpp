/*
 * Interpolates a vehicle's aerodynamic table and moves its damping derivatives to the centre of
 * gravity. aeroTableAt blends between the neighbouring Mach rows and angle columns.
 * aeroTableDampingAt calls it for the normal-force slope and centre of pressure at the first table
 * angle, and interpolates the damping pair over Mach number alone.
 */
#include "vehicle/aero_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace thlm {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The first interval whose upper end is not below x, or the last one.
size_t intervalOf(const std::vector<double>& grid, double x)
{
    // Callers read entry i + 1, so the grid needs two entries and the search stops one short of
    // the end. For {0.5, 1, 2}, x = 1 gives 0 and x = 1.5 gives 1.
    size_t i = 0;
    while (i + 2 < grid.size() && grid[i + 1] < x)
        ++i;
    return i;
}

}  // namespace

bool aeroTableAt(const VehicleAeroTable& table, double mach, double alphaRad, AeroTablePoint& point)
{
    if (table.isEmpty())
        return false;
    const std::vector<double>& machs = table.mach;
    const std::vector<double>& angles = table.alphaDeg;
    // Only the size of the angle counts; the sign of alphaRad is not carried into cn.
    const double theta = std::fabs(alphaRad) * kDegreesPerRadian;
    // The negated test also refuses a NaN Mach number.
    if (!(mach >= 0.0) || mach > machs.back() || theta > angles.back())
        return false;
    const size_t na = angles.size();
    point.belowTableMach = mach < machs.front();
    const double m = point.belowTableMach ? machs.front() : mach;
    const size_t i = intervalOf(machs, m);
    const double s = (m - machs[i]) / (machs[i + 1] - machs[i]);
    size_t j = 0;
    double t = 0.0;
    // A single angle has no second column to read.
    const bool firstColumn = theta < angles.front() || na == 1;
    if (!firstColumn) {
        j = intervalOf(angles, theta);
        t = (theta - angles[j]) / (angles[j + 1] - angles[j]);
    }
    const auto at = [&](const std::vector<double>& values) {
        const auto row = [&](size_t r) {
            const double a = values[r * na + j];
            return firstColumn ? a : a + (values[r * na + j + 1] - a) * t;
        };
        const double lower = row(i);
        return lower + (row(i + 1) - lower) * s;
    };
    point.cn = at(table.cn);
    // Scales cn linearly to zero: with a first angle of 2 degrees, 0.5 degrees gives a quarter of
    // the first column. xcpM keeps the first column's value.
    if (theta < angles.front())
        point.cn *= theta / angles.front();
    point.xcpM = at(table.xcpM);
    point.hasCaBody = table.caBody.size() == machs.size() * na;
    point.caBody = point.hasCaBody ? at(table.caBody) : 0.0;
    return true;
}

bool aeroTableDampingAt(const VehicleAeroTable& table, double mach, double cgM, double referenceLengthM, double& cmq,
                        double* cnq)
{
    const size_t nm = table.mach.size();
    if (table.isEmpty() || table.cmq.size() != nm || table.cnq.size() != nm || !(referenceLengthM > 0.0))
        return false;
    const double firstAngle = table.alphaDeg.front() / kDegreesPerRadian;
    AeroTablePoint first;
    if (!aeroTableAt(table, mach, firstAngle, first))
        return false;
    // Holds the first row below the table, as aeroTableAt does; Mach numbers above it were refused
    // by that call.
    const double m = std::max(mach, table.mach.front());
    const size_t i = intervalOf(table.mach, m);
    const double s = (m - table.mach[i]) / (table.mach[i + 1] - table.mach[i]);
    const double cmqReference = table.cmq[i] + (table.cmq[i + 1] - table.cmq[i]) * s;
    const double cnqReference = table.cnq[i] + (table.cnq[i + 1] - table.cnq[i]) * s;
    const double d = referenceLengthM;
    const double offset = table.dampingReferenceXM - cgM;
    const double lift = 2.0 * (first.cn / std::sin(firstAngle)) * offset;
    // With offset 0 the reference values come back unchanged. For d = 0.1, offset 0.2 and a slope
    // of 10, lift is 4: cnq gains 40, and a centre of pressure 0.3 from cgM takes 120 off cmq.
    cmq = cmqReference - cnqReference * offset / d - lift * (first.xcpM - cgM) / (d * d);
    if (cnq)
        *cnq = cnqReference + lift / d;
    return true;
}

}  // namespace thlm
