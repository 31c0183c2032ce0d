// The nozzle cases of the verification self-test: an isentropic nozzle at first and second order
// against its total-pressure, total-temperature, mass and area-Mach closed forms; the residual
// metrics of a uniform and a radially clustered mesh; the display fields of a steady k-omega SST
// solve.
#include "app/selftests/flowfield/verification_selftest_parts.h"
#include "project/memory_outcome.h"

#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "flowfield/euler/euler_solver.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// The state-scaled update gate at 1e-4, CFL 0.6 ramped from 0.1 over 200 iterations, Serial CPU.
EulerSolverSettings gateSettings(const FlowfieldStudyCase& study, int cap)
{
    // Whatever is not overridden below stays as eulerSettingsFromQuasi1D set it, including the
    // gamma, gas constant and chamber totals that centerlineDeviation later reads from these same
    // settings.
    EulerSolverSettings s = eulerSettingsFromQuasi1D(study.reference);
    s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    s.tolerance = 1e-4;
    s.cfl = 0.6;
    s.startCfl = 0.1;
    s.cflRampIterations = 200;
    s.backend = EulerExecutionBackend::SerialCpu;
    // The cap is the caller's choice: 20000 for the runs judged on the converged flow, 1000 for
    // the mesh comparison and 300 for the SST fields.
    s.maxIterations = cap;
    return s;
}

FlowfieldMesh nozzleMesh(const FlowfieldStudyCase& study, int axial, int radial, double wallRefinement)
{
    FlowfieldMeshSettings m;
    m.axialCells = axial;
    m.radialCells = radial;
    // Without a plume the last axial column is the nozzle exit. exitPlaneMach and meshAreaRatio
    // both take the last station as the exit, so a plume block would spoil the area-Mach check.
    m.includePlume = false;
    m.wallRefinement = wallRefinement;
    return unlessOutOfMemory(generateAxisymmetricMesh(study.project, study.result, study.profile, m));
}

// The maxima start as NaN and the count as zero, so a result that was never evaluated fails its
// checks: NaN < 0.35 is false.
struct CenterlineDeviation {
    int cells = 0;
    double maxTotalPressure = std::numeric_limits<double>::quiet_NaN();
    double maxTotalTemperature = std::numeric_limits<double>::quiet_NaN();
};

// Largest relative deviation of the total pressure and temperature from the chamber's along the
// cells next to the axis.
CenterlineDeviation centerlineDeviation(const FlowfieldMesh& mesh, const EulerSolverResult& r, const EulerSolverSettings& s)
{
    CenterlineDeviation d;
    if (!r.valid || r.cellStates.size() != mesh.cells.size())
        return d;
    const double g = s.gamma;
    // The maxima are zeroed only once the field matches the mesh. They could not grow from NaN,
    // because std::max keeps a NaN first argument.
    d.maxTotalPressure = 0.0;
    d.maxTotalTemperature = 0.0;
    for (std::size_t k = 0; k < mesh.cells.size(); ++k) {
        if (mesh.cells[k].j != 0)
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[k], g);
        const double a = eulerSoundSpeed(w, g);
        const double m2 = (w.ux * w.ux + w.ur * w.ur) / (a * a);
        const double t = w.p / (w.rho * s.gasConstantJKgK);
        // The ratio of total to static temperature; raised to g/(g-1) it gives the pressure ratio.
        // For g = 1.4 and Mach 2 it is 1.8, so T0 = 1.8 T and p0 = 1.8^3.5 p, about 7.82 p.
        const double factor = 1.0 + 0.5 * (g - 1.0) * m2;
        const double p0 = w.p * std::pow(factor, g / (g - 1.0));
        const double t0 = t * factor;
        ++d.cells;
        d.maxTotalPressure = std::max(d.maxTotalPressure, std::abs(p0 / s.chamberTotalPressurePa - 1.0));
        d.maxTotalTemperature = std::max(d.maxTotalTemperature, std::abs(t0 / s.chamberTotalTemperatureK - 1.0));
        // std::max drops a NaN second argument, so one bad cell would vanish from the maxima.
        // Setting them to NaN here makes it stick through the later cells and fail the checks.
        if (!std::isfinite(p0) || !std::isfinite(t0))
            d.maxTotalPressure = d.maxTotalTemperature = std::numeric_limits<double>::quiet_NaN();
    }
    return d;
}

// The mesh's exit-to-throat area ratio from the outermost node radius of each axial station.
double meshAreaRatio(const FlowfieldMesh& mesh)
{
    // A negative node count is clamped to zero before the cast, which would otherwise turn it into
    // a huge size.
    std::vector<double> outer(static_cast<std::size_t>(std::max(mesh.axialNodes, 0)), 0.0);
    for (const FlowfieldMeshNode& n : mesh.nodes)
        if (n.i >= 0 && static_cast<std::size_t>(n.i) < outer.size())
            outer[static_cast<std::size_t>(n.i)] = std::max(outer[static_cast<std::size_t>(n.i)], n.r);
    if (outer.empty())
        return 0.0;
    // Areas go with the radius squared: a throat of 0.1 m and an exit of 0.2 m give 4. A station
    // that received no node keeps radius 0, which makes the throat 0 and the result 0 instead of a
    // division by zero.
    const double throat = *std::min_element(outer.begin(), outer.end());
    return throat > 0.0 ? (outer.back() / throat) * (outer.back() / throat) : 0.0;
}

// The supersonic root of the area-Mach relation, by bisection.
double supersonicMachOfAreaRatio(double eps, double g)
{
    // The area ratio A/A* that belongs to Mach m. For g = 1.4 and m = 2 it is (1.8 / 1.2)^3 / 2 =
    // 1.6875.
    auto ratio = [g](double m) {
        return std::pow(2.0 / (g + 1.0) * (1.0 + 0.5 * (g - 1.0) * m * m), 0.5 * (g + 1.0) / (g - 1.0)) / m;
    };
    // Above Mach 1 the ratio rises with Mach, so a midpoint whose ratio is below eps lies under
    // the root and becomes lo. For eps = 1.6875 the first midpoint, 25.5, is too high and becomes
    // hi, and the bracket then closes on 2. The caller must pass eps > 1; a ratio beyond that of
    // Mach 50 ends at 50.
    double lo = 1.0, hi = 50.0;
    for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        (ratio(mid) < eps ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Area-weighted Mach number of the last column of cells (the nozzle exit plane).
double exitPlaneMach(const FlowfieldMesh& mesh, const EulerSolverResult& r, double g)
{
    double sum = 0.0, weight = 0.0;
    if (r.cellStates.size() != mesh.cells.size())
        return std::numeric_limits<double>::quiet_NaN();
    for (std::size_t k = 0; k < mesh.cells.size(); ++k) {
        const FlowfieldMeshCell& c = mesh.cells[k];
        if (c.i != mesh.axialCells - 1)
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[k], g);
        // Area times radius is the cell's swept volume per radian, so outer cells count for the
        // larger ring they cover. Two cells of equal area at radii 0.01 and 0.03 weigh 1 to 3.
        const double w8 = c.area * c.r;
        sum += w8 * std::hypot(w.ux, w.ur) / eulerSoundSpeed(w, g);
        weight += w8;
    }
    // With no cell in the exit column the NaN reaches the caller's isfinite test and fails the
    // check.
    return weight > 0.0 ? sum / weight : std::numeric_limits<double>::quiet_NaN();
}

// Zero is refused as well as NaN and infinity, because rawOverUpdate divides by two of the values
// tested with this.
bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

bool metricsRecorded(const EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    return r.valid && positiveFinite(h.rawInitialL2.density) && positiveFinite(h.rawFinalL2.density)
           && positiveFinite(h.rawFinalL2.total) && positiveFinite(h.volumeNormalizedFinalL2.density)
           && positiveFinite(h.stateScaledUpdateFinal.max) && positiveFinite(r.finalValue);
}

// The raw residual relative to its first sample, over the largest state-scaled update.
double rawOverUpdate(const EulerSolverResult& r)
{
    const EulerResidualHistory& h = r.residualHistory;
    // A raw residual that fell from 10 to 1 with a largest update of 0.001 gives 0.1 / 0.001 =
    // 100. A zero divisor yields infinity or NaN, which the caller filters with positiveFinite.
    return h.rawFinalL2.density / h.rawInitialL2.density / h.stateScaledUpdateFinal.max;
}

// An empty vector passes, since all_of over nothing is true; the caller therefore tests for an
// empty k field itself.
bool physicalField(const std::vector<double>& v, bool strictlyPositive)
{
    return std::all_of(v.begin(), v.end(), [&](double x) {
        return std::isfinite(x) && std::abs(x) <= 1e300 && (strictlyPositive ? x > 0.0 : x >= 0.0);
    });
}

// Zero for an empty field makes the caller's "greater than zero" test fail without reading past
// the end.
double largest(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

}  // namespace

// Both isentropic runs and the SST run share one 120 x 32 mesh, while the residual comparison
// builds two smaller ones. A failed check does not stop the function, so the later cases still run
// and print.
void runNozzleVerification(bool& ok, const FlowfieldStudyCase& study)
{
    const FlowfieldMesh mesh = nozzleMesh(study, 120, 32, 3.0);
    const EulerSolverSettings first = gateSettings(study, 20000);
    const EulerSolverResult r1 = unlessOutOfMemory(solveEuler(mesh, study.reference, first));
    // Copying the first-order settings and changing the accuracy alone means a difference in
    // total-pressure loss comes from the scheme.
    EulerSolverSettings second = first;
    second.accuracy = EulerAccuracy::SecondOrderMuscl;
    const EulerSolverResult r2 = unlessOutOfMemory(solveEuler(mesh, study.reference, second));
    const CenterlineDeviation d1 = centerlineDeviation(mesh, r1, first);
    const CenterlineDeviation d2 = centerlineDeviation(mesh, r2, second);
    printText(QStringLiteral("  isentropic: centerline cells=%1 iters=%2 reason=%3 maxP0dev=%4 maxT0dev=%5 massImb=%6\n")
                  .arg(d1.cells)
                  .arg(r1.residualHistory.iterations)
                  .arg(eulerConvergenceReasonName(r1.convergenceReason), defaultNumber(d1.maxTotalPressure),
                       defaultNumber(d1.maxTotalTemperature), defaultNumber(r1.massImbalanceFraction)));
    reportCheck(ok, QStringLiteral("isentropic case converged on the normalized-update gate"),
                r1.valid && r1.converged && r1.convergenceReason == EulerConvergenceReason::Converged);
    reportCheck(ok, QStringLiteral("first-order total-pressure loss stays inside the dissipation envelope (<35%)"),
                d1.cells > 0 && d1.maxTotalPressure < 0.35);
    reportCheck(ok, QStringLiteral("adiabatic flow conserves total temperature along the centerline (<5%)"),
                d1.cells > 0 && d1.maxTotalTemperature < 0.05);
    reportCheck(ok, QStringLiteral("nozzle mass conserved inlet to exit (<2%)"),
                std::isfinite(r1.massImbalanceFraction) && r1.massImbalanceFraction < 0.02);
    const double eps = meshAreaRatio(mesh);
    // Zero stands for "no supersonic root" when the mesh has no usable throat or no expansion, and
    // the machOfArea > 1 test below then fails.
    const double machOfArea = eps > 1.0 ? supersonicMachOfAreaRatio(eps, second.gamma) : 0.0;
    const double exitMach = exitPlaneMach(mesh, r2, second.gamma);
    printText(QStringLiteral("  isentropic second-order: maxP0dev=%1 maxT0dev=%2 iters=%3 reason=%4\n")
                  .arg(defaultNumber(d2.maxTotalPressure), defaultNumber(d2.maxTotalTemperature))
                  .arg(r2.residualHistory.iterations)
                  .arg(eulerConvergenceReasonName(r2.convergenceReason)));
    // The factor leaves 5% slack: a first-order loss of 0.20 admits a second-order loss up to
    // 0.21.
    reportCheck(ok, QStringLiteral("second-order is not more dissipative than first-order (total pressure)"),
                r2.valid && d2.cells > 0 && d2.maxTotalPressure <= 1.05 * d1.maxTotalPressure);
    printText(QStringLiteral("  area-Mach: eps=%1 M(eps)=%2 second-order exit Mach=%3\n")
                  .arg(defaultNumber(eps), defaultNumber(machOfArea), defaultNumber(exitMach)));
    reportCheck(ok, QStringLiteral("second-order exit Mach satisfies the isentropic area-Mach relation (<5%)"),
                machOfArea > 1.0 && std::isfinite(exitMach) && std::abs(exitMach - machOfArea) / machOfArea < 0.05);

    // The same 1000-iteration march on a uniform and a wall-clustered radial spacing: the raw
    // residual weighs the large outer cells, the update norm the small clustered ones.
    const FlowfieldMesh uniform = nozzleMesh(study, 60, 24, 1.0);
    // The cell counts match the uniform mesh, so the two runs differ in radial spacing only.
    const FlowfieldMesh clustered = nozzleMesh(study, 60, 24, 8.0);
    const EulerSolverSettings shortRun = gateSettings(study, 1000);
    const EulerSolverResult low = unlessOutOfMemory(solveEuler(uniform, study.reference, shortRun));
    const EulerSolverResult high = unlessOutOfMemory(solveEuler(clustered, study.reference, shortRun));
    reportCheck(ok, QStringLiteral("all residual metrics recorded finite and positive on both meshes"),
                metricsRecorded(low) && metricsRecorded(high));
    const double lowRatio = rawOverUpdate(low);
    const double highRatio = rawOverUpdate(high);
    printText(QStringLiteral("  metric inflation rawRel/updMax: low=%1 high=%2\n")
                  .arg(defaultNumber(lowRatio), defaultNumber(highRatio)));
    // The ratio must grow by more than a fifth, so 50 on the uniform mesh needs over 60 on the
    // clustered one. The finite tests come first because an infinite high ratio would satisfy the
    // comparison.
    reportCheck(ok, QStringLiteral("raw-RHS inflation vs update norm grows with radial clustering"),
                positiveFinite(lowRatio) && positiveFinite(highRatio) && highRatio > 1.2 * lowRatio);

    // No convergence is asked of this run: 300 iterations are enough to fill the fields, and the
    // checks below look only at their size, sign and maxima.
    EulerSolverSettings sst = gateSettings(study, 300);
    sst.viscous = true;
    sst.transport = buildViscousTransportModel(study.result, 0.66);
    sst.turbulenceModel = FlowfieldTurbulenceModel::KOmegaSst;
    const EulerSolverResult t = unlessOutOfMemory(solveEuler(mesh, study.reference, sst));
    const std::size_t cells = mesh.cells.size();
    reportCheck(ok, QStringLiteral("steady SST result exposes k/omega display fields (twoEqnRan + sized)"),
                t.sstRan && t.kField.size() == cells && t.omegaField.size() == cells);
    // k may be zero in a cell, but omega must stay above zero because the eddy viscosity divides
    // by it.
    reportCheck(ok, QStringLiteral("steady SST k/omega field is physical (k >= 0, omega > 0, finite)"),
                !t.kField.empty() && physicalField(t.kField, false) && physicalField(t.omegaField, true));
    // The recorded maxima may exceed the field's own by about 0.1%: with maxK = 100 the largest
    // cell must reach 99.9.
    reportCheck(ok, QStringLiteral("steady SST k/omega field is non-trivial + consistent with result stats"),
                largest(t.kField) > 0.0 && largest(t.omegaField) > 0.0 && largest(t.kField) >= 0.999 * t.maxK
                    && largest(t.omegaField) >= 0.999 * t.maxOmega);
    reportCheck(ok, QStringLiteral("steady SST eddy-viscosity ratio bounded (mu_t/mu < ratioCap = 1e5)"),
                std::isfinite(t.sstMaxTurbulentViscosityRatio) && t.sstMaxTurbulentViscosityRatio < 1e5);
}

}  // namespace thlm
