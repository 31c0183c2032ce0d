/*
 * Finds the chamber pressure and mixture ratio at which injector flow and throat flow agree,
 * starting from a first-pass sizing. The first pass fixes the throat and orifice areas, then a
 * damped loop turns pressure into injector drops, drops into flows, and flows with thermochemistry
 * into a new pressure. The loop ends by converging, hitting the iteration cap, leaving an
 * envelope, failing or being cancelled. On convergence the engine is solved again at the found
 * point and the injector redesigned; on the other exits the first-pass result is returned, marked
 * non-converged. A report shared with the thermochemistry cache collects counters and times, and
 * is labelled at the end once the returned fidelity is known.
 */
#include "engine/coupled_solver.h"

#include "thermo/thermo_backend.h"
#include "engine/injector_design.h"
#include "engine/liquid_solver.h"
#include "engine/propellant_reference.h"
#include "project/project_data.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace thlm {

namespace {

// Bounds on the share of each correction that is applied. The upper bound keeps some damping, and
// the lower one keeps the iterate moving even when the project asks for zero.
constexpr double kRelaxationMin = 0.05;
constexpr double kRelaxationMax = 0.95;
constexpr double kMixtureRatioFloor = 0.001;
constexpr double kMixtureRatioCeiling = 1000.0;
// Multiples of the design chamber pressure, not pascals: a 2 MPa design lets the iterate range
// from 0.1 MPa to 40 MPa.
constexpr double kPcEnvelopeLow = 0.05;
constexpr double kPcEnvelopeHigh = 20.0;
// Relative values, so 0.001 means a change of 0.1%.
constexpr double kFlowTolerance = 0.001;   // Pc, O/F and total flow
constexpr double kOutputTolerance = 0.005;  // thrust and injector ΔP
constexpr double kDenominatorFloor = 1e-12;
// O/F width of one cache cell: a ratio of 2.5 falls in cell 5000.
constexpr double kMixtureRatioStep = 5e-4;

using Clock = std::chrono::steady_clock;

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A value the iteration could not form reads "non-finite" in the sentences.
QString general(double value, int digits)
{
    return std::isfinite(value) ? QString::number(value, 'g', digits) : QStringLiteral("non-finite");
}

// The comparison is false for a NaN, so a NaN also yields the floor.
double atLeast(double value, double floor)
{
    return value > floor ? value : floor;
}

// Clamps into [lo, hi]; a NaN takes lo.
double clampTo(double value, double lo, double hi)
{
    if (!(value > lo))
        return lo;
    return value < hi ? value : hi;
}

// Without a positive previous value the change counts as 100%. The loop starts its previous values
// at zero, so the first iteration cannot look settled.
double relativeChange(double current, double previous)
{
    return previous > 0.0 ? std::abs(current - previous) / previous : 1.0;
}

// Inlet pressures and the pressure drops across the injector at one chamber pressure. In every
// mode, drop equals inlet minus chamber pressure.
struct InjectorBoundary {
    double oxidizerInletPa = 0.0;
    double fuelInletPa = 0.0;
    double oxidizerDpPa = 0.0;
    double fuelDpPa = 0.0;
};

// The parts of the feed boundary that stay constant during the loop; the mode decides which of the
// values are read.
struct BoundaryInputs {
    FeedBoundaryMode mode = FeedBoundaryMode::FixedInjectorDpFraction;
    double oxidizerDpFraction = 0.0;
    double fuelDpFraction = 0.0;
    double oxidizerInletPa = 0.0;
    double fuelInletPa = 0.0;
    double estimatedInletPa = 0.0;  // supply pressure less the estimated line and valve losses
};

// Either the drop or the inlet is given, and the other follows from the chamber pressure. A fixed
// 2.5 MPa inlet gives a 0.5 MPa drop at 2.0 MPa but -0.1 MPa at 2.6 MPa, so callers must check the
// sign.
InjectorBoundary boundaryAt(const BoundaryInputs& in, double pc)
{
    InjectorBoundary b;
    switch (in.mode) {
    case FeedBoundaryMode::FixedInjectorInletPressure:
        b.oxidizerInletPa = in.oxidizerInletPa;
        b.fuelInletPa = in.fuelInletPa;
        break;
    case FeedBoundaryMode::FixedSupplyWithEstimatedLosses:
        b.oxidizerInletPa = in.estimatedInletPa;
        b.fuelInletPa = in.estimatedInletPa;
        break;
    default:
        // Here the drop scales with the chamber pressure, so the inlet rises with it: a fraction
        // of 0.2 at 2 MPa gives a 0.4 MPa drop and a 2.4 MPa inlet. The early return skips the
        // subtraction used for the fixed-inlet modes.
        b.oxidizerDpPa = in.oxidizerDpFraction * pc;
        b.fuelDpPa = in.fuelDpFraction * pc;
        b.oxidizerInletPa = pc + b.oxidizerDpPa;
        b.fuelInletPa = pc + b.fuelDpPa;
        return b;
    }
    b.oxidizerDpPa = b.oxidizerInletPa - pc;
    b.fuelDpPa = b.fuelInletPa - pc;
    return b;
}

// The thermochemistry of each iteration's operating point, cached on a quantized (Pc, O/F) grid.
class CoupledThermo {
public:
    // Keeps references to both arguments, so they must outlive this object. The pressure cell is
    // 0.05% of the design pressure, at least 1 Pa: 1000 Pa for a 2 MPa design. The floor keeps the
    // divisor in the cache key positive.
    CoupledThermo(const ProjectData& project, CoupledThermoReport& report)
        : project_(project), report_(report), fidelity_(project.coupledThermoFidelity),
          pcStep_(atLeast(5e-4 * project.chamberPressurePa, 1.0))
    {
    }

    // Answers from the stored approximation, then the cache, then a fresh evaluation. Both
    // arguments must be finite, because rounding a NaN or infinity to an integer key has no
    // defined result.
    ThermoState at(double pc, double mixtureRatio)
    {
        // In fast mode the first state computed is reused for every later point, whatever its
        // pressure or ratio, so one evaluation serves the whole solve.
        if (fidelity_ == CoupledThermoFidelity::FastApproximate && approximation_) {
            ++report_.cachedThermoHits;
            return *approximation_;
        }
        // Points that round to the same cell share the state evaluated at the first of them, not
        // at the cell centre. With 1000 Pa cells, 2,000,100 Pa and 2,000,400 Pa both map to 2000.
        const std::pair<long long, long long> key{std::llround(pc / pcStep_), std::llround(mixtureRatio / kMixtureRatioStep)};
        if (const auto hit = cache_.find(key); hit != cache_.end()) {
            ++report_.cachedThermoHits;
            return hit->second;
        }
        const Clock::time_point start = Clock::now();
        // Works on a copy, so the operating point can be replaced without touching the caller's
        // project.
        ProjectData point = project_;
        point.chamberPressurePa = pc;
        point.mixtureRatio = mixtureRatio;
        ThermoState state;
        bool evaluated = false;
        if (fidelity_ == CoupledThermoFidelity::HighFidelityEquilibrium && !equilibriumFailed_) {
            QString error;
            if (evaluateEquilibriumBackend(point, state, error)) {
                ++report_.equilibriumCalls;
                evaluated = true;
            } else {
                // One failure switches equilibrium off for the rest of the solve, so later misses
                // go straight to the table. Equilibrium states already cached are still returned
                // for their cells.
                equilibriumFailed_ = true;
                if (report_.fallbackReason.isEmpty())
                    report_.fallbackReason =
                        error.isEmpty() ? QStringLiteral("The chemical equilibrium could not run.") : error;
                // Drops anything the failed call may have written before the table result is
                // assigned.
                state = ThermoState();
            }
        }
        if (!evaluated) {
            // The copied project may carry another model selection, so the table is requested
            // explicitly for the backend call.
            point.thermoModelSelection = ThermoModelSelection::TabulatedCea;
            state = liquidThermoBackend().evaluate(point);
        }
        // Adds up cache misses only, including time spent on a failed equilibrium attempt.
        // Counting in nanoseconds keeps fractions of a millisecond.
        report_.thermoTimeMs +=
            double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / 1e6;
        cache_.emplace(key, state);
        if (fidelity_ == CoupledThermoFidelity::FastApproximate)
            approximation_ = state;
        return state;
    }

    bool equilibriumFailed() const { return equilibriumFailed_; }

private:
    const ProjectData& project_;
    CoupledThermoReport& report_;
    CoupledThermoFidelity fidelity_;
    double pcStep_;
    // Keyed by rounded pressure cell and O/F cell; entries are never evicted and live as long as
    // this object, which is one solve.
    std::map<std::pair<long long, long long>, ThermoState> cache_;
    // Set by the first evaluation in fast mode and left empty in the other modes.
    std::optional<ThermoState> approximation_;
    bool equilibriumFailed_ = false;
};

// Describes the boundary in the result. The loss percentage must be the clamped fraction used for
// the estimated inlet, otherwise the text would not match the pressure it quotes.
QString feedBoundaryNote(const ProjectData& project, const BoundaryInputs& in, const InjectorBoundary& b,
                         double lossFraction)
{
    switch (in.mode) {
    case FeedBoundaryMode::FixedInjectorInletPressure:
        return QStringLiteral("Injector inlet pressures fixed as boundary conditions (ox %1 kPa, fuel %2 kPa). ΔP = "
                              "P_inlet − Pc per stream. No feed-line losses are modeled.")
            .arg(fixed(b.oxidizerInletPa / 1000.0, 1), fixed(b.fuelInletPa / 1000.0, 1));
    case FeedBoundaryMode::FixedSupplyWithEstimatedLosses:
        return QStringLiteral("Injector inlet ESTIMATED from supply pressure %1 kPa minus screening line+valve loss of "
                              "%2% (estimated inlet %3 kPa). These are user-estimated losses, not a physics-solved "
                              "feed-line drop.")
            .arg(fixed(project.feedSupplyPressurePa / 1000.0, 1), fixed(lossFraction * 100.0, 1),
                 fixed(in.estimatedInletPa / 1000.0, 1));
    default:
        return QStringLiteral("Injector ΔP fixed as a fraction of Pc (ox %1%, fuel %2%) — a design/sizing assumption. "
                              "No feed-line losses are modeled.")
            .arg(fixed(in.oxidizerDpFraction * 100.0, 1), fixed(in.fuelDpFraction * 100.0, 1));
    }
}

double elapsedMs(Clock::time_point start)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / 1e6;
}

// The order matters: summarizing sets the backend label that reconciling then reads and may
// replace, and reconciling can add a fallback reason, which decides whether a warning is issued.
// The report is taken by value, so these edits do not reach the caller's copy.
void finishThermoReport(EngineSolveResult& result, CoupledThermoReport report, bool equilibriumFailed,
                        Clock::time_point start)
{
    summarizeCoupledThermo(report, equilibriumFailed);
    report.totalSolveTimeMs = elapsedMs(start);
    reconcileCoupledThermoSource(report, result.summary.fidelity);
    result.summary.coupledThermo = report;
    if (!report.fallbackReason.isEmpty())
        result.summary.warnings.push_back(QStringLiteral("COUPLED THERMO — ") + report.summary);
}

}  // namespace

// Labels the report from what happened in the loop. The requested fidelity is tested first, since
// the equilibrium counters mean something only when equilibrium was requested; after that, zero
// successful calls is told apart from a failure part way.
void summarizeCoupledThermo(CoupledThermoReport& report, bool equilibriumFailed)
{
    if (report.fidelityRequested == QLatin1String("fast_approximate")) {
        report.thermoBackendUsed = QStringLiteral("fast_cached");
        report.summary = QStringLiteral("Coupled solve used fast cached thermochemistry approximation.");
    } else if (report.fidelityRequested == QLatin1String("embedded_table")) {
        report.thermoBackendUsed = QStringLiteral("embedded");
        report.summary = QStringLiteral("Coupled solve thermochemistry updated each iteration using the embedded CEA "
                                        "table.");
    } else if (report.equilibriumCalls == 0) {
        report.thermoBackendUsed = QStringLiteral("embedded");
        report.summary = QStringLiteral("The chemical equilibrium could not run; embedded CEA source used. ")
                         + report.fallbackReason;
    } else if (equilibriumFailed) {
        report.thermoBackendUsed = QStringLiteral("equilibrium_then_embedded");
        report.summary = QStringLiteral("The chemical equilibrium could not continue mid-solve; embedded CEA source "
                                        "used for the remaining iterations. ")
                         + report.fallbackReason;
    } else {
        report.thermoBackendUsed = QStringLiteral("equilibrium");
        report.summary = QStringLiteral("Coupled solve thermochemistry updated each iteration by chemical equilibrium.");
    }
}

// Corrects the label when the returned result rests on a lower source than the loop's. For
// example, a loop run on equilibrium that does not converge returns a first pass, and if that came
// from the table the label becomes "equilibrium_then_embedded". An existing fallback reason is
// kept, and other fidelities leave the report as it is.
void reconcileCoupledThermoSource(CoupledThermoReport& report, ResultFidelity returnedFidelity)
{
    if (returnedFidelity == ResultFidelity::ScreeningCorrelation
        && report.thermoBackendUsed != QLatin1String("screening_fallback")) {
        if (report.fallbackReason.isEmpty())
            report.fallbackReason = QStringLiteral("No embedded CEA table for this propellant pair; a screening "
                                                   "correlation was used (not chemistry-resolved).");
        report.thermoBackendUsed = QStringLiteral("screening_fallback");
        report.summary = QStringLiteral("Coupled solve thermochemistry used the SCREENING FALLBACK correlation (not "
                                        "chemistry-resolved). ")
                         + report.fallbackReason;
    } else if (returnedFidelity == ResultFidelity::EmbeddedCeaTable
               && report.thermoBackendUsed == QLatin1String("equilibrium")) {
        report.thermoBackendUsed = QStringLiteral("equilibrium_then_embedded");
        if (report.fallbackReason.isEmpty())
            report.fallbackReason = QStringLiteral("Chemical equilibrium was used during iteration, but the "
                                                   "authoritative result was assembled with the embedded CEA table.");
        report.summary = QStringLiteral("Chemical equilibrium used during iteration; the embedded CEA table produced "
                                        "the authoritative result. ")
                         + report.fallbackReason;
    }
}

// Check the convergence data before using the result, since a solve that did not converge still
// returns a complete first-pass result. The custom propellants are passed on to the inner solves
// and property lookups; hooks may be null.
EngineSolveResult CoupledSolver::solve(const ProjectData& project, const std::vector<CustomPropellant>* customPropellants,
                                       const CoupledHooks* hooks) const
{
    const Clock::time_point start = Clock::now();
    EngineSolveResult firstPass = Solver().solve(project, customPropellants);

    // An invalid first pass offers no geometry to iterate on. Its own termination reason and any
    // failure detail are kept, and no thermochemistry report is attached.
    if (firstPass.summary.fidelity == ResultFidelity::Invalid) {
        SolveConvergence& conv = firstPass.summary.convergence;
        firstPass.summary.solveMode = SolveMode::CoupledSteadyState;
        conv.converged = false;
        conv.relaxationFactor = 0.0;
        if (conv.failureDetail.isEmpty())
            conv.failureDetail = QStringLiteral("Coupled solve aborted before iteration: the first-pass initial guess "
                                                "is invalid (see termination reason). Fix the inputs flagged above and "
                                                "re-run.");
        return firstPass;
    }

    // These areas stay constant through the loop, which makes pressure and flow the unknowns. They
    // are copied out because the first pass is moved from on the non-converged path.
    const double throatArea = firstPass.geometry.throatAreaM2;
    const double oxidizerArea = firstPass.injector.oxidizer.totalOrificeAreaM2;
    const double fuelArea = firstPass.injector.fuel.totalOrificeAreaM2;
    // A per-side coefficient of zero or less means "not given" and falls back to the shared one.
    const double cdOx =
        project.oxidizerDischargeCoefficient > 0.0 ? project.oxidizerDischargeCoefficient : project.dischargeCoefficient;
    const double cdFuel =
        project.fuelDischargeCoefficient > 0.0 ? project.fuelDischargeCoefficient : project.dischargeCoefficient;
    // The cap leaves at least 5% of the supply pressure. Losses of 0.05 and 0.03 on a 3 MPa supply
    // give an estimated inlet of 2.76 MPa.
    const double lossFraction =
        clampTo(project.feedSupplyLineLossFraction + project.feedSupplyValveLossFraction, 0.0, 0.95);

    // Written as negated comparisons so that a NaN area is rejected too. The throat area is a
    // divisor in the loop.
    if (!(throatArea > 0.0) || !(oxidizerArea > 0.0) || !(fuelArea > 0.0)) {
        SolveConvergence& conv = firstPass.summary.convergence;
        firstPass.summary.solveMode = SolveMode::CoupledSteadyState;
        conv.converged = false;
        conv.relaxationFactor = 0.0;
        conv.terminationReason = QStringLiteral("non_finite");
        conv.failureDetail = QStringLiteral("Coupled solve cannot start: first-pass throat or injector orifice area is "
                                            "non-positive. Showing the first-pass result instead.");
        firstPass.summary.warnings.push_back(QStringLiteral("COUPLED SOLVE — ") + conv.failureDetail);
        return firstPass;
    }

    BoundaryInputs boundaryInputs;
    boundaryInputs.mode = project.feedBoundaryMode;
    // A negative fraction becomes zero. In the fixed-fraction mode a zero drop then ends the loop
    // at its first iteration as "negative_injector_dp".
    boundaryInputs.oxidizerDpFraction = std::max(0.0, project.oxidizerInjectorDpFraction);
    boundaryInputs.fuelDpFraction = std::max(0.0, project.fuelInjectorDpFraction);
    boundaryInputs.oxidizerInletPa = project.oxidizerInjectorInletPressurePa;
    boundaryInputs.fuelInletPa = project.fuelInjectorInletPressurePa;
    boundaryInputs.estimatedInletPa = project.feedSupplyPressurePa * (1.0 - lossFraction);

    const double relaxation = clampTo(project.coupledRelaxationFactor, kRelaxationMin, kRelaxationMax);
    const int maxIterations = project.coupledMaxIterations;
    // Kept apart from the moving iterate because the allowed envelope is measured from the design
    // pressure.
    const double pc0 = project.chamberPressurePa;
    double pc = pc0;
    double mixtureRatio = atLeast(firstPass.performance.effectiveMixtureRatio, kMixtureRatioFloor);

    CoupledThermoReport report;
    report.reported = true;
    report.fidelityRequested = coupledThermoFidelityKey(project.coupledThermoFidelity);
    report.thermoBackendRequested = project.coupledThermoFidelity == CoupledThermoFidelity::HighFidelityEquilibrium
                                        ? QStringLiteral("equilibrium")
                                        : QStringLiteral("embedded");
    CoupledThermo thermo(project, report);

    SolveConvergence conv;
    // Preset for the one exit that does not set a reason, the iteration cap; every other break
    // overwrites it.
    conv.terminationReason = QStringLiteral("max_iterations");
    double previousFlow = 0.0;
    double previousThrust = 0.0;
    double previousDp = 0.0;
    // Hooks without a progress callback are treated like no hooks, so the loop tests a single
    // pointer.
    const CoupledHooks* activeHooks = hooks && hooks->progress ? hooks : nullptr;

    for (int k = 1;; ++k) {
        const InjectorBoundary b = boundaryAt(boundaryInputs, pc);
        // Without a positive drop on both sides there is no forward injector flow to compute. If
        // both sides fail, the oxidizer is the one named.
        if (!(b.oxidizerDpPa > 0.0) || !(b.fuelDpPa > 0.0)) {
            const bool oxidizerSide = !(b.oxidizerDpPa > 0.0);
            const QString side = oxidizerSide ? QStringLiteral("oxidizer") : QStringLiteral("fuel");
            conv.terminationReason = QStringLiteral("negative_injector_dp");
            conv.failureDetail =
                QStringLiteral("Injector ΔP went non-positive on the %1 side at iteration %2 (inlet %3 kPa ≤ Pc %4 "
                               "kPa). The %1 injector inlet pressure cannot sustain flow at this chamber pressure — "
                               "raise the %1 inlet/supply pressure or ΔP, or lower the design chamber pressure.")
                    .arg(side)
                    .arg(k)
                    .arg(fixed((oxidizerSide ? b.oxidizerInletPa : b.fuelInletPa) / 1000.0, 1),
                         fixed(pc / 1000.0, 1));
            break;
        }

        const PropellantReferenceProperties ox =
            referencePropellantProperties(project.oxidizer, customPropellants, b.oxidizerInletPa, project.oxidizerInletTempK);
        const PropellantReferenceProperties fuel =
            referencePropellantProperties(project.fuel, customPropellants, b.fuelInletPa, project.fuelInletTempK);
        const double oxidizerFlow =
            orificeMassFlow(project.oxidizer, ox, cdOx, oxidizerArea, b.oxidizerInletPa, pc, project.oxidizerInletTempK)
                .massFlowKgS;
        const double fuelFlow =
            orificeMassFlow(project.fuel, fuel, cdFuel, fuelArea, b.fuelInletPa, pc, project.fuelInletTempK).massFlowKgS;
        const double flow = oxidizerFlow + fuelFlow;
        // The floor keeps the ratio finite when no fuel flows: 1 kg/s of oxidizer gives 1e12
        // instead of infinity.
        const double ratioBalance = oxidizerFlow / atLeast(fuelFlow, kDenominatorFloor);
        // The smaller of the two drops stands for the injector in the convergence test and the
        // history.
        const double injectorDp = std::min(b.oxidizerDpPa, b.fuelDpPa);

        // Starting from NaN sends a point whose flow or ratio is not finite to the failure branch
        // below without asking for thermochemistry.
        double pcBalance = std::nan("");
        double thrust = std::nan("");
        if (std::isfinite(flow) && std::isfinite(ratioBalance)) {
            const ThermoState state = thermo.at(pc, ratioBalance);
            // The pressure at which the throat passes exactly the injected flow: 5 kg/s at a c* of
            // 1700 m/s through 0.004 m² gives 2.125 MPa.
            pcBalance = flow * state.cStarMS / throatArea;
            thrust = flow * state.ispVacS * kStandardGravity;
        }
        // Zero flow is finite, so it needs its own test; it would otherwise drive the pressure
        // towards zero.
        if (!std::isfinite(flow) || !std::isfinite(ratioBalance) || !std::isfinite(pcBalance) || !std::isfinite(thrust)
            || !(flow > 0.0)) {
            conv.terminationReason = QStringLiteral("non_finite");
            conv.failureDetail = QStringLiteral("Non-finite or non-positive iterate at iteration %1 (Pc=%2, O/F=%3, "
                                                "mdot=%4).")
                                     .arg(k)
                                     .arg(general(pcBalance, 6), general(ratioBalance, 6), general(flow, 6));
            break;
        }

        // Pressure and O/F are compared with the current iterate, so they measure how far the
        // balance is from holding. Flow, thrust and drop are compared with the previous iteration,
        // so they measure whether the solution has stopped moving.
        const double ePc = std::abs(pcBalance - pc) / atLeast(pc, kDenominatorFloor);
        const double eRatio = std::abs(ratioBalance - mixtureRatio) / atLeast(mixtureRatio, kDenominatorFloor);
        const double eFlow = relativeChange(flow, previousFlow);
        const double eThrust = relativeChange(thrust, previousThrust);
        const double eDp = relativeChange(injectorDp, previousDp);
        const double eMax = std::max({ePc, eRatio, eFlow, eThrust, eDp});

        // Carries the undamped balance values, not the relaxed iterate that the next iteration
        // starts from.
        const CoupledProgress progress{k, pcBalance, ratioBalance, flow, thrust, injectorDp, eMax};
        conv.history.push_back(progress);
        conv.iterations = k;
        conv.ofResidual = eRatio;
        conv.pcResidual = ePc;
        conv.massFlowResidual = eFlow;
        conv.thrustResidual = eThrust;
        conv.injectorDpResidual = eDp;

        // The callback runs inside the loop, after the iteration is recorded and before the
        // convergence test, so a cancel wins even if this iteration would have converged. Both
        // cancel answers return the first pass; the termination reason tells the caller whether to
        // keep its earlier result.
        if (activeHooks) {
            const CoupledControl answer = activeHooks->progress(progress);
            if (answer == CoupledControl::CancelKeepPrevious) {
                conv.terminationReason = QStringLiteral("canceled_to_previous");
                conv.failureDetail = QStringLiteral("Solve canceled by the user at iteration %1. The previous valid "
                                                    "result (if any) is retained unchanged.")
                                         .arg(k);
                break;
            }
            if (answer == CoupledControl::CancelUseFirstPass) {
                conv.terminationReason = QStringLiteral("canceled_use_first_pass");
                conv.failureDetail = QStringLiteral("Solve canceled by the user at iteration %1. Showing the first-pass "
                                                    "sizing result, labeled non-converged.")
                                         .arg(k);
                break;
            }
        }

        if (k >= 2 && ePc < kFlowTolerance && eRatio < kFlowTolerance && eFlow < kFlowTolerance
            && eThrust < kOutputTolerance && eDp < kOutputTolerance) {
            conv.terminationReason = QStringLiteral("converged");
            // Takes the balance values directly rather than a damped step; they are already within
            // 0.1% of the iterate.
            pc = pcBalance;
            mixtureRatio = ratioBalance;
            break;
        }

        // The damped ratio feeds the residual and the envelope check, while the thermochemistry
        // uses the undamped ratio from the flows.
        mixtureRatio += relaxation * (ratioBalance - mixtureRatio);
        // With a factor of 0.5, an iterate of 2.0 MPa and a balance of 2.2 MPa lead to 2.1 MPa.
        const double pcNext = pc + relaxation * (pcBalance - pc);
        // Tests the damped value, so a balance outside the envelope can pass if the step itself
        // stays inside. The negated form also rejects a NaN.
        if (!(pcNext >= kPcEnvelopeLow * pc0 && pcNext <= kPcEnvelopeHigh * pc0)) {
            conv.terminationReason = QStringLiteral("diverged_pc_bounds");
            conv.failureDetail = QStringLiteral("Chamber pressure left the allowed envelope [%1, %2] kPa at iteration "
                                                "%3 (Pc=%4 kPa).")
                                     .arg(fixed(kPcEnvelopeLow * pc0 / 1000.0, 1), fixed(kPcEnvelopeHigh * pc0 / 1000.0, 1))
                                     .arg(k)
                                     .arg(fixed(pcNext / 1000.0, 1));
            break;
        }
        if (!(mixtureRatio >= kMixtureRatioFloor && mixtureRatio <= kMixtureRatioCeiling)) {
            conv.terminationReason = QStringLiteral("diverged_of_bounds");
            conv.failureDetail = QStringLiteral("O/F left the allowed envelope [%1, %2] at iteration %3 (O/F=%4).")
                                     .arg(general(kMixtureRatioFloor, 6), general(kMixtureRatioCeiling, 6))
                                     .arg(k)
                                     .arg(general(mixtureRatio, 6));
            break;
        }
        previousFlow = flow;
        previousThrust = thrust;
        previousDp = injectorDp;
        pc = pcNext;
        // Checked at the end, so one iteration runs even for a cap of zero or less; the failure
        // sentence therefore reports a cap of at least 1.
        if (k >= maxIterations)
            break;
    }
    // Set after the loop so that every way out of it records the factor in use.
    conv.relaxationFactor = relaxation;

    if (conv.terminationReason != QLatin1String("converged")) {
        EngineSolveResult result = std::move(firstPass);
        result.summary.solveMode = SolveMode::CoupledSteadyState;
        conv.converged = false;
        if (conv.failureDetail.isEmpty() && conv.terminationReason == QLatin1String("max_iterations"))
            conv.failureDetail = QStringLiteral("Reached the iteration cap (%1) without meeting all tolerances. Worst "
                                                "residuals: Pc=%2%, O/F=%3%, mdot=%4%, F=%5%.")
                                     .arg(std::max(maxIterations, 1))
                                     .arg(general(conv.pcResidual * 100.0, 3), general(conv.ofResidual * 100.0, 3),
                                          general(conv.massFlowResidual * 100.0, 3),
                                          general(conv.thrustResidual * 100.0, 3));
        // Both cancel reasons share this prefix; a new cancel reason must keep it to get the
        // cancel wording.
        const bool canceled = conv.terminationReason.startsWith(QLatin1String("canceled_"));
        const QString warning =
            canceled ? QStringLiteral("COUPLED SOLVE CANCELED (%1). %2").arg(conv.terminationReason, conv.failureDetail)
                     : QStringLiteral("COUPLED SOLVE DID NOT CONVERGE (%1). %2 Showing the first-pass sizing result "
                                      "instead — treat it as a non-converged preliminary estimate, not a steady-state "
                                      "operating point.")
                           .arg(conv.terminationReason, conv.failureDetail);
        // The warning has to be built before this move, since it reads the reason and detail from
        // the same object.
        result.summary.convergence = std::move(conv);
        result.summary.warnings.push_back(warning);
        finishThermoReport(result, report, thermo.equilibriumFailed(), start);
        return result;
    }

    // Solves again from the throat of the first pass at the converged pressure and ratio, so the
    // returned performance belongs to the same hardware the loop balanced.
    ProjectData finalProject = project;
    finalProject.sizingMode = SizingMode::ThroatDiameter;
    finalProject.knownThroatDiameterM = firstPass.geometry.throatDiameterM;
    finalProject.chamberPressurePa = pc;
    finalProject.mixtureRatio = mixtureRatio;
    // Equilibrium is chosen for the final solve only if it ran at least once and never failed; a
    // single failure makes the final result use the table.
    const bool equilibriumThroughout = project.coupledThermoFidelity == CoupledThermoFidelity::HighFidelityEquilibrium
                                       && report.equilibriumCalls >= 1 && !thermo.equilibriumFailed();
    finalProject.thermoModelSelection =
        equilibriumThroughout ? ThermoModelSelection::ChemicalEquilibrium : ThermoModelSelection::TabulatedCea;
    EngineSolveResult result = Solver().solve(finalProject, customPropellants);

    SolveSummary& summary = result.summary;
    summary.solveMode = SolveMode::CoupledSteadyState;
    // The final solve ran in throat-diameter mode, so the mode the project asked for is put back
    // here.
    summary.mode = sizingModeKey(project.sizingMode);
    conv.converged = true;
    summary.convergence = conv;

    // Cuts the source text at its first bracketed note, so the coupled note replaces what the
    // inner solve appended.
    const qsizetype noteAt = summary.source.indexOf(QLatin1String(" ["));
    if (noteAt >= 0)
        summary.source.truncate(noteAt);
    summary.source += QStringLiteral(" [Coupled steady-state solve: %1 iteration(s), converged — Pc = %2 kPa and O/F = "
                                     "%3 emerged from the injector/throat mass balance (under-relaxation = %4). Chamber "
                                     "pressure was solved, not assumed.]")
                          .arg(summary.convergence.iterations)
                          .arg(fixed(pc / 1000.0, 1), fixed(mixtureRatio, 3), fixed(relaxation, 2));

    // Evaluated again because the pressure changed on convergence; the drops from the last
    // iteration belong to the earlier iterate.
    const InjectorBoundary b = boundaryAt(boundaryInputs, pc);
    FeedBoundary& boundary = result.feedSystem.feedBoundary;
    boundary.present = true;
    boundary.mode = feedBoundaryModeKey(project.feedBoundaryMode);
    boundary.oxidizerInletPressurePa = b.oxidizerInletPa;
    boundary.fuelInletPressurePa = b.fuelInletPa;
    boundary.oxidizerInjectorDpPa = b.oxidizerDpPa;
    boundary.fuelInjectorDpPa = b.fuelDpPa;
    boundary.lineValveLossEstimateUsed = project.feedBoundaryMode == FeedBoundaryMode::FixedSupplyWithEstimatedLosses;
    boundary.note = feedBoundaryNote(project, boundaryInputs, b, lossFraction);

    InjectorDesignInputs injector;
    injector.oxidizerMassFlowKgS = result.performance.oxidizerMassFlowKgS;
    injector.fuelMassFlowKgS = result.performance.fuelMassFlowKgS;
    injector.chamberPressurePa = pc;
    injector.chamberDiameterM = result.geometry.chamberDiameterM;
    injector.oxidizerInletPressurePa = b.oxidizerInletPa;
    injector.fuelInletPressurePa = b.fuelInletPa;
    injector.oxidizerDpPa = b.oxidizerDpPa;
    injector.fuelDpPa = b.fuelDpPa;
    // Flows come from the final solve, but the orifice areas are those of the first pass, on which
    // the converged balance depends.
    injector.oxidizerOrificeAreaM2 = oxidizerArea;
    injector.fuelOrificeAreaM2 = fuelArea;
    result.injector = designInjector(finalProject, injector, summary, customPropellants);
    // A converged balance can still need more orifices than the face holds. The result is then
    // invalidated and its sentence placed ahead of the other warnings.
    if (const QString overfilled = injectorFaceOverfilledSentence(result.injector); !overfilled.isEmpty()) {
        summary.warnings.insert(summary.warnings.begin(), overfilled);
        summary.fidelity = ResultFidelity::Invalid;
        summary.convergence.converged = false;
        summary.convergence.terminationReason = QStringLiteral("injector_face_overfilled");
    }

    // Must follow the injector check, because reconciling reads the final fidelity; an invalidated
    // result keeps the label earned in the loop.
    finishThermoReport(result, report, thermo.equilibriumFailed(), start);
    return result;
}

}  // namespace thlm
