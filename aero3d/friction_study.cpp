#include "aero3d/friction_study.h"

#include "vehicle/atmosphere.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace thlm::aero3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

BodyProfile coneCylinder(double halfAngleRad, double coneLength, double cylinderLength)
{
    BodyProfile b;
    const double radius = coneLength * std::tan(halfAngleRad);
    b.x = {0.0, coneLength, coneLength + cylinderLength};
    b.radius = {0.0, radius, radius};
    b.length = coneLength + cylinderLength;
    b.referenceArea = kPi * radius * radius;
    b.joints = {coneLength};
    return b;
}

BodyProfile ogiveCylinder(double nose, double radius, double length)
{
    BodyProfile b;
    for (int k = 0; k <= 40; ++k) {
        const double x = nose * k / 40.0;
        const double t = x / nose;
        b.x.push_back(x);
        b.radius.push_back(radius * std::sqrt(std::max(0.0, 1.0 - (1.0 - t) * (1.0 - t))));
    }
    b.x.push_back(length);
    b.radius.push_back(radius);
    b.length = length;
    b.referenceArea = kPi * radius * radius;
    b.joints = {nose};
    return b;
}

}  // namespace

double blasiusFlatPlateCf(double reynolds) { return reynolds > 0.0 ? 0.664 / std::sqrt(reynolds) : 0.0; }

double schlichtingFlatPlateCf(double reynolds)
{
    return reynolds > 1.0 ? std::pow(2.0 * std::log10(reynolds) - 0.65, -2.3) : 0.0;
}

double eckertLaminarFactor(double mach, double temperatureK)
{
    const double recovery = std::sqrt(0.72);
    const double wall = 1.0 + recovery * 0.5 * (kAirGamma - 1.0) * mach * mach;
    const double reference = 1.0 + 0.032 * mach * mach + 0.58 * (wall - 1.0);
    const double viscosityRatio = airViscosityPaS(reference * temperatureK) / airViscosityPaS(temperatureK);
    return std::sqrt(viscosityRatio / reference);
}

FrictionCase laminarFrictionCase()
{
    FrictionCase c;
    c.name = QStringLiteral("laminar, 10 deg cone-cylinder, Mach 2, 10 kPa");
    c.model = FlowModel::Laminar;
    c.body = coneCylinder(10.0 * kPi / 180.0, 0.3, 0.9);
    c.mesh.bodyColumns = 40;
    c.mesh.aheadColumns = 6;
    c.mesh.wakeColumns = 6;
    c.mesh.radialCells = 40;
    c.mesh.finSpanCells = 6;
    c.mesh.wakeRadialCells = 8;
    c.mesh.azimuthalCells = 8;
    c.mesh.sting = true;
    c.mesh.firstCellM = 1e-4;
    c.mach = 2.0;
    c.pressurePa = 10000.0;
    c.checkFromM = 0.5;
    c.checkToM = 0.9;
    c.tolerance = 0.10;
    return c;
}

FrictionCase turbulentFrictionCase()
{
    FrictionCase c;
    c.name = QStringLiteral("Spalart-Allmaras with the wall function, ogive-cylinder, Mach 0.5, sea level");
    c.model = FlowModel::Turbulent;
    c.body = ogiveCylinder(0.3, 0.04, 1.2);
    // 40 columns and 30 rows leave the friction 10 to 30 % low in the middle of the cylinder; from
    // 60 and 48 it follows the flat plate's fall along the body.
    c.mesh.bodyColumns = 60;
    c.mesh.aheadColumns = 6;
    c.mesh.wakeColumns = 6;
    c.mesh.radialCells = 48;
    c.mesh.finSpanCells = 6;
    c.mesh.wakeRadialCells = 8;
    c.mesh.azimuthalCells = 8;
    c.mesh.sting = true;
    c.mesh.firstCellM = 2e-4;
    c.mach = 0.5;
    c.pressurePa = 101325.0;
    c.checkFromM = 0.5;
    c.checkToM = 1.0;
    return c;
}

namespace {

// The length along the profile's surface from the nose tip to station x.
double runLength(const BodyProfile& body, double x)
{
    double length = 0.0;
    for (size_t k = 1; k < body.x.size() && k < body.radius.size(); ++k) {
        const double x0 = body.x[k - 1];
        const double x1 = body.x[k];
        if (!(x1 > x0) || x <= x0)
            continue;
        const double t = std::min(1.0, (x - x0) / (x1 - x0));
        length += t * std::hypot(x1 - x0, body.radius[k] - body.radius[k - 1]);
    }
    return length;
}

// The stations of the cylinder, where the wall is parallel to the axis, from the wall samples.
std::vector<FrictionStation> stationsOf(const FrictionCase& c, const FlowResult& flow)
{
    const double density = c.pressurePa / (kAirGasConstant * c.temperatureK);
    const double viscosity = airViscosityPaS(c.temperatureK);
    const double laminarFactor = eckertLaminarFactor(c.mach, c.temperatureK);
    const double width = c.stationM > 0.0 ? c.stationM : 0.1;
    const double cylinderFrom = c.body.joints.empty() ? 0.0 : c.body.joints.back();
    std::vector<FrictionStation> stations;
    for (double x0 = cylinderFrom; x0 + width <= c.body.length + 1e-12; x0 += width) {
        double shear = 0.0, area = 0.0, yPlus = 0.0;
        for (const WallSample& w : flow.wallSamples)
            if (w.part == kTagBody && w.centre.x >= x0 && w.centre.x < x0 + width) {
                shear += w.shearPa.x * w.areaM2;
                yPlus += w.yPlus * w.areaM2;
                area += w.areaM2;
            }
        if (!(area > 0.0))
            continue;
        FrictionStation st;
        st.xM = x0 + 0.5 * width;
        st.runLengthM = runLength(c.body, st.xM);
        st.reynolds = density * flow.speedMS * st.runLengthM / viscosity;
        st.cf = shear / area / flow.dynamicPressurePa;
        st.yPlus = yPlus / area;
        st.reference = c.model == FlowModel::Turbulent ? schlichtingFlatPlateCf(st.reynolds)
                                                       : laminarFactor * blasiusFlatPlateCf(st.reynolds);
        st.checked = st.xM >= c.checkFromM && st.xM <= c.checkToM;
        stations.push_back(st);
    }
    return stations;
}

// The largest relative change of a checked station's friction between two readings.
double largestChange(const std::vector<FrictionStation>& before, const std::vector<FrictionStation>& after)
{
    double change = 0.0;
    for (size_t k = 0; k < before.size() && k < after.size(); ++k)
        if (after[k].checked && after[k].cf != 0.0)
            change = std::max(change, std::abs(after[k].cf / before[k].cf - 1.0));
    return change;
}

// Least-squares slope of ln C_f against ln Re_x over the checked stations.
double frictionSlope(const std::vector<FrictionStation>& stations)
{
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (const FrictionStation& st : stations)
        if (st.checked && st.cf > 0.0 && st.reynolds > 0.0) {
            const double x = std::log(st.reynolds);
            const double y = std::log(st.cf);
            n += 1.0;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
    const double den = n * sxx - sx * sx;
    return n >= 2.0 && den > 0.0 ? (n * sxy - sx * sy) / den : 0.0;
}

}  // namespace

FrictionCaseResult runFrictionCase(const FrictionCase& c)
{
    FrictionCaseResult result;
    QElapsedTimer timer;
    timer.start();
    const Mesh mesh = buildMesh(c.body, {}, c.mesh);
    if (!mesh.ok) {
        result.message = QStringLiteral("The mesh could not be made: %1").arg(mesh.message);
        return result;
    }
    result.cells = static_cast<long long>(mesh.cells.size());
    FlowSettings s;
    s.model = c.model;
    s.mach = c.mach;
    s.pressurePa = c.pressurePa;
    s.temperatureK = c.temperatureK;
    s.cfl = c.cfl;
    // Every round runs its full length: the study, not the update RMS, says when the friction is steady.
    s.tolerance = 1e-14;
    s.threads = c.threads;
    const int round = std::max(101, c.roundIterations);
    std::vector<FrictionStation> last;
    FlowResult flow;
    while (result.iterations < c.maxIterations) {
        s.maxIterations = std::max(101, std::min(round, c.maxIterations - result.iterations));
        flow = solveFlow(mesh, s);
        if (!flow.ok) {
            result.message = QStringLiteral("The flow was not solved: %1").arg(flow.message);
            result.seconds = timer.elapsed() / 1000.0;
            return result;
        }
        result.iterations += flow.iterations;
        ++result.rounds;
        std::vector<FrictionStation> now = stationsOf(c, flow);
        if (!last.empty()) {
            result.lastChange = largestChange(last, now);
            if (result.lastChange <= c.settleChange)
                result.converged = true;
        }
        last = std::move(now);
        if (result.converged)
            break;
        // The next round goes on from this state, second order from its first iteration.
        s.initialState = flow.cellStates;
        s.initialNuTilde = flow.nuTilde;
        s.firstOrderIterations = 0;
    }
    result.seconds = timer.elapsed() / 1000.0;
    result.stations = last;
    for (const FrictionStation& st : result.stations)
        if (st.checked && st.reference > 0.0)
            result.worstDeparture = std::max(result.worstDeparture, std::abs(st.cf / st.reference - 1.0));
    result.slope = frictionSlope(result.stations);
    result.ok = true;
    const bool anyChecked = std::any_of(result.stations.begin(), result.stations.end(),
                                        [](const FrictionStation& st) { return st.checked; });
    result.passed = anyChecked && result.converged && result.worstDeparture <= c.tolerance;
    const QString worst = QString::number(100.0 * result.worstDeparture, 'f', 1);
    const QString allowed = QString::number(100.0 * c.tolerance, 'g', 3);
    if (!anyChecked)
        result.message = QStringLiteral("No station of the cylinder lies in the checked span.");
    else if (!result.converged)
        result.message = QStringLiteral("The friction had not settled after %1 iterations; up to %2 % from the flat plate.")
                             .arg(result.iterations)
                             .arg(worst);
    else if (!result.passed)
        result.message = QStringLiteral("Up to %1 % from the flat plate, more than the %2 % allowed.").arg(worst, allowed);
    else
        result.message = QStringLiteral("Within %1 % of the flat plate at every checked station (up to %2 %).").arg(allowed, worst);
    return result;
}

}  // namespace thlm::aero3d
