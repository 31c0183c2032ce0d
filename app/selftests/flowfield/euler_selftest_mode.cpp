// --euler-selftest, its start and its first four sections: the state model and initialization,
// connectivity and HLL fluxes, the reference nozzle march and its diagnostics, and the parallel
// backend against the serial one.
#include "app/selftests/flowfield/euler_selftest.h"
#include "project/memory_outcome.h"
#include "app/selftests/flowfield/flowfield_view_labels.h"
#include "app/selftests/flowfield/flowfield_selftest_modes.h"
#include "app/modekit/flowfield_study_support.h"
#include "app/selftests/selftest_report.h"

#include "engine/liquid_solver.h"
#include "export/flowfield_result_json.h"
#include "flowfield/mesh/ambient_study.h"
#include "flowfield/euler/euler_flux.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solver.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>

namespace thlm {

// Passes ok along with the result to reportCheck. That same ok decides the final RESULT line and
// exit code in runEulerSelftestMode, so a test that should count has to come through here.
void EulerSelftestReport::check(const char* label, bool pass)
{
    reportCheck(ok, QString::fromUtf8(label), pass);
}

// Only prints and leaves ok alone, so a skipped check shows up in the output without failing the
// run.
void EulerSelftestReport::skip(const char* label, const char* needs)
{
    printText(QStringLiteral("  [SKIP] %1 (needs %2)\n").arg(QString::fromUtf8(label), QString::fromUtf8(needs)));
}

// Prints one indented line for the reader of the log. Like skip, it has no effect on ok.
void EulerSelftestReport::info(const QString& text)
{
    printText(QStringLiteral("  ") + text + QLatin1Char('\n'));
}

// Relative comparison scaled by b, so the order of arguments matters: the trusted value goes
// second. A NaN or infinity on either side is a mismatch, which lets callers pass possibly
// undefined results without testing them first.
bool withinTolerance(double a, double b, double tolerance)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    // The floor avoids dividing by zero when b is near 0, and turns the test into an absolute one
    // there. With b = 0 and tolerance 1e-9, a may differ by no more than 1e-18, so a zero
    // component has to come back practically exact.
    const double d = std::fabs(b) < 1e-9 ? 1e-9 : std::fabs(b);
    return std::fabs(a - b) / d <= tolerance;
}

// Case is ignored, so checks built on this survive a change of capitals in a message but not a
// change of wording.
bool containsText(const QString& text, const char* part)
{
    return text.contains(QString::fromUtf8(part), Qt::CaseInsensitive);
}

// Recomputes primitives from the conserved states with the result's own gamma and gas constant
// instead of relying on its diagnostic fields. A valid result with no cells passes, since the loop
// then finds nothing to reject.
bool solutionIsPhysical(const EulerSolverResult& r)
{
    if (!r.valid)
        return false;
    for (const EulerConservedState& u : r.cellStates) {
        const EulerPrimitiveState w = conservedToPrimitive(u, r.gamma);
        // Written as !(T > 0.0) rather than T <= 0.0 because every comparison with NaN is false,
        // so this form also rejects a NaN temperature.
        if (!eulerStatePhysical(w) || !(eulerTemperature(w, r.gasConstantJKgK) > 0.0))
            return false;
    }
    return true;
}

// Largest cell-by-cell density difference, relative to b. The floor is a lower limit on the
// divisor, so thin gas does not dominate: 0.02 against 0.01 with a floor of 0.1 gives 0.1, not
// 1.0.
double maxRelativeDensityDifference(const EulerSolverResult& a, const EulerSolverResult& b, double floor)
{
    // Fields of different size, or empty ones, cannot be compared. Infinity makes a caller's
    // upper-limit test fail instead of reading as perfect agreement.
    if (a.cellStates.size() != b.cellStates.size() || a.cellStates.empty())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    for (size_t c = 0; c < a.cellStates.size(); ++c)
        worst = std::max(worst, std::fabs(a.cellStates[c].rho - b.cellStates[c].rho)
                                    / std::max(std::fabs(b.cellStates[c].rho), floor));
    return worst;
}

namespace {

// Builds the shared inputs in dependency order: the engine feeds the profile, both feed the mesh
// and the quasi-1D reference, the reference supplies the Euler settings, and all of these feed the
// initial state. Moving a step up would hand it default data.
EulerSelftestFixture buildFixture()
{
    EulerSelftestFixture fx;
    // The two specific handlers must stand before the std::exception one. Both types derive from
    // it, so in the other order the general handler would swallow them and the run would go on.
    try {
        fx.engine = Solver().solve(fx.project, nullptr);
    } catch (const std::bad_alloc&) {
        throw;  // memory that ran out is the mode's failure, not a refused engine
    } catch (const std::system_error&) {
        throw;  // so is a thread that could not start (the liquid solve starts none today)
    } catch (const std::exception&) {
        // The checks that need the engine fail on their own.
    }
    // Also reached when the solve threw. The assignment to fx.engine then never happened, and the
    // steps below work from the engine as the fixture was constructed with it.
    fx.profile = buildEngineProfile(fx.project, fx.engine);
    fx.mesh0 = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, FlowfieldMeshSettings{}));
    fx.reference = generateQuasi1DFlowfield(fx.project, fx.engine, fx.profile, FlowfieldVisualizationSettings{});
    // Has to follow the reference, because the settings are derived from it.
    fx.settings0 = eulerSettingsFromQuasi1D(fx.reference);
    fx.initial = initializeEulerSolver(fx.mesh0, fx.reference, fx.settings0);
    return fx;
}

// The same per-cell test as solutionIsPhysical, but on a bare list with the gas data passed in. An
// empty list returns true, so the caller tests for emptiness itself.
bool allPhysicalWithTemperature(const std::vector<EulerConservedState>& states, double gamma, double gas)
{
    for (const EulerConservedState& u : states) {
        const EulerPrimitiveState w = conservedToPrimitive(u, gamma);
        if (!eulerStatePhysical(w) || !(eulerTemperature(w, gas) > 0.0))
            return false;
    }
    return true;
}

// Checks the state before any marching: that it is physical, that it is reported as initialized
// only, and that bad input is refused. It uses only the fixture parts made by buildFixture, so it
// does not depend on the other sections.
void sectionStateModel(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    const EulerSolverResult& i0 = fx.initial;
    t.check("mesh generated", fx.mesh0.valid && !fx.mesh0.cells.empty());
    t.check("quasi-1D initializer valid", fx.reference.valid && !fx.reference.stations.empty());
    t.check("euler init valid", i0.valid);
    t.check("initialized, not marched", !i0.converged && !i0.marched);
    {
        const QJsonObject j = eulerSolverResultToJson(i0);
        const QJsonObject summary = j.value(QStringLiteral("residual_summary")).toObject();
        const FlowfieldViewLabels labels = flowfieldViewLabels(fx.reference, i0, fx.mesh0);
        // The contains test on "available" is needed next to the toBool test, because a missing
        // key also reads as false. The key must be present and false, while final_total must be
        // absent altogether, so that no residual figure is shown for a solution that was never
        // marched.
        t.check("initialized Euler export is marked not-run/unsafe",
                !i0.residualQuality.isEmpty() && containsText(i0.residualQuality, "poor")
                    && j.value(QStringLiteral("fine_feature_interpretation_unsafe")).toBool()
                    && summary.contains(QStringLiteral("available")) && !summary.value(QStringLiteral("available")).toBool()
                    && !summary.contains(QStringLiteral("final_total")) && labels.title.contains(QLatin1String("not marched"))
                    && labels.metadata.contains(QLatin1String("SOLVE REQUIRED"))
                    && !labels.metadata.contains(QLatin1String("fresh/current"))
                    && labels.note.contains(QLatin1String("initialized only")));
    }
    // Feeds the states just initialized back in as a starting field on the same mesh, so their
    // count fits. Starting from supplied states must not make the result look marched.
    EulerSolverSettings warm = fx.settings0;
    warm.initialState = i0.cellStates;
    const EulerSolverResult w = initializeEulerSolver(fx.mesh0, fx.reference, warm);
    t.check("warm-start Euler init is also marked not-run/unsafe",
            w.valid && !w.marched && containsText(w.resultState, "not marched") && !w.residualQuality.isEmpty()
                && containsText(w.residualQuality, "poor"));
    t.check("cell-state count matches mesh", i0.cellStates.size() == fx.mesh0.cells.size());
    t.check("all cell states physical (rho/p/T > 0)",
            !i0.cellStates.empty() && allPhysicalWithTemperature(i0.cellStates, i0.gamma, i0.gasConstantJKgK));
    // Starts false for an empty list, so having no cells cannot count as a passed round trip. Both
    // conversions must use the same gamma, since it links pressure and total energy.
    bool roundTrip = !i0.cellStates.empty();
    for (const EulerConservedState& u : i0.cellStates) {
        const EulerConservedState back = primitiveToConserved(conservedToPrimitive(u, i0.gamma), i0.gamma);
        roundTrip = roundTrip && withinTolerance(back.rho, u.rho, 1e-9) && withinTolerance(back.rhoUx, u.rhoUx, 1e-9)
                    && withinTolerance(back.rhoUr, u.rhoUr, 1e-9) && withinTolerance(back.rhoE, u.rhoE, 1e-9);
    }
    t.check("primitive<->conserved round-trip stable", roundTrip);
    // Works on a copy so that settings0 keeps its usable gamma for sectionFluxes. The refusal must
    // leave no cell states and must give a status text.
    EulerSolverSettings badGas = fx.settings0;
    badGas.gamma = 0.0;
    const EulerSolverResult g = initializeEulerSolver(fx.mesh0, fx.reference, badGas);
    t.check("invalid gas model fails cleanly", !g.valid && g.cellStates.empty() && !g.status.isEmpty());
    // A default-constructed mesh has no cells to initialize, so the result must be invalid with an
    // empty state list.
    const EulerSolverResult m = initializeEulerSolver(FlowfieldMesh{}, fx.reference, fx.settings0);
    t.check("invalid mesh fails cleanly", !m.valid && m.cellStates.empty());
}

// Tests the face list of the mesh first, then the flux functions on hand-made states that need
// nothing from the mesh.
void sectionFluxes(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    const FlowfieldMesh& mesh = fx.mesh0;
    const EulerConnectivity c = buildEulerConnectivity(mesh);
    t.info(c.message);
    const int nA = mesh.axialCells;
    const int nR = mesh.radialCells;
    const int cells = static_cast<int>(mesh.cells.size());
    t.check("connectivity valid", c.valid);
    // Each of the nR rows has nA - 1 faces between axial neighbours, and each of the nA columns
    // has nR - 1 between radial ones. A 60 by 16 grid gives 16*59 + 60*15 = 1844 interior faces,
    // and 2*60 + 2*16 = 152 on the boundary. Together they account for all 4*960 cell sides, as
    // 2*1844 + 152 = 3840.
    t.check("interior face count matches structured topology", c.interiorFaceCount == nR * (nA - 1) + nA * (nR - 1));
    t.check("boundary face count = 2*nAxial + 2*nRadial", c.boundaryFaceCount == 2 * nA + 2 * nR);
    // Each property is gathered over all faces into one flag, so the log gets one line per rule
    // instead of one per face.
    bool interior = true, boundary = true, unit = true, positive = true, oriented = true;
    for (const EulerFace& f : c.faces) {
        // A negative neighbor marks a boundary face, which must then carry a label. An interior
        // face needs both indices inside the cell list.
        if (f.neighbor >= 0)
            interior = interior && f.owner >= 0 && f.owner < cells && f.neighbor < cells;
        else
            boundary = boundary && f.owner >= 0 && f.owner < cells && f.label != FlowfieldBoundaryLabel::None;
        unit = unit && std::isfinite(f.nx) && std::isfinite(f.nr) && std::fabs(std::hypot(f.nx, f.nr) - 1.0) <= 1e-6;
        positive = positive && f.length > 0.0;
        // The orientation test below indexes the cells by owner, so a face with a bad owner is
        // left out here. It has already cleared the interior or boundary flag above.
        if (f.owner < 0 || f.owner >= cells)
            continue;
        const FlowfieldMeshCell& o = mesh.cells[static_cast<size_t>(f.owner)];
        double dx = 0.0, dr = 0.0;
        // The direction to compare with runs from the owner's centre to the neighbor's centre or,
        // on a boundary, to the midpoint of the face's two nodes.
        if (f.neighbor >= 0 && f.neighbor < cells) {
            dx = mesh.cells[static_cast<size_t>(f.neighbor)].x - o.x;
            dr = mesh.cells[static_cast<size_t>(f.neighbor)].r - o.r;
        } else {
            const FlowfieldMeshNode& a = mesh.nodes[static_cast<size_t>(f.nodeA)];
            const FlowfieldMeshNode& b = mesh.nodes[static_cast<size_t>(f.nodeB)];
            dx = 0.5 * (a.x + b.x) - o.x;
            dr = 0.5 * (a.r + b.r) - o.r;
        }
        // A positive dot product means the normal points away from the owner. The sign of every
        // flux sum depends on this: a flipped normal would turn outflow into inflow. A product of
        // exactly zero fails too.
        oriented = oriented && f.nx * dx + f.nr * dr > 0.0;
    }
    t.check("every interior face has valid owner+neighbor", interior);
    t.check("every boundary face has owner, no neighbor, labeled", boundary);
    t.check("all face normals finite and unit length", unit);
    t.check("all face lengths positive", positive);
    t.check("face normals oriented owner->neighbor / outward", oriented);
    const double gamma = fx.settings0.gamma;
    const EulerPrimitiveState left{1.2, 100.0, 0.0, 200000.0};
    const EulerPrimitiveState right{0.9, 300.0, 0.0, 100000.0};
    const EulerFlux f1 = eulerHllFlux(left, right, 1.0, 0.0, gamma);
    t.check("HLL flux finite on simple L/R states",
            std::all_of(f1.begin(), f1.end(), [](double v) { return std::isfinite(v); }));
    // With the same state on both sides there is no jump to resolve, so the HLL result must equal
    // the physical flux. The normal is oblique but of unit length (0.36 + 0.64 = 1), so pressure
    // enters both momentum components.
    const EulerFlux same = eulerHllFlux(left, left, 0.6, 0.8, gamma);
    const EulerFlux physical = eulerPhysicalFlux(left, 0.6, 0.8, gamma);
    bool equal = true;
    for (size_t k = 0; k < 4; ++k)
        equal = equal && withinTolerance(same[k], physical[k], 1e-9);
    t.check("HLL reduces to physical flux when wL==wR", equal);
    // At density 1.0 and pressure 100000 the flow would be sonic at 5000 only with gamma = 25e6 /
    // 1e5 = 250, so this state is supersonic for any real gas.
    const EulerPrimitiveState fast{1.0, 5000.0, 0.0, 100000.0};
    t.check("supersonic HLL is fully upwind",
            withinTolerance(eulerHllFlux(fast, fast, 1.0, 0.0, gamma)[0], eulerPhysicalFlux(fast, 1.0, 0.0, gamma)[0], 1e-9));
    const EulerPrimitiveState l2{1.1, 200.0, 10.0, 150000.0};
    const EulerPrimitiveState r2{0.8, 250.0, -5.0, 90000.0};
    // The same face seen from both cells: states swapped and normal reversed. The two fluxes must
    // cancel, or a march would create or lose mass, momentum or energy at each interior face.
    const EulerFlux fw = eulerHllFlux(l2, r2, 0.8, 0.6, gamma);
    const EulerFlux bw = eulerHllFlux(r2, l2, -0.8, -0.6, gamma);
    bool conservative = true;
    for (size_t k = 0; k < 4; ++k) {
        // Uses the same floor as withinTolerance, but on a sum, since the two values should be
        // opposite. A NaN makes the comparison false and so fails the check.
        const double d = std::fabs(bw[k]) < 1e-9 ? 1e-9 : std::fabs(bw[k]);
        conservative = conservative && std::fabs(fw[k] + bw[k]) / d <= 1e-9;
    }
    t.check("interface flux is conservative across the two cells (F(L,R,n)=-F(R,L,-n))", conservative);
}

// Runs the main march and stores mesh1, connectivity1, settings1 and result1 in the fixture.
// sectionDiagnostics reads all four, so this has to run before it.
void sectionReferenceMarch(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    FlowfieldMeshSettings m1;
    m1.axialCells = 60;
    m1.radialCells = 16;
    fx.mesh1 = unlessOutOfMemory(generateAxisymmetricMesh(fx.project, fx.engine, fx.profile, m1));
    fx.connectivity1 = buildEulerConnectivity(fx.mesh1);
    fx.settings1 = eulerSettingsFromQuasi1D(fx.reference);
    // sectionDiagnostics demands that this run converges. Lowering the iteration cap or tightening
    // the tolerance can therefore fail checks there, even with the solver unchanged.
    fx.settings1.maxIterations = 8000;
    fx.settings1.tolerance = 1e-4;
    fx.settings1.cfl = 0.5;
    fx.result1 = unlessOutOfMemory(solveEuler(fx.mesh1, fx.reference, fx.settings1));
    const EulerSolverResult& r = fx.result1;
    t.info(r.status);
    t.info(QStringLiteral("throatMach=%1 mdotIn=%2 mdotOut=%3 iters=%4")
               .arg(defaultNumber(r.throatMach), defaultNumber(r.inletMassFlowKgS), defaultNumber(r.outletMassFlowKgS))
               .arg(r.residualHistory.iterations));
    const EulerExitPlaneIntegrals& e = r.exitPlaneIntegrals;
    t.check("exit-plane integrals available on a nozzle solve", e.available);
    t.check("nozzle-only outlet is flagged as the nozzle exit plane", e.isNozzleExit);
    t.check("exit-plane mdot reproduces the outlet mass-flow diagnostic",
            e.available && withinTolerance(e.massFlowKgS, r.outletMassFlowKgS, 1e-6));
    t.check("exit-plane vacuum thrust is finite and positive", std::isfinite(e.vacuumThrustN) && e.vacuumThrustN > 0.0);
    t.check("exit-plane area is finite and positive", std::isfinite(e.areaM2) && e.areaM2 > 0.0);
    // The test for zero mass flow comes first, so the division is never evaluated with a zero
    // divisor.
    t.check("effective exhaust velocity == vacuum thrust / mass flow",
            e.massFlowKgS != 0.0 && withinTolerance(e.effectiveExhaustVelocityMS, e.vacuumThrustN / e.massFlowKgS, 1e-9));
    // 9.80665 m/s2 is standard gravity. An effective velocity of 3000 m/s gives about 305.9 s.
    t.check("equivalent vacuum Isp == c / g0", withinTolerance(e.equivalentVacuumIspS, e.effectiveExhaustVelocityMS / 9.80665, 1e-9));
    t.check("mass-averaged exit Mach is supersonic on a nozzle solve", std::isfinite(e.massAvgMach) && e.massAvgMach > 1.0);
    // Made only when the result holds ambient figures. Without them nothing is printed, not even a
    // skip.
    if (e.ambientAvailable)
        t.check("ambient thrust < vacuum thrust by p_a*A; pressure thrust finite",
                std::isfinite(e.ambientThrustN) && e.ambientThrustN < e.vacuumThrustN && std::isfinite(e.pressureThrustN));
    if (e.cfVacuum > 0.0)
        t.check("vacuum Cf is in the physical range (1.0-2.5)", e.cfVacuum > 1.0 && e.cfVacuum < 2.5);
    // Integrates mass flow and thrust again from the cell states and the face list, without using
    // the solver's own integrals. The 1e-9 tolerance leaves room for rounding only, so a change in
    // how the solver forms its exit sums has to be repeated here.
    double mass = 0.0, thrust = 0.0;
    for (const EulerFace& f : fx.connectivity1.faces) {
        // Keeps only outlet boundary faces with a positive swept area. The owner test comes before
        // the state lookup, so a short state list cannot be read past its end.
        if (f.neighbor >= 0 || f.label != FlowfieldBoundaryLabel::Outlet || !(f.rMid * f.length > 0.0)
            || static_cast<size_t>(f.owner) >= r.cellStates.size())
            continue;
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[static_cast<size_t>(f.owner)], r.gamma);
        // Area swept by the face when turned about the axis. A radius of 0.05 and a length of
        // 0.002 give 2*pi*0.0001, about 6.28e-4 m2.
        const double dA = 2.0 * M_PI * f.rMid * f.length;
        const double un = w.ux * f.nx + w.ur * f.nr;
        mass += dA * w.rho * un;
        // Axial momentum flux plus pressure on the axial projection of the face. No ambient
        // pressure is subtracted, which is why the sum is compared with the vacuum thrust.
        thrust += dA * (w.rho * un * w.ux + w.p * f.nx);
    }
    t.check("independent reconstruction reproduces exit vacuum thrust", withinTolerance(thrust, e.vacuumThrustN, 1e-9));
    t.check("independent reconstruction reproduces exit mass flow", withinTolerance(mass, e.massFlowKgS, 1e-9));
    // Made-up wall samples from x = 0 to 1, with pressure falling from 120000 to 30000 Pa. The
    // lower threshold is 0.583 * 101325 = 59072.475 Pa. Sample 6 is still above it at 66000, and
    // sample 7, at x = 0.7, is the first below it at 57000.
    std::vector<FlowfieldWallSample> falling;
    for (int k = 0; k <= 10; ++k)
        falling.push_back({0.1 * k, 120000.0 - 9000.0 * k});
    const WallSeparationScreenResult screen = flowfieldWallSeparationScreen(falling, 0.0, 101325.0);
    t.check("separation screen available with an ambient back-pressure", screen.available);
    t.check("separation flagged when wall pressure drops below 0.583*Pa", screen.flagged);
    t.check("separation thresholds = 0.583/0.667 * ambient",
            withinTolerance(screen.summerfieldPSepPa, 59072.475, 1e-9) && withinTolerance(screen.starkPSepPa, 67583.775, 1e-9));
    t.check("separation onset is in the divergent section, below the threshold",
            screen.onsetXM > 0.0 && screen.onsetXOverL > 0.0 && screen.onsetXOverL <= 1.0
                && screen.onsetWallPressurePa < 59072.475);
    t.check("no separation screen without an ambient back-pressure", !flowfieldWallSeparationScreen(falling, 0.0, 0.0).available);
    // At a constant 200000 Pa the wall never gets near the threshold. The screen must still be
    // available, which tells "checked and attached" apart from "could not be checked".
    std::vector<FlowfieldWallSample> high;
    for (int k = 0; k <= 5; ++k)
        high.push_back({0.2 * k, 200000.0});
    const WallSeparationScreenResult highScreen = flowfieldWallSeparationScreen(high, 0.0, 101325.0);
    t.check("no separation flagged when wall pressure stays above 0.583*Pa", highScreen.available && !highScreen.flagged);
    // The 1000 Pa sample lies at x = -0.5, ahead of the throat at x = 0, and both later samples
    // are high. A screen that looked at the whole wall would wrongly raise the flag.
    const WallSeparationScreenResult upstream =
        flowfieldWallSeparationScreen({{-0.5, 1000.0}, {0.5, 200000.0}, {1.0, 200000.0}}, 0.0, 101325.0);
    t.check("sub-threshold pressure upstream of the throat is not flagged", upstream.available && !upstream.flagged);
    // The samples end at x = 1.0, so a throat at 5.0 leaves no divergent wall to examine.
    t.check("separation screen unavailable when the throat is past the wall span",
            !flowfieldWallSeparationScreen(falling, 5.0, 101325.0).available);
    t.check("separation screen unavailable for a non-finite throat",
            !flowfieldWallSeparationScreen(falling, std::nan(""), 101325.0).available);
    const QJsonObject json = eulerSolverResultToJson(r);
    const QJsonObject exitJson = json.value(QStringLiteral("exit_plane_integrals")).toObject();
    t.check("exit-plane integrals serialize to JSON (screen == file)",
            !exitJson.isEmpty() && exitJson.value(QStringLiteral("is_nozzle_exit")).toBool()
                && exitJson.contains(QStringLiteral("vacuum_thrust_n")) && exitJson.contains(QStringLiteral("mass_flow_kg_s")));
    const QJsonValue jsonMassFlow = exitJson.value(QStringLiteral("mass_flow_kg_s"));
    t.check("JSON exit mdot matches the result field",
            jsonMassFlow.isDouble() && std::fabs(jsonMassFlow.toDouble() - e.massFlowKgS) <= 1e-9);
    if (r.wallSeparationScreen.available)
        t.check("separation screen serializes to JSON when available",
                !json.value(QStringLiteral("wall_separation_screen")).toObject().isEmpty());
    // A copy, so the two invented messages do not reach mesh1, which sectionDiagnostics solves on
    // again. They differ in the blocking flag, and their odd wording keeps them from matching a
    // genuine warning.
    FlowfieldMesh advised = fx.mesh1;
    const QString advisory = QStringLiteral("Mesh advisory selftest token: max aspect ratio 73 exceeds advisory limit.");
    const QString blocking = QStringLiteral("Mesh blocking selftest token: inverted cell detected.");
    advised.advisories.push_back({advisory, false});
    advised.advisories.push_back({blocking, true});
    EulerSolverSettings twenty = fx.settings1;
    // Only the warnings of this run are examined, so it need not converge and a few iterations
    // keep it cheap.
    twenty.maxIterations = 20;
    const EulerSolverResult a = unlessOutOfMemory(solveEuler(advised, fx.reference, twenty));
    // Counts exact matches, so forwarding the same advisory twice gives 2 and fails the duplicate
    // check, while the check before it needs only one.
    auto count = [&](const QString& text) {
        return std::count_if(a.warnings.begin(), a.warnings.end(), [&](const EulerSolverWarning& w) { return w.message == text; });
    };
    t.check("mesh advisory warning is forwarded into the solver result", a.valid && count(advisory) > 0);
    t.check("blocking mesh warning is NOT forwarded as a result advisory", count(blocking) == 0);
    t.check("forwarded mesh advisory is not duplicated", count(advisory) == 1);
    const Quasi1dReferenceComparison& q = r.quasi1dReference;
    t.check("marched inviscid nozzle exposes a 2D area-Mach comparison", q.comparison2dAvailable);
    t.check("area-Mach agreement note carries Mach + pressure agreement",
            json.contains(QStringLiteral("quasi_1d_reference")) && q.areaMachAgreementNote.contains(QLatin1String("Area-Mach agreement"))
                && q.areaMachAgreementNote.contains(QLatin1String("Mach"))
                && q.areaMachAgreementNote.contains(QLatin1String("pressure")));
    t.check("area-Mach agreement honestly labeled sanity, not validation",
            q.applicable && q.areaMachAgreementNote.contains(QLatin1String("sanity check"))
                && q.areaMachAgreementNote.contains(QLatin1String("not validation")));
    t.check("area-Mach agreement note mirrored in JSON (screen == file)",
            json.value(QStringLiteral("quasi_1d_reference")).toObject().value(QStringLiteral("area_mach_agreement_note")).toString()
                == q.areaMachAgreementNote);
}

// Examines the stored march result in detail, repeats the march on the parallel backend, and ends
// by comparing the exit plane with the quasi-1D reference.
void sectionDiagnostics(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    const EulerSolverResult& r = fx.result1;
    const EulerResidualHistory& h = r.residualHistory;
    t.check("marching produced a valid, physical solution", r.valid && r.marched);
    t.check("residual history populated and finite", !h.densityResidualHistory.empty() && std::isfinite(h.finalDensity));
    // The emptiness test must come first, since back() and front() on an empty vector are
    // undefined.
    t.check("residual decreased from initial",
            !h.densityResidualHistory.empty() && h.densityResidualHistory.back() < h.densityResidualHistory.front());
    const double in = r.inletMassFlowKgS;
    // Relative to the inlet flow, with a near-zero inlet rejected before the division. An inlet of
    // 10 and an outlet of 9.6 give 0.04 and pass.
    t.check("inlet/outlet mass flow roughly conserved (<5%)",
            std::fabs(in) > 1e-9 && std::fabs(in - r.outletMassFlowKgS) / std::fabs(in) < 0.05);
    t.check("solver mass-balance flag is acceptable", r.massBalanceAcceptable);
    t.check("mass-flow sign convention documented",
            containsText(r.massFlowSignConvention, "Inlet") && containsText(r.massFlowSignConvention, "positive into")
                && containsText(r.massFlowSignConvention, "positive outward"));
    // Far tighter than the inlet/outlet limit: with 10 kg/s at the inlet, a wall or axis may pass
    // less than 1e-7 kg/s.
    t.check("wall/axis boundaries do not leak mass",
            std::fabs(in) > 0.0 && std::fabs(r.wallMassFlowKgS / in) < 1e-8 && std::fabs(r.axisMassFlowKgS / in) < 1e-8);
    t.check("throat Mach in a plausible range (0.3..6)", r.throatMach > 0.3 && r.throatMach < 6.0);
    t.check("converged result is flagged converged", r.converged);
    t.check("convergence reason == Converged", r.convergenceReason == EulerConvergenceReason::Converged);
    t.check("momentum + energy residual histories populated",
            h.momentumResidualHistory.size() == h.densityResidualHistory.size()
                && h.energyResidualHistory.size() == h.densityResidualHistory.size() && std::isfinite(h.finalMomentum)
                && std::isfinite(h.finalEnergy));
    t.check("residual normalization metadata populated",
            !h.residualDefinition.isEmpty() && !h.normalizationMethod.isEmpty() && !h.comparisonCaveat.isEmpty()
                && h.normType.contains(QLatin1String("L2")));
    t.check("raw residual components finite and exported in result",
            std::isfinite(h.rawInitialL2.density) && h.rawInitialL2.density > 0.0 && std::isfinite(h.rawFinalL2.density)
                && std::isfinite(h.rawFinalL2.momentum) && std::isfinite(h.rawFinalL2.energy)
                && std::isfinite(h.rawFinalL2.total) && h.rawFinalL2.total > 0.0);
    t.check("continuity RHS max-norm diagnostics populated",
            std::isfinite(h.rawFinalL2.densityMaxAbsRhs) && h.rawFinalL2.densityMaxAbsRhs > 0.0
                && std::isfinite(h.rawFinalL2.densityMaxAbsRhsNormalized));
    t.check("residual drop/trend diagnostics populated",
            h.dropOrders.density > 0.0 && h.dropOrders.total > 0.0 && std::isfinite(h.densitySlope)
                && std::isfinite(h.totalSlope) && !h.trend.isEmpty() && !h.trendDetail.isEmpty()
                && !r.convergenceClassification.isEmpty() && !r.convergenceClassificationDetail.isEmpty());
    // The histories are read side by side by index, so their lengths must agree. The last recorded
    // iteration must equal the total, meaning the final state was sampled as well.
    t.check("CFL history recorded alongside residual samples",
            h.cflHistory.size() == h.densityResidualHistory.size() && h.iterationHistory.size() == h.densityResidualHistory.size()
                && !h.iterationHistory.empty() && h.iterationHistory.back() == h.iterations && r.cflFinal > 0.0
                && !r.cflSummary.isEmpty());
    t.check("primitive extrema diagnostics populated",
            r.minDensityKgM3 > 0.0 && r.minDensityKgM3 <= r.maxDensityKgM3 && r.minPressurePa > 0.0
                && r.minPressurePa <= r.maxPressurePa && r.maxMach >= r.minMach);
    // On a copy, clears the stored quality texts and makes the total residual NaN. The exporter
    // then has to reach the poor rating by itself instead of passing on a text the solver wrote.
    EulerSolverResult missingTotal = r;
    missingTotal.residualQuality.clear();
    missingTotal.residualQualityDetail.clear();
    missingTotal.residualHistory.finalTotal = std::numeric_limits<double>::quiet_NaN();
    const QJsonObject missingJson = eulerSolverResultToJson(missingTotal);
    t.check("missing total residual is serialized poor/unsafe",
            containsText(missingJson.value(QStringLiteral("residual_quality")).toString(), "poor")
                && missingJson.value(QStringLiteral("fine_feature_interpretation_unsafe")).toBool()
                && containsText(missingJson.value(QStringLiteral("residual_quality_detail")).toString(), "unavailable"));
    t.check("health summary populated, no non-physical cells", !r.healthSummary.isEmpty() && r.nonPhysicalCells == 0);
    const EulerSolveProfile& p = r.profile;
    // The counts must match mesh1 and connectivity1, the very objects of the march. The check also
    // pins settings1 to the serial backend, without which the comparison below would not set
    // serial against parallel.
    t.check("solver performance profile populated",
            p.available && p.totalSolveMs > 0.0 && p.averageIterationMs > 0.0
                && p.cellCount == static_cast<int>(fx.mesh1.cells.size())
                && p.faceCount == static_cast<int>(fx.connectivity1.faces.size()) && r.backendUsed == EulerExecutionBackend::SerialCpu
                && p.executedBackend == QLatin1String("Serial CPU") && !p.bottleneck.isEmpty());
    t.check("solver performance throughput finite",
            std::isfinite(p.cellIterationsPerSecond) && p.cellIterationsPerSecond > 0.0
                && std::isfinite(p.faceIterationsPerSecond) && p.faceIterationsPerSecond > 0.0);
    // Only the backend differs from settings1, so a difference in the results comes from the way
    // the work is executed.
    EulerSolverSettings parallel = fx.settings1;
    parallel.backend = EulerExecutionBackend::ParallelCpu;
    const EulerSolverResult r2 = unlessOutOfMemory(solveEuler(fx.mesh1, fx.reference, parallel));
    t.check("parallel CPU backend is available and records thread count",
            r2.backendUsed == EulerExecutionBackend::ParallelCpu && r2.profile.threadCount >= 2
                && eulerExecutionBackendAvailable(EulerExecutionBackend::ParallelCpu)
                && r2.profile.executedBackend == eulerExecutionBackendName(EulerExecutionBackend::ParallelCpu));
    t.check("serial vs parallel status unchanged",
            r2.valid == r.valid && r2.converged == r.converged && r2.convergenceReason == r.convergenceReason);
    // Compared to a relative 1e-6 and not for equality, because floating-point sums can change in
    // the last digits when terms are added in another order.
    t.check("serial vs parallel final residuals close",
            withinTolerance(r2.residualHistory.finalDensity, h.finalDensity, 1e-6)
                && withinTolerance(r2.residualHistory.finalTotal, h.finalTotal, 1e-6));
    t.check("serial vs parallel mass balance close", withinTolerance(r2.massImbalanceFraction, r.massImbalanceFraction, 1e-6));
    t.check("parallel CPU field finite and physical", r2.valid && r2.marched && solutionIsPhysical(r2));
    // The last axial column, area-weighted, against the reference exit.
    const FlowfieldMesh& mesh = fx.mesh1;
    // Cells are numbered column by column, index = axial * nR + radial. On the 60 by 16 mesh the
    // last column is cells 944 to 959. The loop stops early if there are fewer states than that.
    double sumA = 0.0, sumM = 0.0, sumP = 0.0;
    const int nR = mesh.radialCells;
    const int last = mesh.axialCells - 1;
    for (int j = 0; j < nR && static_cast<size_t>(last * nR + j) < r.cellStates.size(); ++j) {
        const size_t c = static_cast<size_t>(last * nR + j);
        const EulerPrimitiveState w = conservedToPrimitive(r.cellStates[c], r.gamma);
        const double a = eulerSoundSpeed(w, r.gamma);
        const double area = mesh.cells[c].area;
        sumA += area;
        // A sound speed that is not positive counts as Mach 0 here, which avoids a division by
        // zero.
        sumM += area * (a > 0.0 ? std::hypot(w.ux, w.ur) / a : 0.0);
        sumP += area * w.p;
    }
    // Without any area the averages become NaN, which withinTolerance rejects, so an empty exit
    // column fails the checks below.
    const double exitMach = sumA > 0.0 ? sumM / sumA : std::nan("");
    const double exitP = sumA > 0.0 ? sumP / sumA : std::nan("");
    const FlowfieldStation exit = fx.reference.stations.empty() ? FlowfieldStation{} : fx.reference.stations.back();
    t.info(QStringLiteral("exit(Euler area-avg): Mach=%1 p=%2  | exit(quasi-1D): Mach=%3 p=%4")
               .arg(defaultNumber(exitMach), defaultNumber(exitP), defaultNumber(exit.mach), defaultNumber(exit.pressurePa)));
    // The 30% is measured from the quasi-1D value: a reference Mach of 3.0 accepts 2.1 to 3.9, and
    // the separate test still demands more than 1.
    t.check("Euler exit Mach supersonic and near quasi-1D (within 30%)",
            std::isfinite(exitMach) && exitMach > 1.0 && withinTolerance(exitMach, exit.mach, 0.3));
    t.check("Euler exit pressure near quasi-1D (within 40%)", withinTolerance(exitP, exit.pressurePa, 0.4));
    t.check("Euler throat Mach near sonic (0.9..1.15)", r.throatMach > 0.9 && r.throatMach < 1.15);
}

}  // namespace

// The first two sections need only what buildFixture made. The third adds the march result and the
// fourth reads it, so their order is fixed.
void runEulerStateSections(EulerSelftestReport& t, EulerSelftestFixture& fx)
{
    sectionStateModel(t, fx);
    sectionFluxes(t, fx);
    sectionReferenceMarch(t, fx);
    sectionDiagnostics(t, fx);
}

// Shares one fixture and one report across all sections. The state sections come first because
// they fill in the march result the fixture carries onward. Every section runs even after a failed
// check, and the exit code is 0 for a pass and 2 for a failure.
int runEulerSelftestMode(const CliContext&)
{
    EulerSelftestFixture fx = buildFixture();
    printText(QStringLiteral("[euler-selftest] (Phase 3.1: state model + initialization)\n"));
    printText(QStringLiteral("  %1\n").arg(fx.initial.status));
    EulerSelftestReport report;
    runEulerStateSections(report, fx);
    runEulerClassificationSections(report, fx);
    runEulerMetalSection(report, fx);
    runEulerControlSections(report, fx);
    printText(report.ok ? QStringLiteral("RESULT: PASS\n") : QStringLiteral("RESULT: FAIL\n"));
    return report.ok ? 0 : 2;
}

}  // namespace thlm
