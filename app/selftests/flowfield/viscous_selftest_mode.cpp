// --viscous-selftest, its start and its laminar half: the transport model, the laminar solve on
// every backend, the boundary layer, the wall stations and their exports.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/selftest_device.h"
#include "app/selftests/flowfield/viscous_selftest.h"

#include "engine/liquid_solver.h"
#include "export/flowfield_result_json.h"
#include "export/reports/engine_report.h"
#include "export/solve_result_json.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "project/mass_budget_result.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>

namespace thlm {

ViscousFieldParity compareViscousFields(const EulerSolverResult& a, const EulerSolverResult& b)
{
    ViscousFieldParity p;
    // Empty fields are refused because a loop over no cells would report a perfect match.
    if (!a.valid || !b.valid || a.cellStates.size() != b.cellStates.size() || a.cellStates.empty())
        return p;
    for (std::size_t c = 0; c < a.cellStates.size(); ++c) {
        // Each state is converted with its own result's gamma, so the pressures are those of the
        // run that produced them.
        const EulerPrimitiveState wa = conservedToPrimitive(a.cellStates[c], a.gamma);
        const EulerPrimitiveState wb = conservedToPrimitive(b.cellStates[c], b.gamma);
        // This leaves compared false although the maxima may already hold values from earlier
        // cells, so callers must test compared before they trust the numbers.
        if (!eulerStatePhysical(wa) || !eulerStatePhysical(wb))
            return p;
        // The second result is the reference the differences are divided by: 1.99e6 Pa against
        // 2.00e6 Pa gives 0.005. The floors keep a near-zero reference from inflating the ratio.
        p.maxRelRho = std::max(p.maxRelRho, std::fabs(wa.rho - wb.rho) / std::max(std::fabs(wb.rho), 1e-9));
        p.maxRelP = std::max(p.maxRelP, std::fabs(wa.p - wb.p) / std::max(std::fabs(wb.p), 1.0));
    }
    p.compared = true;
    return p;
}

bool readsAsCpuOnlyViscousNote(const QString& text)
{
    // Both phrases must occur, in any letter case. A text that mentions coupled eddy-viscosity is
    // exempt, because that solve may name its own reason for leaving the GPU: "viscous solves are
    // CPU-only" matches, "coupled eddy-viscosity is CPU-only for viscous runs" does not.
    return text.contains(QLatin1String("CPU-only"), Qt::CaseInsensitive)
           && text.contains(QLatin1String("viscous"), Qt::CaseInsensitive)
           && !text.contains(QLatin1String("coupled eddy-viscosity"), Qt::CaseInsensitive);
}

namespace {

// The difference is relative to b, the expected value, with a floor of 1e-12 so that an expected
// zero does not divide by zero. NaN or infinity on either side fails.
bool relativelyClose(double a, double b, double tolerance)
{
    return std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) / std::max(std::fabs(b), 1e-12) <= tolerance;
}

// The fallback reason is kept in the result and again in its execution summary, so a stale note
// could survive in any one of these texts.
bool noCpuOnlyViscousNote(const EulerSolverResult& r)
{
    return !readsAsCpuOnlyViscousNote(r.backendFallbackReason)
           && !readsAsCpuOnlyViscousNote(r.executionSummary.fallbackReason)
           && !readsAsCpuOnlyViscousNote(r.executionSummary.unsupportedFeatureReason);
}

// The model is filled by hand, so these checks need neither an engine solve nor a mesh and their
// expected values follow from the numbers below.
void transportChecks(EulerSelftestReport& t)
{
    ViscousTransportModel m;
    m.valid = true;
    m.refTemperatureK = 3000.0;
    m.refViscosityPaS = 9e-5;
    m.prandtl = 0.5;
    m.cpJkgK = 2000.0;
    m.omega = 0.66;
    // This model gets an exponent but is not marked valid, so the check shows that it yields zero
    // transport rather than numbers from unset references.
    ViscousTransportModel invalid;
    invalid.omega = 0.66;
    t.check("mu(Tref) == muRef", relativelyClose(m.viscosity(3000.0), 9e-5, 1e-9));
    // Only the direction is tested. With a power law of exponent 0.66, doubling the temperature
    // raises the viscosity by 2^0.66, about 1.58 times.
    t.check("mu increases with T (power law)", m.viscosity(4000.0) > m.viscosity(2000.0));
    t.check("mu > 0 across range", m.viscosity(1000.0) > 0.0 && m.viscosity(5000.0) > 0.0);
    // At the reference temperature this is 9e-5 x 2000 / 0.5 = 0.36 W/(m K).
    t.check("k == mu*Cp/Pr", relativelyClose(m.conductivity(3000.0), 2000.0 * m.viscosity(3000.0) / 0.5, 1e-9));
    t.check("k > 0 where mu > 0", m.conductivity(3500.0) > 0.0);
    t.check("invalid model returns zero transport",
            invalid.viscosity(3000.0) == 0.0 && invalid.conductivity(3000.0) == 0.0);
    t.check("non-physical T returns zero", m.viscosity(-5.0) == 0.0);
}

// Printed with or without a device and never judged here. When the fields could not be compared
// the maxima are not meaningful, and the checks on p.compared report that.
void metalParityLine(const char* head, const EulerSolverResult& gpu, const ViscousFieldParity& p)
{
    printText(QStringLiteral("  %1: resident=%2 maxRelRho=%3 maxRelP=%4 gateMaxRel=%5\n")
                  .arg(QString::fromUtf8(head))
                  .arg(gpu.gpuResidentMarchUsed ? 1 : 0)
                  .arg(defaultNumber(p.maxRelRho), defaultNumber(p.maxRelP), defaultNumber(gpu.gpuStateMaxRelError)));
}

// The result's own flag and its execution summary must agree that the whole march ran on the GPU,
// and the state error it recorded must stay under 0.5%. A null order leaves the solver-order text
// untested.
bool residentLaminar(const EulerSolverResult& r, const char* order)
{
    return r.valid && r.gpuResidentMarchUsed && r.executionSummary.gpuResidentSolve && r.executionSummary.gpuEligible
           && r.gpuStateMaxRelError < 0.005 && containsText(r.executionSummary.physicsModel, "laminar viscous")
           && (order == nullptr || containsText(r.executionSummary.solverOrder, order)) && noCpuOnlyViscousNote(r);
}

// A fallback must still deliver a valid result, only not from the GPU. textTest adds the wording
// test and is switched off for the coupled eddy-viscosity run.
bool fellBack(const EulerSolverResult& r, bool textTest)
{
    return r.valid && !r.gpuResidentMarchUsed && !r.executionSummary.gpuEligible && (!textTest || noCpuOnlyViscousNote(r));
}

// The speed of a cell of the result's field.
double cellSpeed(const EulerSolverResult& r, int cell)
{
    // The NaN for a missing cell or a density that is not positive makes the "slower than"
    // comparisons in wallChecks fail, as comparisons with NaN are false.
    if (cell < 0 || cell >= static_cast<int>(r.cellStates.size()))
        return std::nan("");
    const EulerConservedState& u = r.cellStates[static_cast<std::size_t>(cell)];
    // Speed is the length of the momentum vector over the density: momenta 3 and 4 at density 0.5
    // give 10.
    return u.rho > 0.0 ? std::hypot(u.rhoUx, u.rhoUr) / u.rho : std::nan("");
}

// Takes fx.laminarResult as the baseline and repeats the same case on the other backends, changing
// a copy of the settings each time so the fixture stays as the turbulence half expects it. What is
// expected of the Metal runs depends on fx.device.
void backendChecks(EulerSelftestReport& t, ViscousSelftestFixture& fx)
{
    const EulerSolverResult& lam = fx.laminarResult;
    EulerSolverSettings par = fx.laminar;
    par.backend = EulerExecutionBackend::ParallelCpu;
    const EulerSolverResult p = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, par, flowfieldMetalResidentOps()));
    // The backend is compared with the request and at least two threads are required, so a run
    // that quietly went serial does not pass as parallel.
    t.check("parallel viscous backend records thread count",
            p.backendUsed == EulerExecutionBackend::ParallelCpu && p.profile.threadCount >= 2);
    t.check("serial vs parallel viscous status unchanged",
            p.valid == lam.valid && p.converged == lam.converged && p.convergenceReason == lam.convergenceReason);
    // The residuals need only agree to 1e-5, since sums split over threads may add in another
    // order and round differently.
    t.check("serial vs parallel viscous residuals close",
            relativelyClose(p.residualHistory.finalDensity, lam.residualHistory.finalDensity, 1e-5)
                && relativelyClose(p.residualHistory.finalTotal, lam.residualHistory.finalTotal, 1e-5));
    t.check("serial vs parallel viscous mass balance close",
            relativelyClose(p.massImbalanceFraction, lam.massImbalanceFraction, 1e-5));
    // Availability of y+ must match first. Its value is compared only when the baseline has one,
    // so two runs without y+ still count as equal.
    t.check("serial vs parallel viscous wall outputs unchanged",
            p.wallStations.size() == lam.wallStations.size() && p.yPlusAvailable == lam.yPlusAvailable
                && (!lam.yPlusAvailable || relativelyClose(p.maxYPlus, lam.maxYPlus, 1e-5)));
    t.check("parallel viscous field finite and physical", p.valid && p.physical && solutionIsPhysical(p));

    EulerSolverSettings metal = fx.laminar;
    metal.backend = EulerExecutionBackend::MetalGpu;
    metal.gpuFinalCheck = true;
    metal.gpuCheckSamples = 3;
    const EulerSolverResult g = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, metal, flowfieldMetalResidentOps()));
    // The laminar CPU field goes second and is therefore the reference for the relative
    // differences.
    const ViscousFieldParity gp = compareViscousFields(g, lam);
    // With a device the run must stay resident and match the CPU field; without one the same
    // request must still finish elsewhere and say so. One of the two branches runs, so the number
    // of checks depends on the machine.
    if (fx.device) {
        t.check("first-order laminar viscous runs on the resident Metal GPU (corrected, parity-gated)",
                residentLaminar(g, nullptr));
        // Float32 marching cannot repeat the double-precision field exactly, hence 0.5% on density
        // and pressure. The mass imbalance is already a fraction, so its difference is taken as it
        // is.
        t.check("first-order laminar viscous Metal field is float32-close to the CPU field",
                gp.compared && gp.maxRelRho < 0.005 && gp.maxRelP < 0.005
                    && std::fabs(g.massImbalanceFraction - lam.massImbalanceFraction) < 0.005);
        // The exported decision is read back from JSON, so the check covers what a report reader
        // sees and not just the flags in the result. A missing object reads as empty and fails the
        // tests.
        const QJsonObject j = eulerSolverResultToJson(g);
        const QJsonObject decision = j.value(QStringLiteral("backend_decision")).toObject();
        t.check("backend decision JSON reports laminar viscous on Metal resident",
                containsText(decision.value(QStringLiteral("physics_model")).toString(), "laminar viscous")
                    && containsText(decision.value(QStringLiteral("actual_backend")).toString(), "whole march")
                    && decision.value(QStringLiteral("gpu_resident_solve")).toBool()
                    && decision.value(QStringLiteral("gpu_eligible")).toBool());
        const QJsonObject exec = j.value(QStringLiteral("execution_backend")).toObject();
        const QJsonObject vt = j.value(QStringLiteral("viscous_transport")).toObject();
        t.check("execution backend JSON reports laminar viscous transport status",
                containsText(exec.value(QStringLiteral("physics_model")).toString(), "laminar viscous")
                    && j.value(QStringLiteral("viscous_used")).toBool()
                    && containsText(vt.value(QStringLiteral("model")).toString(), "power-law")
                    && vt.contains(QStringLiteral("reference_station")));
        // Older wording in either form would contradict the resident run that has just been
        // checked.
        const QString accel = exec.value(QStringLiteral("gpu_inviscid_acceleration_status")).toString();
        t.check("laminar viscous GPU-acceleration status does not falsely claim CPU-only",
                !accel.contains(QLatin1String("viscous solves are CPU-only"))
                    && !accel.contains(QLatin1String("viscous is CPU-only")));
    } else {
        t.check("first-order laminar viscous Metal request falls back for missing device", fellBack(g, true));
    }
    metalParityLine("laminar Metal parity", g, gp);

    // This case needs a serial run of its own as reference, because laminarResult was made with
    // other settings. Both second-order runs stop at the same cap of 256 iterations, and agreement
    // is required, not convergence.
    EulerSolverSettings second = fx.laminar;
    second.backend = EulerExecutionBackend::SerialCpu;
    second.accuracy = EulerAccuracy::SecondOrderMuscl;
    second.slopeScale = 0.5;
    second.maxIterations = 256;
    const EulerSolverResult s2 = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, second, flowfieldMetalResidentOps()));
    // Only the backend changes between the pair, so a difference in the fields comes from where
    // the march ran.
    second.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult g2 = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, second, flowfieldMetalResidentOps()));
    const ViscousFieldParity gp2 = compareViscousFields(g2, s2);
    if (fx.device) {
        t.check("second-order laminar viscous runs on the resident Metal GPU (corrected)", residentLaminar(g2, "second-order"));
        t.check("second-order laminar viscous Metal field is float32-close to the CPU field",
                gp2.compared && gp2.maxRelRho < 0.005 && gp2.maxRelP < 0.005);
    } else {
        t.check("second-order laminar viscous Metal request falls back for missing device", fellBack(g2, true));
    }
    metalParityLine("second-order laminar Metal parity", g2, gp2);

    EulerSolverSettings coupled = fx.laminar;
    coupled.backend = EulerExecutionBackend::MetalGpu;
    coupled.turbulenceModel = FlowfieldTurbulenceModel::AlgebraicEddyViscosity;
    coupled.eddyCoupled = true;
    // 32 iterations suffice, because the checks look at the backend choice and its stated reason
    // and not at the flow.
    coupled.maxIterations = 32;
    const EulerSolverResult gc = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, coupled, flowfieldMetalResidentOps()));
    // Without a device the fallback says nothing about the physics, so its wording is left alone.
    // With one, the solve must still leave the GPU and name coupled eddy-viscosity as the reason.
    if (!fx.device)
        t.check("coupled eddy-viscosity laminar Metal falls back cleanly (no device)", fellBack(gc, false));
    else
        t.check("coupled eddy-viscosity laminar Metal fallback reason is specific",
                gc.valid && !gc.gpuResidentMarchUsed
                    && containsText(gc.executionSummary.unsupportedFeatureReason, "coupled eddy-viscosity")
                    && !readsAsCpuOnlyViscousNote(gc.executionSummary.unsupportedFeatureReason));
}

// The caller runs this only when both the inviscid and the laminar results are valid. It moves
// from the boundary layer to the wall stations, their summary, the exports and last a coarser
// mesh.
void wallChecks(EulerSelftestReport& t, ViscousSelftestFixture& fx)
{
    const EulerSolverResult& lam = fx.laminarResult;
    const EulerSolverResult& inv = fx.inviscidResult;
    const int nR = fx.mesh.radialCells;
    // Cells are indexed station by station with the radial index running fastest, axis first. On
    // the 60 x 24 mesh the exit wall cell is 59 x 24 + 23 = 1439 and the exit axis cell 1416.
    const int exitWall = (fx.mesh.axialCells - 1) * nR + nR - 1;
    const int exitAxis = (fx.mesh.axialCells - 1) * nR;
    const double visWall = cellSpeed(lam, exitWall);
    const double visAxis = cellSpeed(lam, exitAxis);
    const double invWall = cellSpeed(inv, exitWall);
    printText(QStringLiteral("  exit speed (m/s): visWall=%1 visAxis=%2 invWall=%3\n")
                  .arg(defaultNumber(visWall), defaultNumber(visAxis), defaultNumber(invWall)));
    t.check("viscous near-wall slower than centerline (boundary layer)", visWall < visAxis);
    t.check("viscous near-wall slower than inviscid near-wall", visWall < invWall);
    // Magnitudes are compared so that the sign convention of the two flows does not matter, and
    // the first test keeps the division away from zero. An inlet of 10 kg/s with an outlet of 9.5
    // gives 5% and passes.
    t.check("viscous inlet/outlet mass flow conserved (<8%)",
            std::fabs(lam.inletMassFlowKgS) > 1e-9
                && std::fabs(std::fabs(lam.inletMassFlowKgS) - std::fabs(lam.outletMassFlowKgS))
                           / std::fabs(lam.inletMassFlowKgS)
                       < 0.08);
    t.check("inviscid solve produces no wall stations", inv.wallStations.empty());
    // A laminar run that did not converge has already failed a check in runViscousLaminarSections,
    // so skipping these does not hide it.
    if (lam.converged) {
        t.check("converged viscous solve produces wall stations", !lam.wallStations.empty());
        // An empty station list starts this flag at false, because the loop would otherwise leave
        // it true without having tested a station.
        bool finite = !lam.wallStations.empty();
        bool shear = false;
        bool reynolds = false;
        bool adiabatic = true;
        double largestShear = 0.0;
        for (const EulerWallStation& w : lam.wallStations) {
            finite = finite && std::isfinite(w.x) && std::isfinite(w.r) && std::isfinite(w.tauW) && std::isfinite(w.qW)
                     && std::isfinite(w.reX) && std::isfinite(w.y) && std::isfinite(w.uTau) && std::isfinite(w.yPlus);
            shear = shear || w.tauW > 0.0;
            reynolds = reynolds || w.reX > 0.0;
            largestShear = std::max(largestShear, std::fabs(w.tauW));
            // The heat-flux limit follows the largest shear met so far, with a floor of 1: a shear
            // of 500 allows 5e-4. Early stations are judged against a smaller limit than later
            // ones, so the shear must be updated first.
            adiabatic = adiabatic && std::fabs(w.qW) <= 1e-6 * std::max(1.0, largestShear);
        }
        t.check("wall stations all finite", finite);
        t.check("wall shear positive somewhere", shear);
        t.check("near-wall Reynolds positive somewhere", reynolds);
        t.check("adiabatic wall heat flux ~ 0", adiabatic);
    }
    // An unavailable y+ must come with a status text, so the user learns why there is no number.
    t.check("inviscid solve: wall quality unavailable", !inv.yPlusAvailable && !inv.yPlusStatus.isEmpty());
    // This return also skips the JSON, PDF and coarse-mesh checks below, all of which rely on the
    // y+ data of a converged run.
    if (!lam.converged)
        return;
    t.check("converged laminar: wall quality available", lam.yPlusAvailable && lam.yPlusStations >= 1);
    // The small slack lets a mean that was rounded slip past the extremes when nearly all the
    // stations share one value.
    t.check("y+ min/avg/max finite, ordered, nonnegative",
            std::isfinite(lam.minYPlus) && std::isfinite(lam.meanYPlus) && std::isfinite(lam.maxYPlus)
                && lam.minYPlus >= 0.0 && lam.maxYPlus >= lam.minYPlus && lam.minYPlus - 1e-9 <= lam.meanYPlus
                && lam.meanYPlus <= lam.maxYPlus + 1e-9);
    // Shares the empty-list rule of the finite flag above. The first-cell distance must be above
    // zero, while y+ and the friction velocity may be zero, as at a point without shear.
    bool perStation = !lam.wallStations.empty();
    for (const EulerWallStation& w : lam.wallStations)
        perStation = perStation && std::isfinite(w.yPlus) && w.yPlus >= 0.0 && std::isfinite(w.uTau) && w.uTau >= 0.0
                     && w.y > 0.0;
    t.check("per-station y+/u_tau finite; first-cell distance positive", perStation);
    t.check("first off-wall cell height range finite/positive",
            std::isfinite(lam.minWallDistanceM) && std::isfinite(lam.maxWallDistanceM) && lam.minWallDistanceM > 0.0
                && lam.minWallDistanceM <= lam.maxWallDistanceM);
    t.check("wall quality labeled an estimate, not validated RANS",
            containsText(lam.yPlusBasis, "estimate") && !containsText(lam.yPlusBasis, "validated")
                && !containsText(lam.yPlusStatus, "validated") && !containsText(lam.wallQuality, "validated"));
    t.check("near-wall treatment recommendation present", !lam.wallQuality.isEmpty());
    t.check("turbulence-disabled wall quality uses laminar (non-preview) basis",
            containsText(lam.yPlusBasis, "laminar") && !containsText(lam.yPlusBasis, "coupled"));
    // The growth ratio is optional, so its absence is no failure and shows as n/a in the line
    // below.
    if (lam.wallGrowthAvailable)
        t.check("wall-normal growth ratio estimate finite/positive",
                std::isfinite(lam.wallGrowthRatio) && lam.wallGrowthRatio > 0.0);
    printText(QStringLiteral("  wall y+: min=%1 avg=%2 max=%3 growth=%4\n")
                  .arg(defaultNumber(lam.minYPlus), defaultNumber(lam.meanYPlus), defaultNumber(lam.maxYPlus),
                       lam.wallGrowthAvailable ? defaultNumber(lam.wallGrowthRatio) : QStringLiteral("n/a")));
    const QJsonObject wq = wallQualityJson(lam);
    t.check("wall-quality JSON export available",
            wq.value(QStringLiteral("available")).toBool() && wq.contains(QStringLiteral("min_y_plus"))
                && wq.contains(QStringLiteral("average_y_plus")) && wq.contains(QStringLiteral("max_y_plus"))
                && wq.value(QStringLiteral("validation_note")).toString().contains(QLatin1String("not validated RANS")));
    const QJsonArray stations = wq.value(QStringLiteral("wall_stations")).toArray();
    // An empty array yields an empty object, so the key tests fail in an orderly way and nothing
    // is read from a missing first entry.
    const QJsonObject first = stations.isEmpty() ? QJsonObject() : stations.first().toObject();
    t.check("wall-quality JSON exports per-station y+/u_tau/first-cell distance",
            !stations.isEmpty() && first.contains(QStringLiteral("y_plus"))
                && first.contains(QStringLiteral("friction_velocity_m_s"))
                && first.contains(QStringLiteral("wall_normal_distance_m")));
    // A missing level turns into an empty object on the way down, so the check fails if the solve
    // JSON has lost the nesting.
    const QJsonObject withField = solveResultToJson(fx.engine, &lam)
                                      .value(QStringLiteral("flowfield_studio"))
                                      .toObject()
                                      .value(QStringLiteral("wall_quality"))
                                      .toObject();
    t.check("solve JSON can carry Flowfield Studio wall quality",
            withField.value(QStringLiteral("available")).toBool()
                && withField.contains(QStringLiteral("wall_refinement_recommendation")));
    const QJsonObject without = solveResultToJson(fx.engine, nullptr)
                                    .value(QStringLiteral("flowfield_studio"))
                                    .toObject()
                                    .value(QStringLiteral("wall_quality"))
                                    .toObject();
    // The default of true means a missing "available" key counts as available and fails; the
    // export has to state false explicitly.
    t.check("solve JSON reports unavailable wall quality without Flowfield result",
            !without.value(QStringLiteral("available")).toBool(true)
                && containsText(without.value(QStringLiteral("status")).toString(),
                                "requires converged viscous wall result"));
    {
        const QString pdf = QDir::tempPath() + QStringLiteral("/thlm_wall_quality_selftest.pdf");
        // An old file is removed first, so its existence afterwards proves that this run wrote it.
        // The second removal leaves the temporary folder as it was.
        QFile::remove(pdf);
        QString pdfError;
        const bool written = exportPdfReport(pdf, fx.project, fx.engine, MassBudgetResult{}, QString(), pdfError, &lam, nullptr);
        t.check("PDF report exports with Flowfield wall quality attached", written && QFileInfo::exists(pdf));
        QFile::remove(pdf);
    }

    // Eight evenly spaced radial cells replace 24 clustered ones. The first cell centre then sits
    // farther from the wall, and y+ grows with that distance.
    FlowfieldMeshSettings coarseSettings;
    coarseSettings.axialCells = 60;
    coarseSettings.radialCells = 8;
    coarseSettings.wallRefinement = 1.0;
    const FlowfieldMesh coarse = unlessOutOfMemory(
        generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, coarseSettings));
    const FlowfieldSolution coarseStart = generateQuasi1DFlowfield(fx.project, fx.engine, fx.profile, {});
    // The laminar settings are reused unchanged, so a higher y+ comes from the mesh.
    const EulerSolverResult cr = unlessOutOfMemory(
        solveEulerResident(coarse, coarseStart, fx.laminar, flowfieldMetalResidentOps()));
    if (cr.yPlusAvailable && lam.yPlusAvailable) {
        t.check("coarser wall-normal mesh raises max y+", cr.maxYPlus > lam.maxYPlus);
        // A warning is expected when y+ leaves the viscous sublayer (above 5) without lying wholly
        // in the 30 to 300 range of wall functions. A range of 12 to 40 must warn, while 35 to
        // 200, or a maximum of 4, asks for nothing.
        if (cr.maxYPlus > 5.0 && (cr.maxYPlus > 300.0 || cr.minYPlus < 30.0)) {
            bool warned = false;
            for (const EulerSolverWarning& w : cr.warnings)
                warned = warned || w.message.contains(QLatin1String("y+")) || w.message.contains(QLatin1String("wall-normal"));
            t.check("coarse near-wall mesh triggers a wall-quality warning", warned);
        }
    }
}

}  // namespace

// Needs the project, engine, transport and device of the fixture to be set already. It fills in
// the profile, mesh, reference, settings and both results, which the turbulence half finds in the
// same fixture.
void runViscousLaminarSections(EulerSelftestReport& t, ViscousSelftestFixture& fx)
{
    fx.profile = buildEngineProfile(fx.project, fx.engine);
    FlowfieldMeshSettings m;
    m.axialCells = 60;
    m.radialCells = 24;
    m.wallRefinement = 6.0;
    fx.mesh = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, m));
    fx.reference = generateQuasi1DFlowfield(fx.project, fx.engine, fx.profile, {});
    fx.inviscid = eulerSettingsFromQuasi1D(fx.reference);
    fx.inviscid.maxIterations = 6000;
    fx.inviscid.tolerance = 1e-4;
    // The laminar settings start as a copy of the inviscid ones, so the two runs share mesh,
    // start, tolerance and iteration cap, and wallChecks can put their difference down to the
    // viscous terms.
    fx.laminar = fx.inviscid;
    fx.laminar.viscous = true;
    // The adiabatic check in wallChecks expects practically no wall heat flux from this run.
    fx.laminar.wallThermal = 0;
    fx.laminar.transport = fx.transport;
    fx.inviscidResult = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, fx.inviscid, flowfieldMetalResidentOps()));
    fx.laminarResult = unlessOutOfMemory(
        solveEulerResident(fx.mesh, fx.reference, fx.laminar, flowfieldMetalResidentOps()));
    const EulerSolverResult& lam = fx.laminarResult;
    printText(QStringLiteral("  viscous: ") + lam.status + QLatin1Char('\n'));
    t.check("viscous transport model valid for solve", fx.laminar.transport.valid);
    t.check("viscous solve valid + physical", lam.valid && lam.physical && solutionIsPhysical(lam));
    t.check("viscous solve converged", lam.converged);
    // The history has to hold samples as well, since a finite final value alone would not show
    // that the residual was recorded.
    t.check("viscous residual finite",
            !lam.residualHistory.densityResidualHistory.empty() && std::isfinite(lam.residualHistory.finalDensity));
    backendChecks(t, fx);
    // An invalid field has no speeds or wall data to compare; for the laminar run the validity
    // check above has already recorded the failure.
    if (fx.inviscidResult.valid && lam.valid)
        wallChecks(t, fx);
}

int runViscousSelftestMode(const CliContext&)
{
    EulerSelftestReport t;
    printText(QStringLiteral("[viscous-selftest] (Phase 4.1: laminar transport model)\n"));
    // Runs before the engine is solved, so the plain transport formulas are tested even if no
    // engine solution can be had.
    transportChecks(t);
    ViscousSelftestFixture fx;
    // The order of the handlers matters: bad_alloc and system_error both derive from
    // std::exception, so the general handler placed first would swallow them and pass them off as
    // a missing transport source.
    try {
        fx.engine = Solver().solve(fx.project, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is the mode's failure, not a missing transport source
    } catch (const std::system_error&) {
        throw;  // so is a thread that could not start (the liquid solve starts none today)
    } catch (const std::exception&) {
        // The anchored model then comes out invalid and says why.
    }
    fx.transport = buildViscousTransportModel(fx.engine, 0.66);
    printText(QStringLiteral("  build: valid=%1 ref=%2 | %3\n")
                  .arg(fx.transport.valid ? 1 : 0)
                  .arg(fx.transport.referenceStation, fx.transport.status));
    // Without an anchored model no viscous case can run. The check confirms that the model
    // explains itself and holds no made-up viscosity, but the mode returns 2 even if that check
    // passes.
    if (!fx.transport.valid) {
        t.check("no-transport case fails cleanly (status set, no invented data)",
                !fx.transport.status.isEmpty() && fx.transport.refViscosityPaS == 0.0
                    && fx.transport.viscosity(3000.0) == 0.0);
        printText(QStringLiteral("RESULT: FAIL\n"));
        return 2;
    }
    t.check("anchored model: muRef > 0, Pr > 0, Cp > 0",
            fx.transport.refViscosityPaS > 0.0 && fx.transport.prandtl > 0.0 && fx.transport.cpJkgK > 0.0);
    // Evaluating the model at its own reference temperature must return the reference viscosity,
    // which ties the anchored values to the formula tested by hand above.
    t.check("anchored model: mu(Tref) == muRef",
            relativelyClose(fx.transport.viscosity(fx.transport.refTemperatureK), fx.transport.refViscosityPaS, 1e-9));
    // Has to be set before the sections run, because backendChecks picks its expectations by it.
    fx.device = selftestMetalBackendInfo().available;
    // The laminar half must come first: it builds the mesh, reference and settings in the fixture
    // that is then handed to the turbulence half.
    runViscousLaminarSections(t, fx);
    runViscousTurbulenceSections(t, fx);
    printText(t.ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return t.ok ? 0 : 2;
}

}  // namespace thlm
