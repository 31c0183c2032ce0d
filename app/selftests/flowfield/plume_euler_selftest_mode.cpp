// --plume-euler-selftest, its fixture and its first sections: the matched plume on the pinned
// engine (initial field, march, mass balance, diagnostics), the full external first-order runs and
// the boundary-flux accounting.
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "project/memory_outcome.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/flowfield/plume_euler_selftest.h"
#include "app/selftests/flowfield/plume_selftest_json.h"
#include "app/selftests/flowfield/selftest_device.h"

#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solver.h"
#include "flowfield/metal/metal_resident_ops.h"
#include "flowfield/turbulence/viscous_transport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace thlm {
namespace {

// The cell of the largest x among the cells that own an Axis edge; -1 when there is none.
int lastAxisCell(const FlowfieldMesh& mesh)
{
    // Doubles as the "none yet" mark: the first valid axis cell is taken without comparing x.
    // Callers must test for a negative index before using it.
    int best = -1;
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges) {
        if (e.label != FlowfieldBoundaryLabel::Axis || e.cell < 0 || e.cell >= static_cast<int>(mesh.cells.size()))
            continue;
        // The comparison is strict, so of several cells with the same x the one met first is kept.
        if (best < 0 || mesh.cells[static_cast<size_t>(e.cell)].x > mesh.cells[static_cast<size_t>(best)].x)
            best = e.cell;
    }
    return best;
}

// The lip: the wall node of the largest x (its r is the exit radius of the mesh).
const FlowfieldMeshNode* lipNode(const FlowfieldMesh& mesh)
{
    // Stays null when the mesh has no wall edge with a valid node, so the caller tests the pointer
    // before reading the radius.
    const FlowfieldMeshNode* lip = nullptr;
    for (const FlowfieldBoundaryEdge& e : mesh.boundaryEdges) {
        if (e.label != FlowfieldBoundaryLabel::Wall)
            continue;
        for (int n : {e.node0, e.node1}) {
            if (n < 0 || n >= static_cast<int>(mesh.nodes.size()))
                continue;
            const FlowfieldMeshNode& node = mesh.nodes[static_cast<size_t>(n)];
            // Among wall nodes at the same x the one of larger r wins, which keeps the choice
            // independent of the order of the edges.
            if (!lip || node.x > lip->x || (node.x == lip->x && node.r > lip->r))
                lip = &node;
        }
    }
    return lip;
}

// Uses the full speed, axial and radial together. A sound speed that is not positive gives NaN
// instead of a division by zero, so a finiteness check on the result fails.
double machOf(const EulerConservedState& u, double gamma)
{
    const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
    const double a = eulerSoundSpeed(w, gamma);
    return a > 0.0 ? std::hypot(w.ux, w.ur) / a : std::numeric_limits<double>::quiet_NaN();
}

// The order is fixed: the engine solve feeds the profile, both feed the quasi-1D reference, and
// the reference supplies the exit values and solver settings. The viscous flag must already be set
// by the caller, because it is read here before the initial field and the base run are made.
void buildFixture(PlumeSelftestFixture& fx)
{
    fx.engine = pinnedChamberSolve(fx.project);
    fx.profile = buildEngineProfile(fx.project, fx.engine);
    fx.reference = generateQuasi1DFlowfield(fx.project, fx.engine, fx.profile, FlowfieldVisualizationSettings{});
    // Without stations the exit values keep their zero defaults, and the checks that need a
    // positive exit radius or ambient pressure then fail instead of reading past the end.
    if (!fx.reference.stations.empty()) {
        const FlowfieldStation& last = fx.reference.stations.back();
        fx.exitPressurePa = last.pressurePa;
        fx.exitRadiusM = last.wallRadiusM;
        fx.exitXM = last.xM;
        fx.exitVelocityMS = last.velocityMS;
    }
    fx.meshSettings = plumeSelftestBaseMeshSettings();
    fx.meshSettings.axialCells = 90;
    fx.meshSettings.radialCells = 24;
    fx.meshSettings.includePlume = true;
    fx.meshSettings.plumeAxialCells = 50;
    fx.meshSettings.plumeLengthExitDiam = 6.0;
    fx.meshSettings.plumeRadiusExitDiam = 4.0;
    fx.mesh = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, fx.meshSettings));

    // An alias, so the assignments below write into the fixture, where later sections copy these
    // settings.
    EulerSolverSettings& s = fx.baseSettings;
    s = eulerSettingsFromQuasi1D(fx.reference);
    s.maxIterations = 30000;
    s.tolerance = 1e-4;
    s.cfl = 0.5;
    s.convergenceMetric = EulerConvergenceMetric::StateScaledUpdate;
    s.adaptiveCfl = true;
    s.startCfl = 0.15;
    s.cflRampIterations = 200;
    // The ambient pressure is set to the nozzle's own exit pressure, which makes this the matched
    // plume. The expected Pe/Pa is therefore close to 1, and the later checks on regime,
    // half-angle and axial flow rest on this line.
    s.ambientPressurePa = fx.exitPressurePa;
    s.ambientTemperatureK = 288.15;

    // A second set with a lower iteration cap and without the CFL ramp or the explicit metric set
    // above. It takes the same ambient state, so runs made with either set face the same
    // surroundings.
    EulerSolverSettings& ref = fx.referenceSettings;
    ref = eulerSettingsFromQuasi1D(fx.reference);
    ref.maxIterations = 8000;
    ref.tolerance = 1e-4;
    ref.cfl = 0.5;
    ref.ambientPressurePa = s.ambientPressurePa;
    ref.ambientTemperatureK = s.ambientTemperatureK;

    if (fx.viscous) {
        const ViscousTransportModel transport = buildViscousTransportModel(fx.engine, 0.66);
        // Goes over pointers so that both fixture settings are changed in place. Sections that
        // copy either set then inherit the viscous terms without testing the flag themselves.
        for (EulerSolverSettings* v : {&s, &ref}) {
            v->viscous = true;
            v->wallThermal = 0;
            v->transport = transport;
        }
    }
    // Built from the same mesh, reference and settings as the base run that follows, and after the
    // viscous terms are in, so the initial field checks concern the same case.
    fx.initial = initializeEulerSolver(fx.mesh, fx.reference, s);
    fx.metalDevice = selftestMetalBackendInfo().available;
    // Comes last because it needs the finished settings. The base sections read this one result
    // instead of solving the matched plume again.
    fx.base = unlessOutOfMemory(solveEulerResident(fx.mesh, fx.reference, s, flowfieldMetalResidentOps()));
}

// Looks for at least one cell of each kind downstream of the exit, not for a property of every
// cell. The shear region between 0.7 and 1.2 exit radii is left out of both tests.
void initialFieldChecks(EulerSelftestReport& t, const PlumeSelftestFixture& fx)
{
    const EulerSolverResult& init = fx.initial;
    t.check("plume initializer valid", init.valid && init.cellStates.size() == fx.mesh.cells.size());
    bool ambient = false;
    bool core = false;
    const double pa = fx.baseSettings.ambientPressurePa;
    // The shorter of the two sizes bounds the loop, so a failed initializer with no states leaves
    // both flags false instead of being indexed.
    const size_t n = std::min(init.cellStates.size(), fx.mesh.cells.size());
    for (size_t c = 0; c < n; ++c) {
        const FlowfieldMeshCell& cell = fx.mesh.cells[c];
        if (cell.x <= fx.exitXM)
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(init.cellStates[c], init.gamma);
        // Ambient means outside 1.2 exit radii, within one part in a million of the ambient
        // pressure and slower than 1 m/s. The test for a positive ambient pressure keeps an unset
        // value of 0 from matching.
        if (cell.r > 1.2 * fx.exitRadiusM && pa > 0.0 && std::fabs(w.p - pa) <= 1e-6 * pa
            && std::hypot(w.ux, w.ur) < 1.0)
            ambient = true;
        // The core must start with practically no radial velocity and more than half the exit
        // speed. For an exit at 3000 m/s a cell needs over 1500 m/s.
        if (cell.r < 0.7 * fx.exitRadiusM && std::fabs(w.ur) < 1e-9 && w.ux > 0.5 * fx.exitVelocityMS)
            core = true;
    }
    t.check("plume external cells initialize to ambient, near-still state", ambient);
    t.check("plume jet-core cells initialize from nozzle exit, axial only", core);
}

void marchChecks(EulerSelftestReport& t, const PlumeSelftestFixture& fx)
{
    const EulerSolverResult& r = fx.base;
    t.check("plume solve valid + physical + marched", r.valid && r.marched && r.cellStates.size() == fx.mesh.cells.size());
    const std::vector<double>& h = r.residualHistory.densityResidualHistory;
    t.check("residual populated and finite", !h.empty() && std::isfinite(h.back()));
    // Compares only the last entry with the first, so the history may rise in between. A single
    // entry cannot show a decrease and fails.
    t.check("residual decreased from initial", h.size() >= 2 && h.back() < h.front());
    t.check("all plume cells physical/finite", solutionIsPhysical(r));
    const int axisCell = lastAxisCell(fx.mesh);
    // A mesh without an axis cell, or a field too short for its index, yields NaN here, and the
    // finite Mach check below turns that into a failure. The pressure is read the same way but
    // only printed.
    const double axisMach = axisCell >= 0 && axisCell < static_cast<int>(r.cellStates.size())
                                ? machOf(r.cellStates[static_cast<size_t>(axisCell)], r.gamma)
                                : std::numeric_limits<double>::quiet_NaN();
    const double axisP = axisCell >= 0 && axisCell < static_cast<int>(r.cellStates.size())
                             ? conservedToPrimitive(r.cellStates[static_cast<size_t>(axisCell)], r.gamma).p
                             : std::numeric_limits<double>::quiet_NaN();
    t.info(QStringLiteral("downstream axis: Mach=%1 p=%2").arg(defaultNumber(axisMach), defaultNumber(axisP)));
    t.check("plume flow continues downstream (finite Mach > 0)", std::isfinite(axisMach) && axisMach > 0.0);
    const PlumeMassFlows m = plumeMassFlows(r);
    t.info(QStringLiteral("net boundary mass flux / inlet = %1").arg(defaultNumber(m.netRatio)));
    // An inlet flow of practically zero makes the ratio 1, so a solve without any throughput fails
    // this bound too.
    t.check("plume mass conservation within preliminary bound (<35%)", m.netRatio < 0.35);
    t.check("plume solver mass-balance flag is acceptable", r.massBalanceAcceptable);
}

void matchedPlumeChecks(EulerSelftestReport& t, const PlumeSelftestFixture& fx)
{
    const EulerSolverResult& r = fx.base;
    t.check("plume diagnostics populated", r.plumeDiagnosticsAvailable);
    t.info(QStringLiteral("plume Pe/Pa=%1 regime=%2 initialAngleDeg=%3 nearExitRadialRatio=%4")
               .arg(defaultNumber(r.exitToAmbientPressureRatio), r.expansionRegime,
                    defaultNumber(r.initialPlumeHalfAngleDeg), defaultNumber(r.nearExitRadialVelocityRatio)));
    // Requires both the number and the wording, so a ratio near 1 reported under another regime
    // name fails.
    t.check("matched plume classified near-optimally expanded",
            r.exitToAmbientPressureRatio > 0.9 && r.exitToAmbientPressureRatio < 1.1
                && r.expansionRegime.contains(QLatin1String("near-optimally")));
    t.check("matched plume near-exit velocity remains mostly axial", r.nearExitRadialVelocityRatio < 0.35);
    t.check("matched plume initial half-angle remains reasonable", r.initialPlumeHalfAngleDeg < 20.0);
    const FlowfieldMeshNode* lip = lipNode(fx.mesh);
    // The two radii come from separate sources, the mesh's wall nodes and the last quasi-1D
    // station. With an exit radius of 0.1 m they may differ by 0.01 mm.
    t.check("quasi-1D exit radius matches plume mesh exit radius",
            lip && fx.exitRadiusM > 0.0 && std::fabs(lip->r - fx.exitRadiusM) <= 1e-4 * fx.exitRadiusM);

    // Near-exit core: within half an exit diameter downstream of the exit, inside half the exit radius.
    int samples = 0;
    // Starts at infinity so that the first sample replaces it. It would pass the lower bound below
    // if no cell were sampled, hence the sample count in both checks and the 0 printed in its
    // place.
    double minUx = std::numeric_limits<double>::infinity();
    double maxAbsUr = 0.0;
    const double de = 2.0 * fx.exitRadiusM;
    const size_t n = std::min(r.cellStates.size(), fx.mesh.cells.size());
    for (size_t c = 0; c < n; ++c) {
        const FlowfieldMeshCell& cell = fx.mesh.cells[c];
        // Half a diameter equals one exit radius: for a radius of 0.1 m the window reaches 0.1 m
        // downstream and 0.05 m from the axis. A cell centred exactly on the exit plane is left
        // out.
        if (cell.x <= fx.exitXM || cell.x > fx.exitXM + 0.5 * de || cell.r >= 0.5 * fx.exitRadiusM)
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[c], r.gamma);
        ++samples;
        minUx = std::min(minUx, w.ux);
        maxAbsUr = std::max(maxAbsUr, std::fabs(w.ur));
    }
    t.info(QStringLiteral("near-exit core: samples=%1 minUx=%2 maxAbsUr=%3 exitUx=%4")
               .arg(samples)
               .arg(defaultNumber(samples > 0 ? minUx : 0.0), defaultNumber(maxAbsUr), defaultNumber(fx.exitVelocityMS)));
    // The slowest sampled cell decides, so one stalled cell in the core is enough to fail.
    t.check("near-exit jet core has no artificial axial blockage", samples > 0 && minUx > 0.25 * fx.exitVelocityMS);
    t.check("near-exit jet core radial velocity remains secondary", samples > 0 && maxAbsUr < 0.75 * fx.exitVelocityMS);
    const PlumeMassFlows m = plumeMassFlows(r);
    t.info(QStringLiteral("plume boundary flux: inlet=%1 outlet=%2 farfield=%3 imbalance=%4")
               .arg(defaultNumber(m.inlet), defaultNumber(m.outlet), defaultNumber(m.farfield),
                    defaultNumber(r.massImbalanceFraction)));
    t.check("downstream outlet mass flux is finite and outward", std::isfinite(m.outlet) && m.outlet > 0.0);
    t.check("plume mass-flow sign convention documented",
            containsText(r.massFlowSignConvention, "Inlet") && containsText(r.massFlowSignConvention, "positive into")
                && containsText(r.massFlowSignConvention, "positive outward"));
    // Written once and handed to the JSON checks below, so they all judge the same document.
    const QJsonObject json = writtenFlowfieldJson(r);
    t.check("flowfield JSON includes residual quality classification", jsonResidualQualityMatches(json));
    // Only a warning that both blocks and speaks of residual quality fails. The advisory one may
    // be present or absent, and blocking warnings on other subjects do not count here.
    t.check("residual-quality warning is advisory, not a convergence-state blocker",
            std::none_of(r.warnings.begin(), r.warnings.end(), [](const EulerSolverWarning& w) {
                return w.blocking && w.message.contains(QLatin1String("Residual quality"), Qt::CaseInsensitive);
            }));
    t.check("flowfield JSON includes boundary-condition metadata", jsonBoundaryMetadataComplete(json));
    t.check("quasi-1D reference JSON computes finite valid-nozzle values",
            jsonQuasi1dReferenceFinite(json, !fx.baseSettings.viscous));
    t.check("mesh/refinement diagnostic metadata appears in JSON",
            jsonMeshRefinementNoted(json, static_cast<int>(fx.mesh.cells.size())));
    t.check("density-gradient diagnostic metadata appears in JSON", jsonDensityGradientNoted(json));
    t.check("plume/domain diagnostic metadata appears in JSON", jsonPlumeDomainNoted(json));
    // A result nothing was solved for holds only zero placeholders: none may reach the text.
    t.check("unavailable diagnostic JSON omits placeholder numeric fields",
            jsonUnavailableDiagnosticsOmitNumbers(writtenFlowfieldJson(EulerSolverResult())));
}

// Exercises the domain that also extends upstream around the nozzle, on a deliberately small mesh.
// It takes from the fixture the engine, the profile and the reference, but generates its own mesh
// because the shared one has no upstream extension.
void fullExternalChecks(EulerSelftestReport& t, const PlumeSelftestFixture& fx)
{
    FlowfieldMeshSettings m = plumeSelftestBaseMeshSettings();
    m.presetName = QStringLiteral("Selftest full external");
    m.axialCells = 40;
    m.radialCells = 12;
    m.includePlume = true;
    m.plumeAxialCells = 16;
    m.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    m.plumeLengthExitDiam = 3.0;
    m.plumeRadiusExitDiam = 3.0;
    m.upstreamBoundaryOffsetExitDiam = 0.75;
    m.allowUpstreamBoundaryExtension = true;
    m.nozzleLipClearanceExitDiam = 0.6;
    const FlowfieldMesh mesh = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, m));
    // Copies the base settings, so the matched ambient state carries over; the lines below replace
    // what this short run needs different.
    EulerSolverSettings s = fx.baseSettings;
    s.backend = EulerExecutionBackend::SerialCpu;
    s.accuracy = EulerAccuracy::FirstOrder;
    // Six iterations show that the solve runs on this mesh and fills its diagnostics. The checks
    // ask for a valid, marched result and say nothing about convergence.
    s.maxIterations = 6;
    s.tolerance = 1e-12;
    s.cfl = 0.2;
    const EulerSolverResult cpu = unlessOutOfMemory(
        solveEulerResident(mesh, fx.reference, s, flowfieldMetalResidentOps()));
    // The second run differs from the first in the requested backend alone.
    s.backend = EulerExecutionBackend::MetalGpu;
    const EulerSolverResult gpu = unlessOutOfMemory(
        solveEulerResident(mesh, fx.reference, s, flowfieldMetalResidentOps()));
    t.check("full external first-order plume solve runs on multiblock mesh",
            mesh.valid && !mesh.singleBlock && mesh.fullExternalAmbientDomain && cpu.valid && cpu.marched
                && cpu.cellStates.size() == mesh.cells.size());
    const MeshRefinementNote& note = cpu.meshRefinement;
    // Tests finiteness as well as sign, because infinity would pass a plain comparison with zero.
    auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
    t.check("full external first-order solve reports finite mesh diagnostics",
            note.available && note.cellCount == static_cast<int>(mesh.cells.size())
                && positive(cpu.nearExitAxialSpacingExitDiam) && positive(cpu.nearAxisRadialSpacingExitDiam)
                && positive(cpu.plumeLengthExitDiamActual) && positive(cpu.plumeFarfieldRadiusExitDiamActual));
    const QJsonObject cpuJson = writtenFlowfieldJson(cpu);
    t.check("full external solve JSON carries actual domain metadata", jsonCarriesDomainOfMesh(cpuJson, mesh));
    // The studio object inside the engine JSON must equal the separately written flowfield JSON
    // field for field. The emptiness test comes first because a missing object reads as an empty
    // one.
    const QJsonObject studio = writtenEngineJson(fx.engine, cpu).value(QStringLiteral("flowfield_studio")).toObject();
    t.check("solveResultToJson preserves full external domain metadata",
            !studio.isEmpty() && studio == cpuJson && jsonCarriesDomainOfMesh(studio, mesh));
    // Exactly one of the two checks runs. With a device the request must stay resident; without
    // one it must still return a valid field of full size from another backend.
    if (fx.metalDevice)
        t.check("full external first-order plume solve uses resident Metal GPU", gpu.valid && gpu.gpuResidentMarchUsed);
    else
        t.check("full external first-order plume Metal request falls back without device",
                fellBackCleanly(gpu) && gpu.cellStates.size() == mesh.cells.size());
}

// Demands that the run was resident and close to the CPU density, and also that its own report
// agrees: the model and gradient texts name the laminar terms, and none of the three reason fields
// claims that viscous flow needs the CPU.
bool residentLaminarPlume(const EulerSolverResult& g, const PlumeFieldDifference& d)
{
    // A text counts only when it holds both "CPU-only" and "viscous" in any case. One that
    // mentions the coupled eddy-viscosity is excused, since that concerns another model than the
    // laminar one.
    auto cpuOnlyViscous = [](const QString& x) {
        return x.contains(QLatin1String("CPU-only"), Qt::CaseInsensitive) && x.contains(QLatin1String("viscous"), Qt::CaseInsensitive)
               && !x.contains(QLatin1String("coupled eddy-viscosity"), Qt::CaseInsensitive);
    };
    return g.valid && g.gpuResidentMarchUsed && d.maxRho < 0.005 && containsText(g.executionSummary.physicsModel, "laminar viscous")
           && containsText(g.viscousGradientMethod, "face-normal-corrected") && !cpuOnlyViscous(g.backendFallbackReason)
           && !cpuOnlyViscous(g.executionSummary.fallbackReason) && !cpuOnlyViscous(g.executionSummary.unsupportedFeatureReason);
}

// The laminar plume on the CPU against the Metal request, first and second order.
void laminarMetalChecks(EulerSelftestReport& t, const PlumeSelftestFixture& fx)
{
    for (const bool second : {false, true}) {
        // A fresh copy on each pass, so the second-order changes and the Metal backend never leak
        // from one pass into the next.
        EulerSolverSettings s = fx.referenceSettings;
        s.backend = EulerExecutionBackend::SerialCpu;
        // The second-order pass is capped at 64 iterations, while the first keeps the reference
        // cap of 8000. The changes are made before the CPU run, so both backends get them.
        if (second) {
            s.accuracy = EulerAccuracy::SecondOrderMuscl;
            s.slopeScale = 0.5;
            s.maxIterations = 64;
        }
        const EulerSolverResult cpu = unlessOutOfMemory(
            solveEulerResident(fx.mesh, fx.reference, s, flowfieldMetalResidentOps()));
        s.backend = EulerExecutionBackend::MetalGpu;
        const EulerSolverResult gpu = unlessOutOfMemory(
            solveEulerResident(fx.mesh, fx.reference, s, flowfieldMetalResidentOps()));
        // The CPU result goes second because the differences are taken relative to the second
        // field.
        const PlumeFieldDifference d = plumeFieldDifference(gpu, cpu);
        const QString prefix = second ? QStringLiteral("second-order laminar plume") : QStringLiteral("laminar plume");
        // Returns a byte array by value. The pointer from constData is valid only until the end of
        // the full expression, so it must be used inside the check call and not stored.
        auto label = [&](const char* rest) { return (prefix + QString::fromUtf8(rest)).toUtf8(); };
        // Without a device both runs used the CPU, so comparing them would say nothing about
        // Metal. Only the fallback is checked, and the loop goes on to the next order.
        if (!fx.metalDevice) {
            t.check(label(" Metal request falls back for missing device").constData(), fellBackCleanly(gpu));
            continue;
        }
        t.check(label(" Metal request runs on the resident Metal GPU (corrected)").constData(), residentLaminarPlume(gpu, d));
        // The maximum catches a single bad cell and the RMS a broad drift. A density of 1.004
        // against 1.000 in one cell is 0.004 and passes the first limit, but the same error in
        // every cell gives an RMS of 0.004 and fails the second.
        t.check(label(" Metal-request field is float32-close to the CPU field").constData(),
                d.maxRho < 0.005 && d.rmsRho < 0.002 && d.rmsP < 0.002 && gpu.cellStates.size() == cpu.cellStates.size());
        if (!second)
            t.check("laminar plume backend decision reports Metal resident",
                    gpu.executionSummary.gpuResidentSolve && gpu.executionSummary.gpuEligible);
    }
}

void boundaryAccountingChecks(EulerSelftestReport& t, const PlumeSelftestFixture& fx)
{
    const EulerSolverResult& r = fx.base;
    const PlumeMassFlows m = plumeMassFlows(r);
    // Farfield flow is positive outward, so only a negative value is inflow: −0.3 kg/s gives 0.3,
    // and +0.3 gives 0.
    const double inflow = std::max(-m.farfield, 0.0);
    // Floored at 1e-9 so that the ratios below stay defined for a zero inlet flow. They then
    // become very large, and the leakage limits tighten accordingly.
    const double absIn = std::fabs(m.inlet) > 1e-9 ? std::fabs(m.inlet) : 1e-9;
    t.info(QStringLiteral("farfield mass exchange / inlet = %1 (inflow component %2)")
               .arg(defaultNumber(std::fabs(m.farfield) / absIn), defaultNumber(inflow / absIn)));
    t.check("plume farfield inflow is reported as negative net flux", inflow <= 1e-12 || m.farfield < 0.0);
    // A large exchange is allowed as long as it is announced. At 0.5 of the inlet flow no warning
    // is needed; at 0.8 the result must carry one.
    t.check("large matched-plume farfield exchange is surfaced as low-confidence",
            std::fabs(m.farfield) / absIn < 0.75 || anyWarningContains(r, "Large plume farfield mass exchange"));
    const EulerConnectivity conn = buildEulerConnectivity(fx.mesh);
    // Starts from the validity of the connectivity, so a failed build cannot pass merely by having
    // no axis faces to inspect.
    bool axisClosed = conn.valid;
    for (const EulerFace& f : conn.faces)
        if (f.label == FlowfieldBoundaryLabel::Axis)
            axisClosed = axisClosed && std::fabs(f.length * f.rMid) <= 1e-14;
    t.check("axis boundary has zero revolved area (no radial mass leak)", axisClosed);
    t.check("plume wall/axis mass leakage is negligible",
            std::fabs(m.wall) / absIn < 1e-8 && std::fabs(m.axis) / absIn < 1e-8);
    // An inviscid run has no wall stations to offer and no laminar Metal comparison to make, so
    // the section ends here for that mode.
    if (!fx.viscous) {
        t.check("inviscid plume reports no wall shear/heat flux stations", r.wallStations.empty());
        return;
    }
    // Wall shear and heat flux are expected only from a converged run. Which check applies depends
    // on how the base run ended, and a run stopped early must leave the stations empty.
    if (r.converged)
        t.check("converged laminar plume reports wall shear/heat flux stations", !r.wallStations.empty());
    else
        t.check("non-converged laminar plume does not report wall shear/heat flux", r.wallStations.empty());
    laminarMetalChecks(t, fx);
}

}  // namespace

// The plume is off, yet its extents are already filled in, so a caller that only switches it on
// gets 6 × 4 exit diameters with 60 axial cells. The mode's own fixture overrides the cell counts
// after calling this.
FlowfieldMeshSettings plumeSelftestBaseMeshSettings()
{
    FlowfieldMeshSettings m;
    m.axialCells = 120;
    m.radialCells = 32;
    m.throatRefinement = 3.0;
    m.wallRefinement = 3.0;
    m.exitRefinement = 1.0;
    m.maxAspectRatio = 60.0;
    m.maxGrowthRatio = 1.6;
    m.includePlume = false;
    m.plumeLengthExitDiam = 6.0;
    m.plumeRadiusExitDiam = 4.0;
    m.plumeAxialCells = 60;
    m.farfieldBoundaryShape = FlowfieldFarfieldBoundaryShape::Rectangular;
    return m;
}

PlumeMassFlows plumeMassFlows(const EulerSolverResult& r)
{
    PlumeMassFlows m;
    m.inlet = r.inletMassFlowKgS;
    m.outlet = r.outletMassFlowKgS;
    m.farfield = r.farfieldMassFlowKgS;
    m.wall = r.wallMassFlowKgS;
    m.axis = r.axisMassFlowKgS;
    // Inlet flow counts positive inward and the others positive outward, so a balanced result sums
    // to the inlet. With inlet 1.0, outlet 1.2 and farfield −0.1 kg/s the net is 0.1 and the ratio
    // 0.1. The fixed 1 for a tiny inlet avoids dividing by zero.
    m.netRatio = std::fabs(m.inlet) <= 1e-9 ? 1.0
                                            : std::fabs(m.outlet + m.farfield + m.wall + m.axis - m.inlet) / m.inlet;
    return m;
}

bool anyWarningContains(const EulerSolverResult& r, const char* text)
{
    const QString part = QString::fromUtf8(text);
    return std::any_of(r.warnings.begin(), r.warnings.end(),
                       [&](const EulerSolverWarning& w) { return w.message.contains(part); });
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Checks both the resident flag and the backend named in the result, so a run that reports Metal
// in either place does not count as a fallback.
bool fellBackCleanly(const EulerSolverResult& r)
{
    return r.valid && !r.gpuResidentMarchUsed && r.backendUsed != EulerExecutionBackend::MetalGpu;
}

PlumeFieldDifference plumeFieldDifference(const EulerSolverResult& a, const EulerSolverResult& b)
{
    PlumeFieldDifference d;
    // Two empty fields have equal sizes but nothing to compare, so they also count as infinitely
    // different and fail any limit.
    if (a.cellStates.size() != b.cellStates.size() || a.cellStates.empty()) {
        d.maxRho = d.maxP = d.rmsRho = d.rmsP = std::numeric_limits<double>::infinity();
        return d;
    }
    double sumRho = 0.0;
    double sumP = 0.0;
    for (size_t c = 0; c < a.cellStates.size(); ++c) {
        // Each field is converted with its own gamma, so a difference in gamma between the results
        // shows up in the pressure.
        const EulerPrimitiveState wa = conservedToPrimitive(a.cellStates[c], a.gamma);
        const EulerPrimitiveState wb = conservedToPrimitive(b.cellStates[c], b.gamma);
        // Relative to the second field, so swapping the arguments changes the result. The floor of
        // 1e-9 keeps a vanishing density or pressure from dividing by zero.
        const double rr = std::fabs(wa.rho - wb.rho) / std::max(std::fabs(wb.rho), 1e-9);
        const double rp = std::fabs(wa.p - wb.p) / std::max(std::fabs(wb.p), 1e-9);
        d.maxRho = std::max(d.maxRho, rr);
        d.maxP = std::max(d.maxP, rp);
        sumRho += rr * rr;
        sumP += rp * rp;
    }
    // Every cell weighs the same, whatever its volume. Differences of 0 and 0.004 in two cells
    // give an RMS of about 0.0028 and a maximum of 0.004.
    d.rmsRho = std::sqrt(sumRho / static_cast<double>(a.cellStates.size()));
    d.rmsP = std::sqrt(sumP / static_cast<double>(a.cellStates.size()));
    return d;
}

// Each of the three templates is filled before they are joined, so each numbers its placeholders
// from 1. Within a template the arguments must keep their order, because successive calls fill the
// lowest numbers left. The net flow printed here is signed and in kg/s, unlike the ratio in
// PlumeMassFlows, and a long failure diagnosis is cut to 80 characters.
void printPlumeRunSummary(EulerSelftestReport& t, const char* label, const EulerSolverResult& r)
{
    const PlumeMassFlows m = plumeMassFlows(r);
    t.info(QStringLiteral("%1: backend=%2 resident=%3 state=%4 stop=%5 iters=%6 rhoRes=%7 totalRes=%8 Pe/Pa=%9")
               .arg(QString::fromUtf8(label), eulerExecutionBackendName(r.backendUsed), yesNo(r.gpuResidentMarchUsed),
                    r.resultState, r.stopReason)
               .arg(r.residualHistory.iterations)
               .arg(defaultNumber(r.residualHistory.finalDensity), defaultNumber(r.residualHistory.log10FinalNormalized.total),
                    defaultNumber(r.exitToAmbientPressureRatio))
           + QStringLiteral(" exitMach=%1 halfAngleDeg=%2 mdotIn=%3 mdotOut=%4 mdotFar=%5 mdotWall=%6 mdotAxis=%7 net=%8")
                 .arg(defaultNumber(r.nozzleExitMach), defaultNumber(r.initialPlumeHalfAngleDeg), defaultNumber(m.inlet),
                      defaultNumber(m.outlet), defaultNumber(m.farfield), defaultNumber(m.wall), defaultNumber(m.axis),
                      defaultNumber(m.outlet + m.farfield + m.wall + m.axis - m.inlet))
           + QStringLiteral(" imbalance=%1 severity=%2 diagnosis=%3")
                 .arg(defaultNumber(r.massImbalanceFraction))
                 .arg(static_cast<int>(r.massBalanceSeverity))
                 .arg(r.failureDiagnosis.isEmpty() ? QStringLiteral("none") : r.failureDiagnosis.left(80)));
}

// Must run before the other sections, because it alone fills the fixture they share. The viscous
// flag is the only field it expects to be set already.
void runPlumeBaseSections(EulerSelftestReport& t, PlumeSelftestFixture& fx)
{
    buildFixture(fx);
    if (fx.viscous)
        t.check("transport model valid", fx.baseSettings.transport.valid);
    t.info(fx.mesh.statusText);
    // The mesh must carry at least one farfield edge. A valid nozzle-only mesh has to fail here,
    // since the plume checks after it would have no open boundary to judge.
    bool hasFarfield = false;
    for (const FlowfieldBoundaryEdge& e : fx.mesh.boundaryEdges)
        hasFarfield = hasFarfield || e.label == FlowfieldBoundaryLabel::Farfield;
    t.check("plume domain mesh valid", fx.mesh.valid && hasFarfield && !fx.mesh.cells.empty());
    initialFieldChecks(t, fx);
    marchChecks(t, fx);
    matchedPlumeChecks(t, fx);
    if (!fx.viscous)
        fullExternalChecks(t, fx);
    boundaryAccountingChecks(t, fx);
}

int runPlumeEulerSelftestMode(const CliContext& context)
{
    EulerSelftestReport t;
    PlumeSelftestFixture fx;
    // One function serves two command-line modes, and this argument picks the laminar one. It has
    // to be read before the base sections, which build the settings from it.
    fx.viscous = context.arguments.contains(QStringLiteral("--plume-viscous-selftest"));
    printText(fx.viscous ? QStringLiteral("[plume-viscous-selftest] (Milestone G3)\n")
                         : QStringLiteral("[plume-euler-selftest] (Milestone G2)\n"));
    runPlumeBaseSections(t, fx);
    runPlumeMassDiagnosticSections(t, fx);
    runPlumeBackendAndRegimeSections(t, fx);
    // The open-boundary studies are inviscid questions; the laminar mode ends after the shock cells.
    if (!fx.viscous)
        runPlumeOpenBoundarySections(t, fx);
    printText(t.ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    // A failure returns 2, not 1, and the report's flag covers every section that was given t.
    return t.ok ? 0 : 2;
}

}  // namespace thlm
