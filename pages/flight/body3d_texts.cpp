/*
 * Composes the texts shown around a 3-D flow solve, from the running progress to the outcome, and
 * supplies two numeric helpers: mesh settings scaled by one factor and the motor thrust at the
 * flow's instant. The functions keep no state and work from their arguments alone. The optional
 * sentences on pitching and the jet begin with a space and are empty when they do not apply, so
 * they can be appended to other text as they are.
 */
#include "pages/flight/body3d_texts.h"

#include "aero3d/flow_result.h"
#include "project/solve_result.h"
#include "project/units.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

qint32 scaled(double count, double f)
{
    return qint32(std::round(count * f));
}

QString twoDigits(double value)
{
    // Two significant digits, with an exponent for very small values: 0.000123 reads 0.00012 and
    // 0.0000123 reads 1.2e-05.
    return QString::number(value, 'g', 2);
}

}  // namespace

QString body3dModelName(int model)
{
    if (model == 1)
        return QStringLiteral("laminar Navier-Stokes");
    if (model == 2)
        return QStringLiteral("turbulent Navier-Stokes (Spalart-Allmaras)");
    // Model 0 and unknown numbers both end here.
    return QStringLiteral("inviscid Euler");
}

QString formatElapsedMinutesSeconds(qint64 milliseconds)
{
    // Part seconds are cut off, not rounded: 754321 ms is 12 minutes and 34 seconds, "12:34".
    // Minutes run on past 59, as there is no hours field.
    const qint64 minutes = milliseconds / 60000;
    const qint64 seconds = milliseconds / 1000 - minutes * 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

// The factor scales the cell counts, while the domain's extents stay fixed in lengths. At 0.5 the
// mesh has 120 body columns, 50 radial cells, 8 cells over the fin span and 16 around.
aero3d::MeshSettings body3dPresetMeshSettings(double f, bool viscous, double viscousFirstCellMicrons)
{
    aero3d::MeshSettings s;
    const qint32 radial = scaled(100.0, f);
    s.bodyColumns = scaled(240.0, f);
    s.aheadColumns = scaled(40.0, f);
    s.wakeColumns = scaled(60.0, f);
    s.radialCells = radial;
    // The cap keeps six radial cells beyond those given to the fin span.
    s.finSpanCells = std::min(radial - 6, scaled(16.0, f));
    // The integer quarter of the radial count, held to at least four: 50 gives 12, and 10 gives 4
    // instead of 2.
    s.wakeRadialCells = std::max(radial / 4, 4);
    s.azimuthalCells = scaled(32.0, f);
    s.aheadLengths = 0.5;
    s.wakeLengths = 0.6;
    s.farRadiusLengths = 0.8;
    // Microns to metres, so 5 becomes 5e-6; an inviscid mesh passes 0 and ignores the argument.
    s.firstCellM = viscous ? viscousFirstCellMicrons * 1e-6 : 0.0;
    s.finInPitchPlane = true;
    // An inviscid mesh gets a sting, and a viscous one keeps the real base.
    s.sting = !viscous;
    return s;
}

QString body3dProgressText(const QString& stage, int iterationLimit, int iteration, double updateRms,
                           double tolerance, qint64 elapsedMs, bool cancelled)
{
    QStringList lines{stage};
    // A limit of 0 means the solving stage has not been set, so only the stage and the elapsed
    // time are shown.
    if (iterationLimit > 0) {
        // Before the first report there is no update RMS to show, and this line explains the wait.
        lines << (iteration < 1
                      ? QStringLiteral("Iteration 0 of at most %1 (the solver reports every 25)").arg(iterationLimit)
                      : QStringLiteral("Iteration %1 of at most %2").arg(iteration).arg(iterationLimit));
        if (iteration > 0)
            lines << QStringLiteral("Update RMS %1, tolerance %2").arg(twoDigits(updateRms), twoDigits(tolerance));
    }
    lines << QStringLiteral("Elapsed ") + formatElapsedMinutesSeconds(elapsedMs);
    if (cancelled)
        lines << QStringLiteral("Cancelling: the solver stops at its next report.");
    return lines.join(QLatin1Char('\n'));
}

QString body3dOutcomeText(bool converged, int iterations, int limit, double updateRms, double tolerance,
                          const QString& elapsed)
{
    if (converged)
        return QStringLiteral("Converged after %1 iterations (update RMS %2, tolerance %3) in %4.")
            .arg(iterations)
            .arg(twoDigits(updateRms), twoDigits(tolerance), elapsed);
    return QStringLiteral("NOT CONVERGED: stopped after %1 iterations (limit %2) with update RMS %3 against the "
                          "tolerance %4, in %5. The coefficients are those of the last iteration.")
        .arg(iterations)
        .arg(limit)
        .arg(twoDigits(updateRms), twoDigits(tolerance), elapsed);
}

QString momentText(bool si, double newtonMetres)
{
    if (si)
        return QString::number(newtonMetres, 'g', 4) + QStringLiteral(" N\u00b7m");
    // Divides by the newton metres in one pound-force foot: 100 N·m reads 73.76 lbf·ft.
    return QString::number(newtonMetres / 1.3558179483314003, 'g', 4) + QStringLiteral(" lbf\u00b7ft");
}

QString body3dPitchRateText(double pitchRateRadS)
{
    // A rate of exactly zero means no pitching, and a rate that is not finite is treated alike.
    // Otherwise 0.1 rad/s reads 5.7°/s.
    if (pitchRateRadS == 0.0 || !std::isfinite(pitchRateRadS))
        return QString();
    return QStringLiteral(" Pitching at %1\u00b0/s, nose up positive, about the centre of gravity at lift-off: C_m "
                          "includes the pitch damping.")
        .arg(QString::number(pitchRateRadS * 180.0 / 3.14159265358979323846, 'f', 1));
}

// Sets the thrust found in the flow beside the motor model's, which the caller passes in. The
// sentence says why the two need not agree: they are taken at different pressures, and only the
// second includes the nozzle efficiency.
QString body3dJetText(const aero3d::FlowResult& r, double motorThrustN)
{
    if (!r.jetOn)
        return QString();
    return QStringLiteral(" Motor jet, the nozzle's ideal exit flow (exhaust gamma %1, R %2 J/(kg\u00b7K)): %3 kg/s "
                          "through the exit and %4 of ideal thrust there at this air's pressure (the motor model "
                          "gives %5 at the site's, its nozzle efficiency included); %6 kg/s of exhaust out of the "
                          "domain. The pitch-plane view has one gas, so it shows neither Mach number nor temperature "
                          "with the jet; the 3-D view has both.")
        .arg(r.jetGamma, 0, 'f', 3)
        .arg(r.jetGasConstant, 0, 'f', 1)
        .arg(QString::number(r.jetMassFlowKgS, 'g', 4), formatForce(r.jetThrustN), formatForce(motorThrustN),
             QString::number(r.exhaustOutflowKgS, 'g', 4));
}

double motorThrustAtFlowInstantN(const EngineSolveResult& result)
{
    // Hybrid and solid results each keep their own operating point, so the engine type decides
    // which index is valid.
    const int index = result.summary.engineType == EngineType::Hybrid ? result.hybrid.operatingPoint.flowInstantIndex
                                                                       : result.solid.operatingPoint.flowInstantIndex;
    const std::vector<double>& thrust = result.burn.curve.thrustAmbientN;
    // The sign is tested before the cast, which would turn -1 into a huge index. An index outside
    // the thrust curve falls back to the performance figure.
    if (index >= 0 && index < static_cast<int>(thrust.size()))
        return thrust[static_cast<size_t>(index)];
    return result.performance.thrustAmbientN;
}

}  // namespace thlm
