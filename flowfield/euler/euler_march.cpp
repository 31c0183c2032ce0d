// The loop around one pseudo-time iteration of the CPU march: the residual measures and histories,
// the convergence test with the plume mass-balance hold, the stagnation watchdog, the CFL law,
// positivity recovery, the divergence guard, the monitors and callbacks, and the explicit update.

#include "flowfield/euler/euler_boundary_integrals.h"
#include "flowfield/euler/euler_initialization.h"
#include "flowfield/euler/euler_solve_context.h"
#include "flowfield/turbulence/march_turbulence_stage.h"
#include "flowfield/turbulence/viscous_setup.h"
#include "flowfield/mesh/flowfield_numbers.h"

#include <algorithm>
#include <cmath>

namespace thlm {
namespace {

// Prepares a steady march on the CPU and runs it to a stop. prepareEulerMarch must come first: it
// sizes the arrays in ctx.march, loads the initial cell states into U and readies the turbulence,
// reconstruction and viscous data. runEulerCpuMarch then repeats one pass: recover W from U, build
// the residual, reduce it to norms, run the stop tests on them, choose a CFL and step U. Loop
// memory that must last between passes, such as bests, counters and the current CFL, sits in
// ctx.outcome, while histories, warnings and timings go to ctx.result. The small helpers above the
// loop decide what counts as progress and how stagnation is answered.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Adds the time since `start` to a profile section and restarts the clock.
struct SectionClock {
    // Laps are contiguous: whatever ran since the previous lap is charged, in milliseconds, to the
    // section named in the next one. A new step placed between two laps is therefore billed to the
    // later section unless it gets its own lap.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    void lap(double& section)
    {
        const auto now = std::chrono::steady_clock::now();
        section += std::chrono::duration<double, std::milli>(now - start).count();
        start = now;
    }
};

}  // namespace

// Records a new best only when the value beats the stored one by the given factor, so
// best.iteration means the last meaningful improvement, which the stagnation and mass-hold tests
// measure from. With factor 0.999 and a best of 0.0200, a value must fall below 0.01998 to count.
// Smaller gains leave the record alone, but they add up, since the comparison is with the stored
// best and not the previous value. Non-finite values are ignored, and the first finite one is
// taken as it is.
void updateEulerBest(EulerBestRecord& best, double value, int iteration, double factor)
{
    if (!std::isfinite(value))
        return;
    if (!best.set || value < factor * best.value)
        best = {true, value, iteration};
}

// Mean of the last 20 entries, or of as many as exist: three entries are divided by 3. An empty
// series gives 0, which avoids a division by zero.
double eulerSmoothedTail(const std::vector<double>& series)
{
    const size_t count = std::min<size_t>(20, series.size());
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t k = series.size() - count; k < series.size(); ++k)
        sum += series[k];
    return sum / static_cast<double>(count);
}

// Returns true only when the caller must end the march. It may be called on every stagnating
// iteration: the flags are simply set again, and the stagnationWarned flag keeps the warning to
// one per march. Under a policy other than StopEarly the march goes on.
bool respondToEulerStagnation(const EulerMarchParameters& p, EulerMarchOutcome& o, EulerSolverResult& r,
                              int iterationNumber)
{
    o.stagnationSeen = true;
    r.stagnationDetected = true;
    if (p.policy == EulerStagnationPolicy::WarnAndContinue && !o.stagnationWarned) {
        o.stagnationWarned = true;
        appendEulerWarning(r,
                           QStringLiteral("Residual stagnation detected near iteration %1 (no meaningful "
                                          "density-residual improvement for %2 iterations), but the selected "
                                          "stagnation policy is \"warn and continue\" so the solve marched on.")
                               .arg(iterationNumber)
                               .arg(p.window),
                           false);
        return false;
    }
    if (p.policy == EulerStagnationPolicy::StopEarly) {
        o.stoppedByStagnation = true;
        r.stoppedByStagnation = true;
        return true;
    }
    return false;
}

void prepareEulerMarch(EulerSolveContext& ctx, EulerFanOut& fan)
{
    EulerSolverResult& r = ctx.result;
    const EulerSolverSettings& s = ctx.settings;
    const auto start = std::chrono::steady_clock::now();
    EulerMarchState& m = ctx.march;
    m.secondOrder = ctx.secondOrder;
    m.limiter = static_cast<int>(s.limiter);
    // Accepts a scale in (0, 1]; anything else, such as 0, -0.5, 1.5 or NaN, falls back to 1.0,
    // the unscaled slope.
    m.slopeScale = (std::isfinite(s.slopeScale) && s.slopeScale > 0.0 && s.slopeScale <= 1.0) ? s.slopeScale : 1.0;
    // Slicing needs both the parallel backend and more than one thread; one thread takes the
    // serial path even on the parallel backend.
    const bool sliced = ctx.used == EulerExecutionBackend::ParallelCpu && ctx.threads > 1;
    prepareEulerMarchState(m, ctx.mesh, ctx.connectivity, s, ctx.threads, sliced, fan);
    // 22. Marched from here on; the initialiser's not-marched note goes.
    r.marched = true;
    // The note is found by its text, so rewording it where it is issued would leave it standing in
    // the result of a marched solve.
    r.warnings.erase(std::remove_if(r.warnings.begin(), r.warnings.end(),
                                    [](const EulerSolverWarning& w) {
                                        return w.message.contains(QLatin1String("No time marching has been run"));
                                    }),
                     r.warnings.end());
    // Needs the arrays sized by the call above, and at least m.cells entries in r.cellStates.
    // Workers get half-open ranges [first, last), so neighbouring ranges do not overlap.
    fan.parallelForCells(m.cells, [&](int, int first, int last) {
        std::copy(r.cellStates.begin() + first, r.cellStates.begin() + last, m.U.begin() + first);
    });
    // The initialization time ends here; the coupling, reconstruction and viscous preparation
    // below are not part of it.
    r.profile.solveInitializationMs += eulerElapsedMs(start);
    // 24. Eddy-viscosity coupling.
    prepareEddyViscosityCoupling(ctx);
    // 25. Second-order geometry.
    if (ctx.secondOrder) {
        ctx.recon = buildEulerReconstructionGeometry(ctx.mesh, ctx.connectivity);
        // m.recon points into the same context and owns nothing. Copying or moving the context
        // after this would leave the pointer on the old object's geometry.
        m.recon = &ctx.recon;
        if (ctx.recon.degenerateLocations > 0)
            appendEulerWarning(r,
                               QStringLiteral("Second-order reconstruction found %1 degenerate geometry location(s) "
                                              "(zero/non-finite centroid spacing or a face midpoint outside the "
                                              "owner-neighbor segment); those locations are fluxed first-order. Inspect "
                                              "the mesh before trusting second-order detail there.")
                                   .arg(ctx.recon.degenerateLocations),
                               false);
        r.gradientGeometryFallbacks = ctx.recon.degenerateLocations;
        r.reconstructionMethod = QStringLiteral(
            "distance-aware directional MUSCL: limited one-sided gradients on physical centroid spacing, extrapolated "
            "over the centroid-to-face-midpoint distance; first-order at boundaries, shock-sensor and positivity "
            "fallbacks unchanged");
    } else {
        r.gradientGeometryFallbacks = 0;
        r.reconstructionMethod = QStringLiteral("piecewise-constant (first-order HLL)");
    }
    // 26. Viscous face geometry.
    prepareViscousFaceGeometry(ctx);
    // 23. The initial fields of a transported turbulence model.
    prepareMarchTurbulence(ctx);
    // 29. The GPU check schedule and the resident-march gate.
    decideEulerResidentMarch(ctx);
}

void runEulerCpuMarch(EulerSolveContext& ctx, EulerFanOut& fan)
{
    EulerSolverResult& r = ctx.result;
    EulerResidualHistory& h = r.residualHistory;
    EulerMarchState& m = ctx.march;
    const EulerMarchParameters& p = ctx.params;
    EulerMarchOutcome& o = ctx.outcome;
    EulerSolveProfile& prof = r.profile;
    const EulerSolverSettings& s = ctx.settings;
    const double tau = p.tolerance;
    const int N = p.iterationCap;
    // At least 1, so that a mesh without cells cannot cause a division by zero in the norms.
    const double n = static_cast<double>(std::max(m.cells, 1));
    auto rms = [n](double sum) { return std::sqrt(sum / n); };

    h.densityResidualHistory.clear();
    h.momentumResidualHistory.clear();
    h.energyResidualHistory.clear();
    h.nuTildeResidualHistory.clear();
    h.kResidualHistory.clear();
    h.omegaResidualHistory.clear();
    h.totalResidualHistory.clear();
    h.smoothedDensityHistory.clear();
    h.cflHistory.clear();
    h.iterationHistory.clear();
    // Clearing the normalisers makes the first iteration run here the reference for the relative
    // residuals, also when the march resumes at an index above 0.
    ctx.normalisers = {};
    o.cflCurrent = p.startCfl;
    // NaN means not evaluated yet. A march resumed at i = 120, for example, can report NaN
    // monitors to the live callback until its first monitor iteration.
    EulerOutletMonitors monitors{kNaN, kNaN, kNaN, kNaN};
    // Zero means there is no earlier mean, which keeps the adaptive CFL unchanged on the first
    // pass, also after a resume.
    double previousSmoothed = 0.0;

    prepareEulerGpuAssist(ctx);
    // After a failed GPU check the CPU march resumes from the last state the CPU confirmed.
    for (int i = std::max(ctx.cpuStartIteration, 0);; ++i) {
        SectionClock clock;
        // 1. Primitive recovery; a non-physical cell ends the march before any flux work.
        const bool anyBad = recoverEulerPrimitives(m, fan);
        clock.lap(prof.primitiveConversionMs);
        if (anyBad) {
            o.failed = true;
            // Breaks taken before the histories receive this pass report i; breaks after that
            // point report i + 1, because the pass then has its entries.
            o.iterations = i;
            break;
        }
        // 2. The GPU conversion check beside the CPU's.
        runGpuConversionCheck(ctx, i);
        clock.lap(prof.primitiveConversionMs);
        // 3 to 6. Residual; the inviscid face fluxes from the GPU when it serves this iteration.
        clearEulerResidual(m, fan);
        clock.lap(prof.rhsAccumulationMs);
        // False means the GPU did not supply the fluxes and the CPU must. Slopes are computed only
        // on that branch, and before the fluxes that use them. Either way the time goes to the
        // face-flux section, apart from the slopes.
        if (!addGpuInviscidFluxes(ctx, i)) {
            if (m.secondOrder) {
                computeMusclSlopes(m, fan);
                clock.lap(prof.gradientReconstructionMs);
            }
            accumulateInviscidFaceFluxes(m, fan);
        }
        clock.lap(prof.faceFluxLoopMs);
        addAxisymmetricPressureSource(m, fan);
        clock.lap(prof.rhsAccumulationMs);
        // 7. Viscous stage.
        if (ctx.viscous.active) {
            computeViscousMarchGradients(m, ctx.viscous, fan);
            clock.lap(prof.viscousFluxMs);
            // The turbulence step reads the inviscid Σλ of this iteration and the CFL accepted by
            // the previous one.
            const bool stepped = advanceMarchTurbulence(ctx, o.cflRecorded ? o.cflLast : p.startCfl);
            clock.lap(prof.turbulenceCouplingMs);
            if (!stepped) {
                o.failed = true;
                o.iterations = i;
                break;
            }
            addViscousMarchFluxes(m, ctx.viscous, fan);
            clock.lap(prof.viscousFluxMs);
        }
        // 8. Norms, and the GPU reduction check beside them.
        const EulerResidualNorms sums = computeEulerResidualNorms(m, fan);
        runGpuReductionCheck(ctx, i);
        const double rhoRaw = rms(sums.sumSqDensity);
        const double momRaw = rms(sums.sumSqMomentum);
        const double eRaw = rms(sums.sumSqEnergy);
        // The total is taken over the summed squares, not as a sum of the three norms: parts of 3,
        // 4 and 12 give 13, not 19.
        const double totalRaw = rms(sums.sumSqDensity + sums.sumSqMomentum + sums.sumSqEnergy);
        const double uRho = rms(sums.sumSqScaledDensity);
        const double uMom = rms(sums.sumSqScaledMomentum);
        const double uE = rms(sums.sumSqScaledEnergy);
        const double uMax = std::max({uRho, uMom, uE});
        // 10. A non-finite residual is a failed march.
        if (!std::isfinite(rhoRaw) || !std::isfinite(totalRaw)
            || (p.metric == EulerConvergenceMetric::StateScaledUpdate && !std::isfinite(uMax))) {
            // The state-scaled norm fails the march only when it is the chosen metric. Leaving
            // here, before the histories and the final norms are written, keeps the non-finite
            // values out of them.
            o.failed = true;
            o.iterations = i;
            clock.lap(prof.residualCalculationMs);
            break;
        }
        // 11. Normalisation, histories and bests.
        h.rawFinalL2.density = rhoRaw;
        h.rawFinalL2.momentum = momRaw;
        h.rawFinalL2.energy = eRaw;
        h.rawFinalL2.turbulence = 0.0;
        h.rawFinalL2.total = totalRaw;
        h.rawFinalL2.densityMaxAbsRhs = sums.maxAbsDensity;
        h.volumeNormalizedFinalL2 = {rms(sums.sumSqDensityPerVolume), rms(sums.sumSqMomentumPerVolume),
                                     rms(sums.sumSqEnergyPerVolume)};
        h.stateScaledUpdateFinal = {uRho, uMom, uE, uMax};
        EulerResidualNormalisers& nz = ctx.normalisers;
        if (!nz.set) {
            // A component whose first residual is exactly zero is normalised by 1, so it reads 0
            // at the start instead of 0/0. This happens, for instance, when one equation starts in
            // balance.
            nz.density = sums.sumSqDensity / n > 0.0 ? rhoRaw : 1.0;
            nz.momentum = sums.sumSqMomentum / n > 0.0 ? momRaw : 1.0;
            nz.energy = sums.sumSqEnergy / n > 0.0 ? eRaw : 1.0;
            nz.total = (sums.sumSqDensity + sums.sumSqMomentum + sums.sumSqEnergy) / n > 0.0 ? totalRaw : 1.0;
            nz.set = true;
            // Filled by position, so reordering the fields of the norm struct would silently shift
            // these values. The maximum is stored raw, without the replacement by 1, which is why
            // the division below needs its own zero test.
            h.rawInitialL2 = {nz.density, nz.momentum, nz.energy, 0.0, 0.0, 0.0, nz.total, sums.maxAbsDensity, 0.0};
            h.volumeNormalizedInitialL2 = h.volumeNormalizedFinalL2;
            h.stateScaledUpdateInitial = h.stateScaledUpdateFinal;
        }
        h.rawFinalL2.densityMaxAbsRhsNormalized =
            h.rawInitialL2.densityMaxAbsRhs != 0.0 ? sums.maxAbsDensity / h.rawInitialL2.densityMaxAbsRhs : 0.0;
        const double turbulence = recordMarchTurbulenceResiduals(ctx, i);
        const double rhoN = rhoRaw / nz.density;
        const double momN = momRaw / nz.momentum;
        const double eN = eRaw / nz.energy;
        const double totalN = totalRaw / nz.total;
        // The state-scaled metric is an absolute measure, the largest of three update norms;
        // otherwise M is the density residual relative to the first iteration. The tolerance, the
        // stagnation test and the floor watchdog all judge M.
        const double M = p.metric == EulerConvergenceMetric::StateScaledUpdate ? uMax : rhoN;
        updateEulerBest(o.measure, M, i, p.improvementFactor);
        h.densityResidualHistory.push_back(rhoN);
        h.momentumResidualHistory.push_back(momN);
        h.energyResidualHistory.push_back(eN);
        h.totalResidualHistory.push_back(totalN);
        h.updateDensityHistory.push_back(uRho);
        h.updateMomentumHistory.push_back(uMom);
        h.updateEnergyHistory.push_back(uE);
        h.updateNormHistory.push_back(uMax);
        // Iteration numbers shown to users count from 1, while the best records and
        // holdFirstIteration store the zero-based i. Do not mix the two when subtracting.
        h.iterationHistory.push_back(i + 1);
        // Must follow the push of rhoN, since the mean includes the current iteration.
        const double smoothed = eulerSmoothedTail(h.densityResidualHistory);
        h.smoothedDensityHistory.push_back(smoothed);
        updateEulerBest(o.density, rhoN, i, p.improvementFactor);
        updateEulerBest(o.total, totalN, i, p.improvementFactor);

        // 12. Convergence test, plume mass-balance hold, stagnation.
        const bool measureMet = std::isfinite(M) && M < tau;
        // Evaluated every 500 iterations to limit the work, and also whenever the measure is met,
        // so that the hold below judges a current value.
        if (p.plumeDomain && (i % 500 == 0 || measureMet)) {
            o.latestMassImbalance = boundaryMassImbalanceFraction(ctx.connectivity, m.W, m.gamma, m.settings);
            updateEulerBest(o.mass, o.latestMassImbalance, i, 0.999);
        }
        bool testPassed = measureMet;
        // Stored as i + 1 so that 0 can stand for never met.
        if (measureMet && o.meanFlowFirstMetCount == 0)
            o.meanFlowFirstMetCount = i + 1;
        // Holds back convergence while the imbalance is above 1 % and still improving. With a
        // window of 400 and the last improvement at i = 1000, the hold lasts through i = 1399 and
        // lets go at i = 1400. An imbalance of 1 % or less, or a non-finite one, does not hold.
        if (measureMet && p.plumeDomain && std::isfinite(o.latestMassImbalance) && o.latestMassImbalance > 0.01
            && i - o.mass.iteration < p.massBalanceWindow) {
            testPassed = false;
            if (o.holdFirstIteration < 0)
                o.holdFirstIteration = i;
            r.massHoldEngaged = true;
        }
        if (p.ransFullConvergence) {
            updateEulerBest(o.turbulence, turbulence, i, p.improvementFactor);
            // Combines with the hold above rather than replacing it: the mean flow, the mass
            // balance and the turbulence must all agree in the same iteration.
            testPassed = testPassed && std::isfinite(turbulence) && turbulence < tau;
        }
        o.testMet = testPassed;
        // With a window of 1000 and the last improvement at i = 200, stagnation starts at i =
        // 1200. A positive nearToleranceFloor exempts values just above the tolerance: with
        // tolerance 1e-4 and floor 2e-4, M = 1.5e-4 may creep on without being called stagnant.
        const bool stagnates = M >= tau && o.measure.set && i - o.measure.iteration >= p.window
                               && !(p.nearToleranceFloor > 0.0 && M < p.nearToleranceFloor);
        if (stagnates && respondToEulerStagnation(p, o, r, i + 1)) {
            o.iterations = i + 1;
            clock.lap(prof.residualCalculationMs);
            break;
        }
        if (p.ransFullConvergence && o.meanFlowFirstMetCount > 0) {
            // Written as a negation so that a NaN or infinite turbulence residual counts as still
            // open.
            const bool turbulenceOpen = !(std::isfinite(turbulence) && turbulence < tau);
            // Both clocks must run out, each over three windows: one since the turbulence last
            // improved, one since the mean flow first met its tolerance. With a window of 500,
            // turbulence that stalled long ago still gets 1500 iterations after the mean flow
            // settles.
            if (turbulenceOpen && o.turbulence.set && i - o.turbulence.iteration >= 3 * p.window
                && i + 1 - o.meanFlowFirstMetCount >= 3 * p.window
                && !(p.nearToleranceFloor > 0.0 && turbulence < p.nearToleranceFloor)) {
                if (p.policy == EulerStagnationPolicy::WarnAndContinue && !o.turbulenceStagnationWarned) {
                    o.turbulenceStagnationWarned = true;
                    appendEulerWarning(r,
                                       QStringLiteral("Turbulence-residual stagnation detected near iteration %1 (no "
                                                      "meaningful improvement for %2 iterations after the mean flow "
                                                      "reached tolerance), but the stagnation policy is \"warn and "
                                                      "continue\" so the march continued.")
                                           .arg(i + 1)
                                           .arg(3 * p.window),
                                       false);
                } else if (p.policy == EulerStagnationPolicy::StopEarly) {
                    o.stoppedByTurbulenceStagnation = true;
                    r.stoppedByTurbulenceStagnation = true;
                    // Tells whether the mean flow is within tolerance at this very iteration;
                    // having met it once earlier is not enough.
                    o.meanFlowMetAtStop = measureMet;
                    o.iterations = i + 1;
                    clock.lap(prof.residualCalculationMs);
                    break;
                }
            }
        }
        // 13. The CFL of this iteration.
        double cfl = p.cfl;
        if (p.adaptive) {
            if (i >= 1 && previousSmoothed > 0.0) {
                // Compares the raw residual with the earlier mean to catch a jump, but the two
                // means to allow growth. From a CFL of 0.4 and an earlier mean of 0.01, a residual
                // of 0.025 halves the CFL to 0.2, while a falling mean raises it to 0.408.
                // Otherwise it holds, always within cflFloor below and p.cfl above for these two
                // moves.
                if (rhoN > 2.0 * previousSmoothed) {
                    o.cflCurrent = std::max(p.cflFloor, 0.5 * o.cflCurrent);
                    ++o.backoffs;
                } else if (smoothed < previousSmoothed) {
                    o.cflCurrent = std::min(1.02 * o.cflCurrent, p.cfl);
                }
            }
            cfl = o.cflCurrent;
        } else if (p.ramp && i < p.rampIterations) {
            // Linear in i: from 0.1 to 0.5 over 100 iterations, i = 50 gives 0.3. The branch
            // condition i < rampIterations also keeps the divisor above zero.
            cfl = p.rampStartCfl + (p.cfl - p.rampStartCfl) * i / p.rampIterations;
            // Keeps a zero or negative ramp start from producing a useless step: the result is at
            // least 0.001, or p.cfl where that is smaller, and at most p.cfl.
            cfl = std::min(std::max(cfl, std::min(p.cfl, 0.001)), p.cfl);
        }
        // Must stay after the CFL law, which needs the mean of the previous iteration.
        previousSmoothed = smoothed;
        // 14. Positivity recovery.
        if (p.positivityRecovery && !testPassed) {
            int fails = checkCandidateUpdate(m, cfl, fan);
            // Forces the recovery path at i = 0 even when the candidate state is good; the recount
            // after the first cut then decides as usual.
            if (i == 0 && p.forcePositivityCut)
                fails = std::max(fails, 1);
            r.nonphysicalCandidateCells = std::max(r.nonphysicalCandidateCells, fails);
            bool exhausted = false;
            if (fails > 0) {
                int cuts = 0;
                if (p.cutLimit >= 1) {
                    // Retries the same residual with a smaller step; no fluxes are recomputed. A
                    // CFL of 0.4 goes to 0.2, then 0.1, and stops at the first value without
                    // failing cells, at the cut limit, or once the CFL is no longer above
                    // floorTest.
                    while (cuts < p.cutLimit && cfl > p.floorTest) {
                        cfl = std::max(p.cflFloor, 0.5 * cfl);
                        ++cuts;
                        fails = checkCandidateUpdate(m, cfl, fan);
                        r.nonphysicalCandidateCells = std::max(r.nonphysicalCandidateCells, fails);
                        if (fails == 0)
                            break;
                    }
                }
                // No cut was possible, because the limit is below 1 or the CFL is already down at
                // floorTest, so the failing candidate cannot be repaired.
                if (cuts == 0) {
                    exhausted = true;
                } else {
                    // A value of zero or less means no recovery has been recorded yet.
                    if (r.minPositivityRecoveryCfl <= 0.0 || cfl < r.minPositivityRecoveryCfl)
                        r.minPositivityRecoveryCfl = cfl;
                    r.positivityRecoveryStatus =
                        QStringLiteral("Positivity recovery accepted CFL %1 after %2 cut(s); worst candidate "
                                       "nonphysical-cell count %3.")
                            .arg(fixedText(cfl, 4))
                            .arg(cuts)
                            .arg(r.nonphysicalCandidateCells);
                    o.positivityCuts += cuts;
                    // The adaptive law continues from the reduced CFL. Without this it would
                    // return to the larger value next time and probably need the same cuts again.
                    // The fixed and ramped laws start afresh each iteration.
                    if (p.adaptive && cfl < o.cflCurrent)
                        o.cflCurrent = cfl;
                    if (!o.positivityWarned) {
                        o.positivityWarned = true;
                        appendEulerWarning(r,
                                           QStringLiteral("CFL positivity recovery reduced the effective CFL to %1 after "
                                                          "%2 retry attempt(s) near iteration %3. The candidate update "
                                                          "would otherwise have produced negative/non-finite density or "
                                                          "pressure; convergence classification is unchanged. Additional "
                                                          "recoveries are counted in CFL diagnostics.")
                                               .arg(fixedText(cfl, 4))
                                               .arg(cuts)
                                               .arg(i + 1),
                                           false);
                    }
                    // Still failing after the last cut. The status text written above is then
                    // replaced by the exhausted one below.
                    exhausted = fails > 0;
                }
            }
            if (exhausted) {
                o.stoppedByPositivity = true;
                r.stoppedByPositivityRecovery = true;
                r.positivityRecoveryStatus = QStringLiteral("Positivity recovery exhausted after %1 cut(s); %2 candidate "
                                                            "cell(s) still had non-finite/negative density or pressure.")
                                                 .arg(std::max(p.cutLimit, 0))
                                                 .arg(fails);
                r.stopReason = QStringLiteral("non-physical state after CFL recovery failed");
                r.stopTrigger = QStringLiteral("positivity/CFL recovery guard");
                r.stopExplanation = QStringLiteral("Stopped because repeated CFL reductions could not produce a finite "
                                                   "positive candidate update. The field was discarded.");
                o.failed = true;
                o.iterations = i + 1;
                clock.lap(prof.residualCalculationMs);
                break;
            }
        }
        // 15. Extremes, floor watchdog, CFL history, divergence guard.
        if (!o.cflRecorded) {
            o.cflMin = o.cflMax = cfl;
            o.cflRecorded = true;
        } else {
            o.cflMin = std::min(o.cflMin, cfl);
            o.cflMax = std::max(o.cflMax, cfl);
        }
        // The next iteration's turbulence step takes this value, so it must be the CFL after any
        // positivity cuts.
        o.cflLast = cfl;
        if (p.adaptive) {
            // Counts consecutive iterations only; a single one above floorTest restarts the count.
            o.floorCounter = cfl <= p.floorTest ? o.floorCounter + 1 : 0;
            if (o.floorCounter >= p.floorWindow && M >= tau) {
                o.floorStall = true;
                o.iterations = i + 1;
                clock.lap(prof.residualCalculationMs);
                break;
            }
        }
        // The stagnation, positivity and floor exits above leave before this push, so cflHistory
        // can end one entry shorter than the residual histories.
        h.cflHistory.push_back(cfl);
        // Indices 0 to 20 are exempt, which leaves room for the starting transient. The residuals
        // are relative to the first iteration, so the guard is a growth factor.
        if (i >= 21 && (rhoN >= p.divergenceGuard || totalN >= p.divergenceGuard)) {
            o.diverged = true;
            o.iterations = i + 1;
            clock.lap(prof.residualCalculationMs);
            break;
        }
        // 16. The GPU flux check while the residual is substantial, the monitors and callbacks.
        runGpuFluxCheck(ctx, i, rhoN);
        const bool monitorIteration = i % 500 == 0 || i + 1 == N || testPassed;
        if (monitorIteration) {
            // Reads W, recovered at the top of this pass, so the monitors describe the state
            // before the update below, the same one the residuals belong to.
            monitors = computeEulerLiveOutletMonitors(ctx.connectivity, m.W, m.gamma, m.settings);
            h.monitorIterations.push_back(i + 1);
            h.monitorMassImbalance.push_back(o.latestMassImbalance);
            h.monitorOutletMomentumFluxN.push_back(monitors.outletMomentumFluxN);
            h.monitorOutletMassFlowKgS.push_back(monitors.outletMassFlowKgS);
            h.monitorOutletMeanPressurePa.push_back(monitors.outletMeanPressurePa);
            h.monitorPeakMach.push_back(monitors.peakMach);
        }
        clock.lap(prof.residualCalculationMs);
        if (s.liveStatsCallback && (monitorIteration || i == 0 || (i + 1) % 50 == 0)) {
            EulerLiveStats live;
            live.iteration = i + 1;
            live.measure = M;
            live.tolerance = tau;
            live.cfl = cfl;
            live.updateDensity = uRho;
            live.updateMomentum = uMom;
            live.updateEnergy = uE;
            live.updateMax = uMax;
            live.densityResidual = rhoRaw;
            live.totalResidual = totalRaw;
            live.turbulenceResidual = turbulence;
            live.massImbalance = o.latestMassImbalance;
            live.outletMomentumFluxN = monitors.outletMomentumFluxN;
            live.outletMassFlowKgS = monitors.outletMassFlowKgS;
            live.outletMeanPressurePa = monitors.outletMeanPressurePa;
            live.peakMach = monitors.peakMach;
            // When false, the monitor values above are carried over from an earlier iteration.
            live.monitorsFresh = monitorIteration;
            s.liveStatsCallback(live);
        }
        if (s.progressCallback && (testPassed || i == 0 || i + 1 == N || (i + 1) % 50 == 0)) {
            // A false return cancels before the update, so U stays at the state whose residual was
            // just reported.
            if (!s.progressCallback(i + 1, M, totalN, cfl)) {
                o.cancelled = true;
                o.iterations = i + 1;
                break;
            }
        }
        // Restarts the clock so that time spent in the callbacks is not charged to the solver's
        // profile.
        clock.start = std::chrono::steady_clock::now();
        // 17. Update.
        applyPseudoTimeUpdate(m, cfl, fan);
        clock.lap(prof.rhsAccumulationMs);
        // 18. Converged, or the cap.
        if (testPassed) {
            // The update has already been applied, so the final U is one step beyond the state
            // that passed the test.
            o.iterations = i + 1;
            break;
        }
        // Tested after the work, so at least one iteration runs even with a cap of 0 or a resume
        // index beyond it.
        if (i + 1 >= N) {
            o.iterations = i + 1;
            if (p.ransFullConvergence)
                o.meanFlowMetAtStop = measureMet;
            break;
        }
    }
}

}  // namespace thlm
